/*
 * Detects file changes by comparing existence, write time and size with those stored at the
 * previous check.
 */
#include "support/watch.h"

#include <filesystem>
#include <system_error>

void quobWatchFile(QuobWatchedFile* f, const std::string& path)
{
    *f = QuobWatchedFile{path, 0, 0, -1};
}

int quobWatchChanged(QuobWatchedFile* f)
{
    std::error_code error;
    auto time = std::filesystem::last_write_time(f->path, error);
    int exists = !error;
    int64_t stamp = exists ? (int64_t)time.time_since_epoch().count() : 0;
    auto bytes = exists ? std::filesystem::file_size(f->path, error) : 0;
    // For a missing file, error is still set from the time query, so its size becomes -1.
    int64_t size = error ? -1 : (int64_t)bytes;
    int changed = exists != f->exists || stamp != f->stamp || size != f->size;
    f->exists = exists;
    f->stamp = stamp;
    f->size = size;
    return changed;
}
