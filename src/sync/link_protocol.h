// The live link between the show in author mode and the timeline editor: a
// small protocol of length-framed messages over TCP, and its reading and
// writing with every field checked. Nothing here touches a socket.
//
// Every message is a little-endian uint32 length L (1 to SYNC_LINK_MAX_MESSAGE),
// then L bytes: a type byte and its fields.
//
//   HELLO  (both ways, first)  "QUOBLINK", uint16 version: these two stay as
//                              they are in every version, so that each end
//                              can say which version the other speaks. Then
//                              uint8 keyed (1: this end holds a shared key),
//                              the challenge (SYNC_LINK_CHALLENGE_BYTES
//                              random bytes), uint16 name count and each name
//                              as uint8 length and bytes. The show names
//                              every track it reads; the editor names none.
//   PROOF  (both ways)         SYNC_LINK_PROOF_BYTES: sync_link_prove for the
//                              sender's role, when both ends hold a key: the
//                              show's right after the editor's HELLO, the
//                              editor's once the show's holds (else it
//                              refuses). Nothing else goes to a peer before
//                              its proof is checked.
//   KEYS   (editor to show)    a name, uint32 total, uint32 first, uint32
//                              count, then count keys: int32 row (strictly
//                              increasing), float32 value (finite), uint8
//                              interpolation (0 to 3). Keys first to
//                              first + count - 1 of the track's total, cues
//                              written out. A track larger than one message
//                              goes in parts, one after the other, first
//                              counting up from 0; the show takes the
//                              track's keys when its last part has come.
//   ROW    (both ways)         float64 row (0 to SYNC_LINK_LAST_ROW), uint8
//                              playing (0 or 1), uint32 order: where the
//                              music is and whether it plays.
//   LOOP   (both ways)         int32 start, int32 end, uint32 order: rows the
//                              music loops over; end <= start is no loop.
//   REFUSE (editor to show)    uint8 length and text: why the editor turns
//                              the show away. The connection then ends.
//
// The order of ROW and LOOP: each end counts up by one for every step of its
// own that it sends (a move, play or pause, a change of the loop; the ROW and
// the LOOP of one step carry the same count), and takes the peer's count when
// it applies the peer's. A ROW or LOOP counted below what an end has sent or
// applied was sent before the peer knew of that, and is dropped; of two steps
// made at once, with the same count, the editor's wins (sync_link_applies).
//
// A peer that sends anything else (a bad length, an unknown type, a field
// out of its range, bytes left over, a name the show does not read) is
// refused: the reader says what is wrong, and the connection ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sync/cues.h"
#include "sync/data.h"

enum {
    SYNC_LINK_VERSION = 2,
    SYNC_LINK_DEFAULT_PORT = 4884,
    // Each end gives up on a peer that keeps it waiting this long: for its
    // greeting, in the middle of a message, or taking none of the bytes that
    // wait for it.
    SYNC_LINK_TIMEOUT_MS = 5000,
    SYNC_LINK_LAST_ROW = 1 << 24,
    SYNC_LINK_CHALLENGE_BYTES = 16,
    SYNC_LINK_PROOF_BYTES = 32,  // HMAC-SHA-256
    SYNC_LINK_NAME_BYTES = 255,  // a name's length is one byte
    SYNC_LINK_MAX_NAMES = 256,
    SYNC_LINK_REFUSAL_BYTES = 255,
    SYNC_LINK_KEY_BYTES = 9,
    SYNC_LINK_KEYS_PER_PART = 1 << 16,
    // A track may hold as many keys as its track file can (a count, then 9
    // bytes a key, within the 2 GiB that every file reader takes).
    SYNC_LINK_MAX_TRACK_KEYS = (0x7fffffff - 4) / SYNC_LINK_KEY_BYTES,

    // The largest messages, and so the largest a reader takes.
    SYNC_LINK_HELLO_BYTES =
        1 + 8 + 2 + 1 + SYNC_LINK_CHALLENGE_BYTES + 2 + SYNC_LINK_MAX_NAMES * (1 + SYNC_LINK_NAME_BYTES),
    SYNC_LINK_KEYS_BYTES = 1 + 1 + SYNC_LINK_NAME_BYTES + 3 * 4 + SYNC_LINK_KEYS_PER_PART * SYNC_LINK_KEY_BYTES,
    SYNC_LINK_MAX_MESSAGE =
        SYNC_LINK_KEYS_BYTES > SYNC_LINK_HELLO_BYTES ? SYNC_LINK_KEYS_BYTES : SYNC_LINK_HELLO_BYTES,
    // The bytes an end lets wait for its peer to read: a message being read
    // and the next. Each end makes its messages only as its peer reads them.
    SYNC_LINK_MAX_QUEUED = 2 * (4 + SYNC_LINK_MAX_MESSAGE),
};
static_assert((long)SYNC_LINK_MAX_TRACK_KEYS >= (long)SYNC_CUE_KEYS_PER_FILE, "every track the cues may make links");
static_assert(SYNC_LINK_MAX_MESSAGE < (1 << 20), "a message stays under a megabyte");

enum SyncLinkType {
    SYNC_LINK_HELLO = 1,
    SYNC_LINK_KEYS = 2,
    SYNC_LINK_ROW = 3,
    SYNC_LINK_LOOP = 4,
    SYNC_LINK_PROOF = 5,
    SYNC_LINK_REFUSE = 6,
};
enum SyncLinkRole { SYNC_LINK_SHOW, SYNC_LINK_EDITOR };

struct SyncLinkMessage {
    int type;
    int version;                     // HELLO
    bool keyed;                      // HELLO
    std::string challenge;           // HELLO
    std::vector<std::string> names;  // HELLO
    std::string proof;               // PROOF
    std::string name;                // KEYS
    uint32_t total, first;           // KEYS: the track's keys, and this part's first
    std::vector<TrackKey> keys;      // KEYS
    double row;                      // ROW
    bool playing;                    // ROW
    int loopStart, loopEnd;          // LOOP
    uint32_t order;                  // ROW, LOOP
    std::string text;                // REFUSE
};

// The bytes of a message, its length first.
std::string sync_link_hello(const std::vector<std::string>& names, bool keyed, const std::string& challenge);
std::string sync_link_proof(const std::string& proof);
// Keys first to first + count - 1 of a track of total keys.
std::string sync_link_keys(const std::string& name, uint32_t total, uint32_t first, const TrackKey* keys,
                           size_t count);
std::string sync_link_row(double row, bool playing, uint32_t order);
std::string sync_link_loop(int start, int end, uint32_t order);
// The text is cut to SYNC_LINK_REFUSAL_BYTES.
std::string sync_link_refuse(const std::string& text);

// "HELLO", "KEYS", "ROW", "LOOP", "PROOF" or "REFUSE" ("?" for any other type).
const char* sync_link_type_name(int type);

// What an end of the given role sends as its PROOF: HMAC-SHA-256 under the
// shared key over the role's name, the show's challenge and the editor's. A
// fresh challenge on each side makes every connection's proofs new; the key
// itself never goes on the wire.
std::string sync_link_prove(const std::string& key, int role, const std::string& showChallenge,
                            const std::string& editorChallenge);
// Whether an end of the given role applies a ROW or LOOP of the given order,
// having sent (currentMine) or applied current last: not one sent before its
// peer knew of that; of two steps with the same count, the editor's (it
// keeps the clock), and the rest of a step of the peer's already applied.
bool sync_link_applies(int role, uint32_t order, uint32_t current, bool currentMine);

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
// The address as sync_link_address reads it: "HOST:PORT", "[HOST]:PORT" for an
// IPv6 address.
std::string sync_link_address_text(const std::string& host, int port);
// A span of milliseconds as the link's messages say it: "5.0 s".
std::string sync_link_seconds(uint32_t ms);
