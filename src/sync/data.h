// Sync tracks: named curves over music rows, one binary .track file each.
//
// A device holds the tracks of one path prefix; binding a name creates the
// track and reads its file once. A track file is a little-endian key count N
// followed by N packed keys of row (int32), value (float32) and interpolation
// (int8): 4 + 9N bytes, no header. A missing file gives a track without keys.
#pragma once

enum { SYNC_HOLD = 0, SYNC_LERP = 1, SYNC_EASE = 2, SYNC_SQUARE = 3 };
enum { SYNC_FILE_NAME_SIZE = 260 };

struct TrackKey {
    int row;
    float value;
    int interpolation;  // how the curve runs on to the next key
};

struct SyncTrack {
    char* name;
    TrackKey* keyList;  // keyCount keys, rows strictly increasing
    int keyCount;
};

struct SyncDevice {
    char* prefix;
    SyncTrack** trackList;
    int trackCount;
};

// A new device on a copy of the prefix, or null if allocation fails.
SyncDevice* sync_device_new(const char* prefix);
// Gives back the device, its tracks, their names and keys; null does nothing.
void sync_device_free(SyncDevice* d);
// The track of that name, made and read from its file on the first request.
SyncTrack* sync_bind_track(SyncDevice* d, const char* name);
// Index of the track with exactly that name, or -1.
int sync_find_track(SyncDevice* d, const char* name);
// Appends a new track without keys; the name must not be in the device yet.
int sync_add_track(SyncDevice* d, const char* name);
// prefix + "_" + name + ".track" in a static buffer overwritten by each call.
const char* sync_file_name(const char* prefix, const char* name);
// Reads a track file: 0 when read, 1 when the file cannot be opened. A missing
// file leaves the track without keys and says so in one line on stderr; any
// other file that cannot be read (a directory, say), and a file that breaks
// the format, is refused with a fatal report naming it, and the track is then
// left without keys.
int sync_load_keys(SyncTrack* t, const char* path);
// Replaces the track's keys by a copy of these (rows strictly increasing).
void sync_set_keys(SyncTrack* t, const TrackKey* keys, int count);
// Replaces the track's keys by these, taken as they are: keys comes from
// malloc (count keys, rows strictly increasing) and is the track's from now.
void sync_adopt_keys(SyncTrack* t, TrackKey* keys, int count);
// The keys of a track file's bytes: 0 when taken, 1 when the bytes break the
// format (a fatal report naming path says how; the track keeps no keys).
int sync_read_keys(SyncTrack* t, const unsigned char* bytes, long size, const char* path);
