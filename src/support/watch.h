// Noticing that a file changed on disk: its modification time, its size and
// whether it exists, compared with the last look. Editors that write a new
// file and rename it over the old one are noticed like those that rewrite it.
#pragma once
#include <cstdint>
#include <string>

struct QuobWatchedFile {
    std::string path;
    int64_t stamp;  // last write time in the file clock's ticks
    int64_t size;
    int exists;     // -1 before the first look
};

// Starts watching a path; the first look counts as a change.
void quobWatchFile(QuobWatchedFile* f, const std::string& path);
// 1 when the file differs from the last look (time, size or existence).
int quobWatchChanged(QuobWatchedFile* f);
