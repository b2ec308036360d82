// The ways a data file goes bad, made from a good sample of its kind: missing,
// empty, cut short, random bytes, and a directory in its place.
#pragma once
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

enum BadFault { BAD_MISSING, BAD_EMPTY, BAD_TRUNCATED, BAD_RANDOM, BAD_DIRECTORY, BAD_FAULTS };

inline const char* badFaultName(BadFault fault)
{
    static const char* names[BAD_FAULTS] = {"missing", "empty", "truncated", "random bytes", "directory"};
    return names[fault];
}

// Fixed pseudo-random bytes.
inline std::string badRandomBytes(size_t size)
{
    std::mt19937 random(18);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = (char)(random() & 0xff);
    return bytes;
}

// Replaces whatever is at path with the fault: nothing, an empty file, the
// first half of good, as many fixed pseudo-random bytes as good has (at least
// 4096), or an empty directory.
inline void makeBadFile(const std::filesystem::path& path, const std::string& good, BadFault fault)
{
    std::filesystem::remove_all(path);
    std::string bytes;
    switch (fault) {
    case BAD_MISSING: return;
    case BAD_DIRECTORY: std::filesystem::create_directories(path); return;
    case BAD_EMPTY: break;
    case BAD_TRUNCATED: bytes = good.substr(0, good.size() / 2); break;
    case BAD_RANDOM: bytes = badRandomBytes(good.size() > 4096 ? good.size() : 4096); break;
    default: break;
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

// The exit code of a command run with std::system, -1 when it did not exit.
inline int commandExitCode(int status)
{
#ifdef _WIN32
    return status;
#else
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

inline std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a tool's command line on every bad form of a file (at path; "<path>" in
// the command and the expected texts stands for it): each must end the tool
// with status 1 and a message starting with the text given for its fault.
inline void expectToolRefusesBadFiles(const std::string& command, const std::filesystem::path& path,
                                      const std::string& good, const char* const expected[BAD_FAULTS])
{
    auto withPath = [&](std::string text) {
        for (size_t at; (at = text.find("<path>")) != std::string::npos;)
            text.replace(at, 6, path.string());
        return text;
    };
    std::filesystem::path errors = path.string() + ".stderr";
    for (int f = 0; f < BAD_FAULTS; f++) {
        SCOPED_TRACE(badFaultName((BadFault)f));
        makeBadFile(path, good, (BadFault)f);
        int status = std::system((withPath(command) + " 2>" + errors.string()).c_str());
        std::string message = readBytes(errors);
        EXPECT_EQ(commandExitCode(status), 1) << "status " << status << ": " << message;
        std::string want = withPath(expected[f]);
        EXPECT_EQ(message.substr(0, want.size()), want);
    }
}
