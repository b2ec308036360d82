#include "sync/data.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/report.h"
#include "support/check.h"
#include "support/files.h"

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
    i = sync_add_track(d, name);
    sync_load_keys(d->trackList[i], sync_file_name(d->prefix, name));
    return d->trackList[i];
}

const char* sync_file_name(const char* prefix, const char* name)
{
    static char buffer[SYNC_FILE_NAME_SIZE];
    int n = snprintf(buffer, sizeof buffer, "%s_%s.track", prefix, name);
    if (n < 0 || n >= (int)sizeof buffer)
        quobFatalf("sync: track file name too long: %s_%s.track", prefix, name);
    return buffer;
}

static int32_t sync_read_i32(const unsigned char* p)
{
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

static float sync_read_f32(const unsigned char* p)
{
    uint32_t bits = (uint32_t)sync_read_i32(p);
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

// What is wrong with a track file of size bytes, or null if nothing is.
static const char* sync_check_file(const unsigned char* bytes, long size, char* why, size_t whySize)
{
    if (size < 4) {
        snprintf(why, whySize, "%ld bytes, too short for a key count", size);
        return why;
    }
    long count = sync_read_i32(bytes);
    if (count < 0 || count > (size - 4) / 9 || 4 + 9 * count != size) {
        snprintf(why, whySize, "key count %ld does not match the file's %ld bytes (4 + 9 per key)", count, size);
        return why;
    }
    for (long i = 0; i < count; i++) {
        const unsigned char* key = bytes + 4 + 9 * i;
        int type = (signed char)key[8];
        if (type < SYNC_HOLD || type > SYNC_SQUARE) {
            snprintf(why, whySize, "key %ld has interpolation type %d (0 to 3 allowed)", i, type);
            return why;
        }
        if (i > 0 && sync_read_i32(key) <= sync_read_i32(key - 9)) {
            snprintf(why, whySize, "key %ld at row %d does not follow row %d", i, (int)sync_read_i32(key),
                     (int)sync_read_i32(key - 9));
            return why;
        }
    }
    return nullptr;
}

int sync_read_keys(SyncTrack* t, const unsigned char* bytes, long size, const char* path)
{
    char why[160];
    const char* problem = sync_check_file(bytes, size, why, sizeof why);
    if (problem) {
        quobFatalf("Bad sync track file %s: %s", path, problem);
        return 1;
    }
    int count = sync_read_i32(bytes);
    t->keyList = (TrackKey*)malloc(sizeof(TrackKey) * (size_t)(count > 0 ? count : 1));
    for (int i = 0; t->keyList && i < count; i++) {
        const unsigned char* key = bytes + 4 + 9 * i;
        t->keyList[i] = TrackKey{sync_read_i32(key), sync_read_f32(key + 4), (signed char)key[8]};
    }
    t->keyCount = t->keyList ? count : 0;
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
