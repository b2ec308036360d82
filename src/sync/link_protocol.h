// The live link between the show in author mode and the timeline editor: a
// small protocol of length-framed messages over TCP, and its reading and
// writing with every field checked. Nothing here touches a socket.
//
// Every message is a little-endian uint32 length L (1 to SYNC_LINK_MAX_MESSAGE),
// then L bytes: a type byte and its fields.
//
//   HELLO  (both ways, first)  "QUOBLINK", uint16 version, uint16 name count,
//                              then each name as uint8 length and bytes. The
//                              show names every track it reads; the editor
//                              names none.
//   KEYS   (editor to show)    a name, uint32 count, then count keys: int32 row
//                              (strictly increasing), float32 value (finite),
//                              uint8 interpolation (0 to 3). The track's keys
//                              from now on, cues written out.
//   ROW    (both ways)         float64 row (0 to SYNC_LINK_LAST_ROW), uint8
//                              playing (0 or 1): where the music is and whether
//                              it plays, after a user moved, played or paused it.
//   LOOP   (editor to show)    int32 start, int32 end: rows; end <= start is no
//                              loop.
//
// A peer that sends anything else (a bad length, an unknown type, a field
// out of its range, bytes left over, a name the show does not read) is
// refused: the reader says what is wrong, and the connection ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sync/data.h"

enum {
    SYNC_LINK_VERSION = 1,
    SYNC_LINK_MAX_MESSAGE = 1 << 20,  // bytes after the length
    SYNC_LINK_MAX_NAMES = 256,
    SYNC_LINK_LAST_ROW = 1 << 24,
    SYNC_LINK_DEFAULT_PORT = 4884,
};

enum SyncLinkType { SYNC_LINK_HELLO = 1, SYNC_LINK_KEYS = 2, SYNC_LINK_ROW = 3, SYNC_LINK_LOOP = 4 };

struct SyncLinkMessage {
    int type;
    int version;                     // HELLO
    std::vector<std::string> names;  // HELLO
    std::string name;                // KEYS
    std::vector<TrackKey> keys;      // KEYS
    double row;                      // ROW
    bool playing;                    // ROW
    int loopStart, loopEnd;          // LOOP
};

// The bytes of a message, its length first.
std::string sync_link_hello(const std::vector<std::string>& names);
std::string sync_link_keys(const std::string& name, const std::vector<TrackKey>& keys);
std::string sync_link_row(double row, bool playing);
std::string sync_link_loop(int start, int end);

// "HELLO", "KEYS", "ROW" or "LOOP" ("?" for any other type).
const char* sync_link_type_name(int type);

// Bytes arriving from a peer, taken apart into messages as they complete.
struct SyncLinkReader {
    std::string pending;  // bytes of a message not yet whole (at most one message and its length)
};

// Appends the bytes; then takes the next whole message off the front, if
// there is one. Returns 1 with *message filled, 0 when no whole message is
// there yet, -1 with the reason in *why when the bytes break the protocol (the
// connection is then to end). The reader never holds more than one message's
// bytes beyond the ones given.
int sync_link_read(SyncLinkReader* r, const char* bytes, size_t size, SyncLinkMessage* message, std::string* why);

// "HOST:PORT" ("[HOST]:PORT" for an IPv6 address), the port 1 to 65535; 0
// when the text is not that.
int sync_link_address(const std::string& text, std::string* host, int* port);
