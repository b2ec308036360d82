// quob-tracks: compiles the text form of sync tracks into .track files and
// dumps .track files back to text. The text may hold cues (sync/cues.h),
// which both commands that read it write out as plain keys.
//
//     quob-tracks compile TEXT-FILE PREFIX   writes PREFIX_<name>.track per track
//     quob-tracks dump PREFIX                prints every PREFIX_*.track as text
//     quob-tracks expand CUE-FILE TEXT-FILE  writes the track text with its cues
//                                            expanded into plain keys
//
// Every file is written under its name plus ".part" and takes its own name
// only once complete (for compile, once every track is written), so that a
// run that fails leaves the files that were there as they were.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "support/file_read.h"
#include "support/file_write.h"
#include "support/printable.h"
#include "sync/cues.h"
#include "sync/text.h"

namespace fs = std::filesystem;

static int usage()
{
    fprintf(stderr, "usage: quob-tracks compile TEXT-FILE PREFIX\n       quob-tracks dump PREFIX\n"
                    "       quob-tracks expand CUE-FILE TEXT-FILE\n");
    return 2;
}

static bool readWhole(const std::string& path, std::string* bytes, std::string* why)
{
    QuobFileError error;
    if (quobTryLoadString(path.c_str(), bytes, &error))
        return true;
    *why = error.message;
    return false;
}

// The tracks of a text file, its cues written out as keys.
static bool readTracks(const std::string& path, std::vector<SyncTextTrack>* tracks)
{
    std::string text, error;
    if (readWhole(path, &text, &error) && sync_parse_cued_text(text, path, tracks, &error))
        return true;
    fprintf(stderr, "quob-tracks: %s\n", quobPrintable(error).c_str());
    return false;
}

static int cannotWrite(const std::string& path, int error)
{
    fprintf(stderr, "quob-tracks: cannot write %s: %s\n", path.c_str(), strerror(error));
    return 1;
}

// Every file written to its part first, then all given their own names;
// status 1 (with the reason, and no part left) when one cannot be.
static int replaceFiles(const std::vector<std::string>& paths, const std::vector<std::string>& contents)
{
    std::vector<QuobReplacement> plans;
    for (const std::string& path : paths)
        plans.push_back(quobPlanReplacement(path));
    for (size_t i = 0; i < paths.size(); i++) {
        if (int error = quobWriteReplacement(plans[i], contents[i])) {
            for (size_t j = 0; j < i; j++)
                quobDropReplacement(plans[j]);
            return cannotWrite(paths[i], error);
        }
    }
    for (size_t i = 0; i < paths.size(); i++) {
        if (int error = quobCommitReplacement(plans[i])) {
            for (size_t j = i; j < paths.size(); j++)
                quobDropReplacement(plans[j]);
            return cannotWrite(paths[i], error);
        }
    }
    return 0;
}

static int compile(const std::string& textPath, const std::string& prefix)
{
    std::vector<SyncTextTrack> tracks;
    if (!readTracks(textPath, &tracks))
        return 1;
    std::vector<std::string> paths, contents;
    for (const SyncTextTrack& t : tracks) {
        paths.push_back(prefix + "_" + t.name + ".track");
        contents.push_back(sync_track_bytes(t));
    }
    return replaceFiles(paths, contents);
}

static int dump(const std::string& prefix)
{
    fs::path dir = fs::path(prefix).parent_path();
    std::string stem = fs::path(prefix).filename().string() + "_";
    if (dir.empty())
        dir = ".";
    std::vector<std::string> files;
    std::error_code listing;
    for (fs::directory_iterator it(dir, listing), end; !listing && it != end; it.increment(listing)) {
        std::string name = it->path().filename().string();
        if (name.size() > stem.size() + 6 && name.compare(0, stem.size(), stem) == 0 &&
            it->path().extension() == ".track")
            files.push_back(it->path().string());
    }
    if (listing) {
        fprintf(stderr, "quob-tracks: cannot read the folder %s: %s\n", dir.string().c_str(),
                listing.message().c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());
    std::vector<SyncTextTrack> tracks;
    for (const std::string& path : files) {
        std::string bytes, error;
        SyncTextTrack t;
        t.name = fs::path(path).stem().string().substr(stem.size());
        if (!readWhole(path, &bytes, &error)) {
            fprintf(stderr, "quob-tracks: %s\n", error.c_str());
            return 1;
        }
        if (!sync_parse_track_bytes(bytes, &t, &error)) {
            fprintf(stderr, "quob-tracks: %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        tracks.push_back(t);
    }
    std::string text = sync_format_text(tracks);
    if (fwrite(text.data(), 1, text.size(), stdout) != text.size() || fflush(stdout) != 0) {
        fprintf(stderr, "quob-tracks: cannot write to the standard output: %s\n", strerror(errno));
        return 1;
    }
    return 0;
}

static int expand(const std::string& cuePath, const std::string& textPath)
{
    std::vector<SyncTextTrack> tracks;
    if (!readTracks(cuePath, &tracks))
        return 1;
    std::string text = "# Made by quob-tracks expand from " + fs::path(cuePath).filename().string() +
                       ": every cue written out as keys. Edit that file, not this one.\n\n" +
                       sync_format_text(tracks);
    return replaceFiles({textPath}, {text});
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "compile")
        return compile(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "dump")
        return dump(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "expand")
        return expand(argv[2], argv[3]);
    return usage();
}
