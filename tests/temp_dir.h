// A fresh folder for one test's files, named after the test, and a file writer.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

inline std::string testTempName()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return std::string("quob_") + test->test_suite_name() + "_" + test->name();
}

inline std::filesystem::path freshDir(const std::filesystem::path& dir)
{
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::filesystem::path testTempDir()
{
    return freshDir(std::filesystem::temp_directory_path() / testTempName());
}

// A folder of the temporary folder for this run alone: tests of several
// builds on one machine may run at the same time.
inline std::filesystem::path runTempPath(const std::string& name)
{
    return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()));
}

// The test's fresh folder for this run alone, which the test removes when done.
inline std::filesystem::path runTestDir()
{
    return freshDir(runTempPath(testTempName()));
}

inline void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}
