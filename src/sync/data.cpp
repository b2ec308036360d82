/*
 * Keeps a device's tracks on the C heap and fills a track from its file the first time its name is
 * bound. Binding searches the device, and for a new name adds an empty track, builds the file name
 * and loads the bytes, which are parsed into a temporary text track and copied into the track as
 * keys. The device owns its prefix, the list and the tracks with their names and keys, all
 * released together.
 */
#include "sync/data.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/report.h"
#include "support/check.h"
#include "support/files.h"
#include "sync/text.h"

static char* sync_strdup(const char* s)
{
    size_t n = strlen(s) + 1;
    char* copy = (char*)malloc(n);
    if (copy)
        memcpy(copy, s, n);
    return copy;
}

// One reallocation per new track keeps the list exactly as long as the count.
int sync_add_track(SyncDevice* d, const char* name)
{
    QUOB_ASSERT(sync_find_track(d, name) < 0);
    SyncTrack* t = (SyncTrack*)malloc(sizeof(SyncTrack));
    // The list holds pointers, so growing it may move the list but not the tracks: a SyncTrack
    // pointer from an earlier sync_bind_track stays valid.
    SyncTrack** list = (SyncTrack**)realloc(d->trackList, sizeof(SyncTrack*) * (size_t)(d->trackCount + 1));
    char* copy = sync_strdup(name);
    if (!t || !list || !copy) {
        quobFatal("sync: out of memory");
        exit(1);
    }
    *t = SyncTrack{copy, nullptr, 0};
    d->trackList = list;
    d->trackList[d->trackCount++] = t;
    return d->trackCount - 1;
}

SyncDevice* sync_device_new(const char* prefix)
{
    SyncDevice* d = (SyncDevice*)malloc(sizeof(SyncDevice));
    char* copy = sync_strdup(prefix);
    if (!d || !copy) {
        free(d);
        free(copy);
        return nullptr;
    }
    *d = SyncDevice{copy, nullptr, 0};
    return d;
}

void sync_device_free(SyncDevice* d)
{
    if (!d)
        return;
    for (int i = 0; i < d->trackCount; i++) {
        free(d->trackList[i]->name);
        free(d->trackList[i]->keyList);
        free(d->trackList[i]);
    }
    free(d->trackList);
    free(d->prefix);
    free(d);
}

int sync_find_track(SyncDevice* d, const char* name)
{
    for (int i = 0; i < d->trackCount; i++)
        if (strcmp(d->trackList[i]->name, name) == 0)
            return i;
    return -1;
}

SyncTrack* sync_bind_track(SyncDevice* d, const char* name)
{
    int i = sync_find_track(d, name);
    if (i >= 0)
        return d->trackList[i];
    // The track joins the device before its file is read, so a name without a file is found on the
    // next request and the file is not tried again.
    i = sync_add_track(d, name);
    sync_load_keys(d->trackList[i], sync_file_name(d->prefix, name));
    return d->trackList[i];
}

const char* sync_file_name(const char* prefix, const char* name)
{
    static char buffer[SYNC_FILE_NAME_SIZE];
    int n = snprintf(buffer, sizeof buffer, "%s_%s.track", prefix, name);
    // snprintf returns the length without the closing zero, so with a buffer of 260 the longest
    // name that fits has 259 characters.
    if (n < 0 || n >= (int)sizeof buffer)
        quobFatalf("sync: track file name too long: %s_%s.track", prefix, name);
    return buffer;
}

void sync_set_keys(SyncTrack* t, const TrackKey* keys, int count)
{
    // The old keys go before the new ones are copied, so keys must not point into this track's own
    // list.
    free(t->keyList);
    // Room for at least one key, since malloc(0) may return null and a null list here has to mean
    // that memory ran out.
    t->keyList = (TrackKey*)malloc(sizeof(TrackKey) * (size_t)(count > 0 ? count : 1));
    if (t->keyList && count > 0)
        memcpy(t->keyList, keys, sizeof(TrackKey) * (size_t)count);
    t->keyCount = t->keyList ? count : 0;
}

void sync_adopt_keys(SyncTrack* t, TrackKey* keys, int count)
{
    free(t->keyList);
    t->keyList = keys;
    t->keyCount = keys ? count : 0;
}

int sync_read_keys(SyncTrack* t, const unsigned char* bytes, long size, const char* path)
{
    SyncTextTrack read;
    std::string problem;
    if (!sync_parse_track_bytes(std::string((const char*)bytes, (size_t)size), &read, &problem)) {
        quobFatalf("Bad sync track file %s: %s", path, problem.c_str());
        return 1;
    }
    sync_set_keys(t, read.keys.data(), (int)read.keys.size());
    return 0;
}

// A missing file is allowed (the track reads 0) but never silent: lost
// choreography shows up as one line on stderr per file.
int sync_load_keys(SyncTrack* t, const char* path)
{
    int32_t size = 0;
    QuobFileError error;
    unsigned char* bytes = (unsigned char*)quobTryLoadFile(path, 0, &size, &error);
    if (!bytes) {
        if (error.missing)
            fprintf(stderr, "QUOB: no track file %s: the track reads 0\n", path);
        else
            quobFatal(error.message);
        return 1;
    }
    sync_read_keys(t, bytes, size, path);
    free(bytes);
    return 0;
}
