/*
 * Turns the messages between show and editor into bytes and back. A writer starts a body with its
 * type byte, appends little-endian fields and puts the length in front. The reader gathers
 * incoming bytes until a whole message is there, picks a function by the type byte and takes the
 * fields in the order they were written. Taking past the end only sets a mark, which is reported
 * after the fields are read; leftover bytes are refused too. The two directions share no layout
 * table, so a field changed in a writer must change in its reader as well.
 */
#include "sync/link_protocol.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/sha256.h"
#include "sync/text.h"

static const char SYNC_LINK_MAGIC[] = "QUOBLINK";
// The magic's array also holds a closing zero; the size of 8 keeps that byte out of both the
// message and the comparison.
enum { SYNC_LINK_MAGIC_SIZE = 8, SYNC_LINK_LENGTH_SIZE = 4 };
static_assert((int)SYNC_LINK_PROOF_BYTES == (int)QUOB_SHA256_BYTES, "a proof is an HMAC-SHA-256");

// ---------------------------------------------------------------- writing

static void putBytes(std::string* out, uint64_t value, int count)
{
    // Lowest byte first, whatever the machine's own order: 258 in two bytes goes out as 2, 1. Bits
    // above count bytes are dropped.
    for (int i = 0; i < count; i++)
        out->push_back((char)(uint8_t)(value >> (8 * i)));
}

static void putFloat(std::string* out, float value)
{
    // The bit pattern is copied into an integer, so putBytes fixes its byte order and the reader
    // gets exactly the same float back.
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    putBytes(out, bits, 4);
}

static void putDouble(std::string* out, double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    putBytes(out, bits, 8);
}

// A text of at most limit bytes (longer ones are cut), its length in one byte.
static void putText(std::string* out, const std::string& text, size_t limit)
{
    // limit must not exceed 255, or the size would no longer fit its single byte and the reader
    // would lose its place.
    size_t size = text.size() < limit ? text.size() : limit;
    putBytes(out, size, 1);
    out->append(text, 0, size);
}

// Names longer than a length byte holds are cut (and then refused by the
// reader, as no track of the show is named like that).
static void putName(std::string* out, const std::string& name)
{
    putText(out, name, SYNC_LINK_NAME_BYTES);
}

// Exactly size bytes: the text, cut or filled with zeros.
static void putFixed(std::string* out, const std::string& text, size_t size)
{
    // The field carries no length of its own, so it must have the full size for the fields after
    // it to be found.
    std::string fixed = text.substr(0, size);
    fixed.resize(size, '\0');
    *out += fixed;
}

// The message's bytes with their length in front.
static std::string framed(const std::string& body)
{
    std::string out;
    // The length counts the body alone, not its own four bytes: a body of 10 bytes makes 14 on the
    // wire.
    putBytes(&out, body.size(), SYNC_LINK_LENGTH_SIZE);
    return out + body;
}

std::string sync_link_hello(const std::vector<std::string>& names, bool keyed, const std::string& challenge)
{
    std::string body(1, (char)SYNC_LINK_HELLO);
    body.append(SYNC_LINK_MAGIC, SYNC_LINK_MAGIC_SIZE);
    // The version stands ahead of the fields that follow, so a reader can name a mismatch before
    // it takes anything else.
    putBytes(&body, SYNC_LINK_VERSION, 2);
    putBytes(&body, keyed ? 1 : 0, 1);
    putFixed(&body, challenge, SYNC_LINK_CHALLENGE_BYTES);
    // The count takes two bytes while the loop writes every name, so the list has to stay within
    // SYNC_LINK_MAX_NAMES, above which readHello refuses the message.
    putBytes(&body, names.size(), 2);
    for (const std::string& name : names)
        putName(&body, name);
    return framed(body);
}

std::string sync_link_proof(const std::string& proof)
{
    std::string body(1, (char)SYNC_LINK_PROOF);
    putFixed(&body, proof, SYNC_LINK_PROOF_BYTES);
    return framed(body);
}

// Writes one part of a track: keys points at the part's own count keys, and first is the index of
// the first of them among the track's total. Nothing is checked here; partProblem and keyProblem
// hold the bounds and the row order when the part is read.
std::string sync_link_keys(const std::string& name, uint32_t total, uint32_t first, const TrackKey* keys,
                           size_t count)
{
    std::string body(1, (char)SYNC_LINK_KEYS);
    putName(&body, name);
    putBytes(&body, total, 4);
    putBytes(&body, first, 4);
    putBytes(&body, count, 4);
    body.reserve(body.size() + count * SYNC_LINK_KEY_BYTES);
    for (size_t i = 0; i < count; i++) {
        // A negative row travels as its two's complement: -1 becomes four bytes of 255, which
        // readKeys turns back into -1.
        putBytes(&body, (uint32_t)keys[i].row, 4);
        putFloat(&body, keys[i].value);
        putBytes(&body, (uint8_t)keys[i].interpolation, 1);
    }
    return framed(body);
}

std::string sync_link_row(double row, bool playing, uint32_t order)
{
    std::string body(1, (char)SYNC_LINK_ROW);
    putDouble(&body, row);
    putBytes(&body, playing ? 1 : 0, 1);
    putBytes(&body, order, 4);
    return framed(body);
}

std::string sync_link_loop(int start, int end, uint32_t order)
{
    std::string body(1, (char)SYNC_LINK_LOOP);
    putBytes(&body, (uint32_t)start, 4);
    putBytes(&body, (uint32_t)end, 4);
    putBytes(&body, order, 4);
    return framed(body);
}

std::string sync_link_refuse(const std::string& text)
{
    std::string body(1, (char)SYNC_LINK_REFUSE);
    putText(&body, text, SYNC_LINK_REFUSAL_BYTES);
    return framed(body);
}

std::string sync_link_prove(const std::string& key, int role, const std::string& showChallenge,
                            const std::string& editorChallenge)
{
    // The label makes the two ends' proofs differ even for the same key and challenges, so neither
    // can stand for the other. The zero byte ends the label. Both ends must pass the show's
    // challenge first, or their results will not match.
    std::string said = role == SYNC_LINK_SHOW ? "QUOBLINK show" : "QUOBLINK editor";
    return quobHmacSha256(key, said + '\0' + showChallenge + editorChallenge);
}

bool sync_link_applies(int role, uint32_t order, uint32_t current, bool currentMine)
{
    // A higher order wins. On a tie the editor's change stands: if both ends make a change of
    // order 5, the show takes the editor's, while the editor, whose current one is its own,
    // ignores the show's. Both then hold the same state.
    return order > current || (order == current && (role == SYNC_LINK_SHOW || !currentMine));
}

// ---------------------------------------------------------------- reading

// The fields of one message, taken from the front; taking past the end marks
// the message as cut short and gives zeros.
struct SyncLinkFields {
    // Borrowed from the caller's buffer, which must not change while fields are taken.
    const unsigned char* at;
    size_t left;
    bool cut;
};

static uint64_t takeBytes(SyncLinkFields* f, int count)
{
    if (f->left < (size_t)count) {
        // With left at 0, later fields of one byte or more fail too, so a short message cannot
        // fall back into step on a smaller field.
        f->cut = true;
        f->left = 0;
        return 0;
    }
    uint64_t value = 0;
    // Each byte is widened to 64 bits before the shift, as an int could not be shifted by the up
    // to 56 bits a double needs.
    for (int i = 0; i < count; i++)
        value |= (uint64_t)f->at[i] << (8 * i);
    f->at += count;
    f->left -= (size_t)count;
    return value;
}

static float takeFloat(SyncLinkFields* f)
{
    uint32_t bits = (uint32_t)takeBytes(f, 4);
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

static double takeDouble(SyncLinkFields* f)
{
    uint64_t bits = takeBytes(f, 8);
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// Exactly size bytes.
static void takeFixed(SyncLinkFields* f, size_t size, std::string* text)
{
    // On a short message the text stays as it was.
    if (f->left < size) {
        f->cut = true;
        f->left = 0;
        return;
    }
    text->assign((const char*)f->at, size);
    f->at += size;
    f->left -= size;
}

// A text: its length byte and bytes.
static void takeText(SyncLinkFields* f, std::string* text)
{
    // If the length byte itself is missing it reads as 0, so no text is taken and the cut mark
    // stays set.
    takeFixed(f, (size_t)takeBytes(f, 1), text);
}

// A name: a text that must make a good track name.
static std::string takeName(SyncLinkFields* f, std::string* name)
{
    takeText(f, name);
    // A cut name is not judged, so that readMessage reports the short message instead of a bad
    // name.
    return f->cut ? "" : sync_name_problem(*name);
}

static std::string readHello(SyncLinkFields* f, SyncLinkMessage* m)
{
    // The size is tested first, because memcmp would otherwise read past the end of the message.
    if (f->left < SYNC_LINK_MAGIC_SIZE || memcmp(f->at, SYNC_LINK_MAGIC, SYNC_LINK_MAGIC_SIZE) != 0)
        return "HELLO without the magic \"QUOBLINK\"";
    f->at += SYNC_LINK_MAGIC_SIZE;
    f->left -= SYNC_LINK_MAGIC_SIZE;
    m->version = (int)takeBytes(f, 2);
    if (!f->cut && m->version != SYNC_LINK_VERSION)
        return "HELLO of link version " + std::to_string(m->version) + ", and this end speaks version " +
               std::to_string((int)SYNC_LINK_VERSION) + ": run a show and an editor of the same build";
    int keyed = (int)takeBytes(f, 1);
    // The byte is held as a number until here so that 2 or more is refused instead of passing for
    // a yes or no.
    if (!f->cut && keyed > 1)
        return "HELLO with keyed " + std::to_string(keyed) + " (0 or 1)";
    m->keyed = keyed == 1;
    takeFixed(f, SYNC_LINK_CHALLENGE_BYTES, &m->challenge);
    size_t count = (size_t)takeBytes(f, 2);
    if (count > SYNC_LINK_MAX_NAMES)
        return "HELLO with " + std::to_string(count) + " names (at most " +
               std::to_string((int)SYNC_LINK_MAX_NAMES) + ")";
    // When the bytes end early the loop stops at the first missing name, whatever count was
    // announced.
    for (size_t i = 0; i < count && !f->cut; i++) {
        std::string name;
        std::string problem = takeName(f, &name);
        if (f->cut)
            break;
        if (!problem.empty())
            return "HELLO: " + problem;
        m->names.push_back(name);
    }
    return "";
}

static std::string keyProblem(const TrackKey& key, const TrackKey* before)
{
    std::string at = " at row " + std::to_string(key.row);
    // before is null for the first key of a part, whose row is compared with nothing here. Equal
    // rows are refused as well as falling ones.
    if (before && key.row <= before->row)
        return "rows not increasing (row " + std::to_string(key.row) + " after " + std::to_string(before->row) + ")";
    if (!std::isfinite(key.value))
        return "a value that is not finite" + at;
    if (key.interpolation < SYNC_HOLD || key.interpolation > SYNC_SQUARE)
        return "interpolation " + std::to_string(key.interpolation) + at + " (0 to 3)";
    return "";
}

// The part's place in the track, held against the bounds.
static std::string partProblem(const SyncLinkMessage& m, uint64_t count)
{
    std::string what = "KEYS " + m.name + ": ";
    if (m.total > SYNC_LINK_MAX_TRACK_KEYS)
        return what + std::to_string(m.total) + " keys in the track (at most " +
               std::to_string((int)SYNC_LINK_MAX_TRACK_KEYS) + ")";
    if (count > SYNC_LINK_KEYS_PER_PART)
        return what + std::to_string(count) + " keys in a part (at most " +
               std::to_string((int)SYNC_LINK_KEYS_PER_PART) + ")";
    // Added in 64 bits, since in 32 bits a first of 4294967295 and a count of 1 would wrap to 0
    // and pass. With a total of 10, first 8 and count 2 fit, and count 3 is refused.
    if ((uint64_t)m.first + count > m.total)
        return what + "keys " + std::to_string(m.first) + " to " + std::to_string(m.first + count) + " of " +
               std::to_string(m.total);
    // A part without keys is good only for a track without keys, which still needs one message to
    // say that it is empty.
    if (count == 0 && m.total > 0)
        return what + "a part without keys";
    return "";
}

// The count is held against the bounds and the bytes before anything is kept
// for it.
static std::string readKeys(SyncLinkFields* f, SyncLinkMessage* m)
{
    std::string problem = takeName(f, &m->name);
    if (f->cut)
        return "";
    if (!problem.empty())
        return "KEYS: " + problem;
    m->total = (uint32_t)takeBytes(f, 4);
    m->first = (uint32_t)takeBytes(f, 4);
    uint64_t count = takeBytes(f, 4);
    // Missing counts read as 0 and could look like an empty track, so the cut is looked at before
    // the numbers are judged.
    if (f->cut)
        return "";
    problem = partProblem(*m, count);
    if (!problem.empty())
        return problem;
    // Only too few bytes are refused here; surplus ones are left for readMessage to find.
    if (count * SYNC_LINK_KEY_BYTES > f->left)
        return "KEYS " + m->name + ": " + std::to_string(count) + " keys need " +
               std::to_string(count * SYNC_LINK_KEY_BYTES) + " bytes, the message has " + std::to_string(f->left);
    m->keys.reserve((size_t)count);
    for (uint64_t i = 0; i < count && !f->cut; i++) {
        TrackKey key;
        key.row = (int32_t)(uint32_t)takeBytes(f, 4);
        key.value = takeFloat(f);
        key.interpolation = (int)takeBytes(f, 1);
        problem = keyProblem(key, m->keys.empty() ? nullptr : &m->keys.back());
        if (!problem.empty())
            return "KEYS " + m->name + ": " + problem;
        m->keys.push_back(key);
    }
    return "";
}

static std::string readProof(SyncLinkFields* f, SyncLinkMessage* m)
{
    // Only the proof's length is judged here; its bytes are handed on as they came.
    takeFixed(f, SYNC_LINK_PROOF_BYTES, &m->proof);
    return "";
}

static std::string readRefuse(SyncLinkFields* f, SyncLinkMessage* m)
{
    takeText(f, &m->text);
    return "";
}

static bool isLinkRow(double row)
{
    return row >= 0 && row <= SYNC_LINK_LAST_ROW;  // false for NaN too
}

static std::string formatRow(double row)
{
    char text[64];
    // Called for rows that were refused, so the value can be any double. A huge one has more
    // digits than the buffer holds, and snprintf then cuts the text.
    snprintf(text, sizeof text, "%.2f", row);
    return text;
}

static std::string readRow(SyncLinkFields* f, SyncLinkMessage* m)
{
    m->row = takeDouble(f);
    int playing = (int)takeBytes(f, 1);
    m->playing = playing == 1;
    m->order = (uint32_t)takeBytes(f, 4);
    // A missing row reads as 0, which is a good row, so the cut is tested before the values.
    if (f->cut)
        return "";
    if (!isLinkRow(m->row))
        return "ROW at row " + formatRow(m->row) + " (0 to " + std::to_string((int)SYNC_LINK_LAST_ROW) + ")";
    if (playing > 1)
        return "ROW with playing " + std::to_string(playing) + " (0 or 1)";
    return "";
}

static std::string readLoop(SyncLinkFields* f, SyncLinkMessage* m)
{
    // Read back as signed, so that four bytes of 255 become -1 and fall below the allowed rows.
    m->loopStart = (int32_t)(uint32_t)takeBytes(f, 4);
    m->loopEnd = (int32_t)(uint32_t)takeBytes(f, 4);
    m->order = (uint32_t)takeBytes(f, 4);
    if (!f->cut && (!isLinkRow(m->loopStart) || !isLinkRow(m->loopEnd)))
        return "LOOP from row " + std::to_string(m->loopStart) + " to " + std::to_string(m->loopEnd) + " (0 to " +
               std::to_string((int)SYNC_LINK_LAST_ROW) + ")";
    return "";
}

const char* sync_link_type_name(int type)
{
    // Indexed by the type's number, so the entries must keep the order of the type values, and a
    // new type needs both an entry here and a place within the range tested below.
    static const char* const names[] = {"", "HELLO", "KEYS", "ROW", "LOOP", "PROOF", "REFUSE"};
    return type >= SYNC_LINK_HELLO && type <= SYNC_LINK_REFUSE ? names[type] : "?";
}

// One whole message of size bytes (at least one): "" when it is good.
static std::string readMessage(const unsigned char* bytes, size_t size, SyncLinkMessage* m)
{
    *m = SyncLinkMessage{};
    // The type byte is read without a size check, which is why size must be at least one;
    // sync_link_read refuses a length of 0 beforehand.
    m->type = bytes[0];
    SyncLinkFields f = {bytes + 1, size - 1, false};
    std::string problem;
    switch (m->type) {
    case SYNC_LINK_HELLO: problem = readHello(&f, m); break;
    case SYNC_LINK_KEYS: problem = readKeys(&f, m); break;
    case SYNC_LINK_ROW: problem = readRow(&f, m); break;
    case SYNC_LINK_LOOP: problem = readLoop(&f, m); break;
    case SYNC_LINK_PROOF: problem = readProof(&f, m); break;
    case SYNC_LINK_REFUSE: problem = readRefuse(&f, m); break;
    default: return "a message of unknown type " + std::to_string(m->type);
    }
    // A problem named by the field reader goes ahead of the two general tests below, as it says
    // more about what is wrong.
    if (!problem.empty())
        return problem;
    if (f.cut)
        return std::string(sync_link_type_name(m->type)) + " cut short (" + std::to_string(size) + " bytes)";
    // Bytes nobody took mean that the two ends do not agree on the layout, so the message is
    // refused even though its fields read well.
    if (f.left > 0)
        return std::string(sync_link_type_name(m->type)) + " with " + std::to_string(f.left) +
               (f.left == 1 ? " byte" : " bytes") + " left over";
    return "";
}

static int refuse(SyncLinkReader* r, std::string* why, const std::string& problem)
{
    // Everything gathered is dropped, including messages that had already arrived behind the bad
    // one.
    r->pending.clear();
    *why = problem;
    return -1;
}

int sync_link_read(SyncLinkReader* r, const char* bytes, size_t size, SyncLinkMessage* message, std::string* why)
{
    // Bytes may arrive in pieces of any size. A call yields at most one message, so after a 1 more
    // may be waiting in pending; calling again with size 0 takes the next, until 0 says that more
    // bytes are needed.
    r->pending.append(bytes, size);
    if (r->pending.size() < SYNC_LINK_LENGTH_SIZE)
        return 0;
    SyncLinkFields front = {(const unsigned char*)r->pending.data(), SYNC_LINK_LENGTH_SIZE, false};
    uint64_t length = takeBytes(&front, SYNC_LINK_LENGTH_SIZE);
    // Judged as soon as the four length bytes are there, so an oversized message is refused at
    // once instead of being gathered first.
    if (length == 0 || length > SYNC_LINK_MAX_MESSAGE)
        return refuse(r, why, "a message of " + std::to_string(length) + " bytes (1 to " +
                                  std::to_string((int)SYNC_LINK_MAX_MESSAGE) + ")");
    // At least four bytes are pending here, so the subtraction cannot wrap. With a length of 10
    // and 12 bytes pending, 8 of the body are there and the call waits.
    if (r->pending.size() - SYNC_LINK_LENGTH_SIZE < length)
        return 0;
    std::string problem =
        readMessage((const unsigned char*)r->pending.data() + SYNC_LINK_LENGTH_SIZE, (size_t)length, message);
    if (!problem.empty())
        return refuse(r, why, problem);
    // Erased only now, because the fields were read straight out of pending; the message holds
    // copies. Bytes of the next message move to the front.
    r->pending.erase(0, SYNC_LINK_LENGTH_SIZE + (size_t)length);
    return 1;
}

std::string sync_link_address_text(const std::string& host, int port)
{
    // A host with colons of its own, as in IPv6, gets brackets to set it apart from the port:
    // "::1" and 80 give "[::1]:80", which sync_link_address reads back.
    return (host.find(':') == std::string::npos ? host : "[" + host + "]") + ":" + std::to_string(port);
}

std::string sync_link_seconds(uint32_t ms)
{
    char text[32];
    snprintf(text, sizeof text, "%.1f s", ms / 1000.0);
    return text;
}

int sync_link_address(const std::string& text, std::string* host, int* port)
{
    // The last colon is the one before the port, so a host may contain colons itself.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return 0;
    std::string name = text.substr(0, colon), number = text.substr(colon + 1);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    // At most five digits keep the number within 99999, which atoi can return without overflow.
    if (name.empty() || number.empty() || number.size() > 5)
        return 0;
    // atoi would accept a sign or leading spaces and stop quietly at a letter, so anything but
    // digits is refused first.
    for (char c : number)
        if (!isdigit((unsigned char)c))
            return 0;
    int value = atoi(number.c_str());
    // The last test before host and port are written, so a refused text leaves both as they were.
    if (value < 1 || value > 65535)
        return 0;
    *host = name;
    *port = value;
    return 1;
}
