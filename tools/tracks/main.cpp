// quob-tracks: compiles the text form of sync tracks into .track files and
// dumps .track files back to text. The text may hold cues (sync/cues.h),
// which both commands that read it write out as plain keys.
//
//     quob-tracks compile TEXT-FILE PREFIX   writes PREFIX_<name>.track per track
//     quob-tracks dump PREFIX                prints every PREFIX_*.track as text
//     quob-tracks expand CUE-FILE TEXT-FILE  writes the track text with its cues
//                                            expanded into plain keys
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "support/file_read.h"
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
    fprintf(stderr, "quob-tracks: %s\n", error.c_str());
    return false;
}

static int compile(const std::string& textPath, const std::string& prefix)
{
    std::vector<SyncTextTrack> tracks;
    if (!readTracks(textPath, &tracks))
        return 1;
    for (const SyncTextTrack& t : tracks) {
        std::string path = prefix + "_" + t.name + ".track";
        std::ofstream out(path, std::ios::binary);
        out << sync_track_bytes(t);
        if (!out) {
            fprintf(stderr, "quob-tracks: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

static int dump(const std::string& prefix)
{
    fs::path dir = fs::path(prefix).parent_path();
    std::string stem = fs::path(prefix).filename().string() + "_";
    std::vector<std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.empty() ? fs::path(".") : dir)) {
        std::string name = e.path().filename().string();
        if (name.size() > stem.size() + 6 && name.compare(0, stem.size(), stem) == 0 &&
            e.path().extension() == ".track")
            files.push_back(e.path().string());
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
    std::cout << sync_format_text(tracks);
    return 0;
}

static int expand(const std::string& cuePath, const std::string& textPath)
{
    std::vector<SyncTextTrack> tracks;
    if (!readTracks(cuePath, &tracks))
        return 1;
    std::ofstream out(textPath, std::ios::binary);
    out << "# Made by quob-tracks expand from " << fs::path(cuePath).filename().string()
        << ": every cue written out as keys. Edit that file, not this one.\n\n"
        << sync_format_text(tracks);
    if (!out) {
        fprintf(stderr, "quob-tracks: cannot write %s\n", textPath.c_str());
        return 1;
    }
    return 0;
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
