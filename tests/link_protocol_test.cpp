// The live link's messages: what is written reads back the same, however the
// bytes arrive, and anything malformed or hostile is refused with its reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "sync/link_protocol.h"
#include "sync/music.h"

// Every message of the bytes, given in pieces of at most step bytes; the
// reader's refusal, if any, in *why.
static std::vector<SyncLinkMessage> readAll(const std::string& bytes, size_t step, std::string* why)
{
    SyncLinkReader reader;
    std::vector<SyncLinkMessage> messages;
    why->clear();
    for (size_t at = 0; at < bytes.size(); at += step) {
        std::string piece = bytes.substr(at, step);
        SyncLinkMessage m;
        int got = sync_link_read(&reader, piece.data(), piece.size(), &m, why);
        while (got == 1) {
            messages.push_back(m);
            got = sync_link_read(&reader, "", 0, &m, why);
        }
        if (got < 0)
            return messages;
    }
    EXPECT_EQ(reader.pending, "") << "bytes of a message left in the reader";
    return messages;
}

static std::string le32(uint32_t value)
{
    std::string out;
    for (int i = 0; i < 4; i++)
        out.push_back((char)(value >> (8 * i)));
    return out;
}

static std::string framed(const std::string& body)
{
    return le32((uint32_t)body.size()) + body;
}

static std::string f32(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, 4);
    return le32(bits);
}

static std::string f64(double value)
{
    uint64_t bits;
    memcpy(&bits, &value, 8);
    return le32((uint32_t)bits) + le32((uint32_t)(bits >> 32));
}

// A KEYS body for track "a": total keys, this part's first and count, then
// the keys' bytes.
static std::string keysBody(uint32_t count, const std::string& keys, uint32_t total = 0, uint32_t first = 0)
{
    return std::string("\x02\x01" "a", 3) + le32(total ? total : count) + le32(first) + le32(count) + keys;
}

static std::string key(int32_t row, float value, uint8_t interpolation)
{
    return le32((uint32_t)row) + f32(value) + std::string(1, (char)interpolation);
}

TEST(LinkProtocol, EveryMessageReadsBackAsWrittenInOneGoOrByteByByte)
{
    const std::vector<std::string> names = quobShowTrackNames();
    const std::vector<TrackKey> keys = {{-5, -1.5f, SYNC_HOLD}, {0, 0.25f, SYNC_LERP}, {1536, 123.5f, SYNC_EASE},
                                        {1600, 3e38f, SYNC_SQUARE}};
    const std::string challenge = "0123456789abcdef", proof(32, '\xa5');
    const std::string bytes = sync_link_hello(names, false, challenge) + sync_link_hello({}, true, "short") +
                              sync_link_keys("cam.dist", 9, 5, keys.data(), keys.size()) +
                              sync_link_keys("word", 0, 0, nullptr, 0) + sync_link_row(1536.25, true, 7) +
                              sync_link_row(SYNC_LINK_LAST_ROW, false, 0xffffffffu) + sync_link_loop(1536, 1600, 3) +
                              sync_link_loop(0, 0, 0) + sync_link_proof(proof) +
                              sync_link_refuse("another show \x1b[2J holds it") + sync_link_refuse(std::string(300, 'r'));
    for (size_t step : {bytes.size(), (size_t)1, (size_t)7}) {
        std::string why;
        std::vector<SyncLinkMessage> m = readAll(bytes, step, &why);
        EXPECT_EQ(why, "");
        ASSERT_EQ(m.size(), 11u) << "in pieces of " << step;
        EXPECT_EQ(m[0].type, SYNC_LINK_HELLO);
        EXPECT_EQ(m[0].version, SYNC_LINK_VERSION);
        EXPECT_EQ(m[0].names, names);
        EXPECT_FALSE(m[0].keyed);
        EXPECT_EQ(m[0].challenge, challenge);
        EXPECT_TRUE(m[1].names.empty());
        EXPECT_TRUE(m[1].keyed);
        EXPECT_EQ(m[1].challenge, std::string("short") + std::string(11, '\0')) << "a challenge is 16 bytes";
        EXPECT_EQ(m[2].type, SYNC_LINK_KEYS);
        EXPECT_EQ(m[2].name, "cam.dist");
        EXPECT_EQ(m[2].total, 9u);
        EXPECT_EQ(m[2].first, 5u);
        ASSERT_EQ(m[2].keys.size(), keys.size());
        for (size_t i = 0; i < keys.size(); i++) {
            EXPECT_EQ(m[2].keys[i].row, keys[i].row);
            EXPECT_EQ(m[2].keys[i].value, keys[i].value);
            EXPECT_EQ(m[2].keys[i].interpolation, keys[i].interpolation);
        }
        EXPECT_EQ(m[3].name, "word");
        EXPECT_EQ(m[3].total, 0u);
        EXPECT_TRUE(m[3].keys.empty());
        EXPECT_EQ(m[4].type, SYNC_LINK_ROW);
        EXPECT_EQ(m[4].row, 1536.25);
        EXPECT_TRUE(m[4].playing);
        EXPECT_EQ(m[4].order, 7u);
        EXPECT_EQ(m[5].row, (double)SYNC_LINK_LAST_ROW);
        EXPECT_FALSE(m[5].playing);
        EXPECT_EQ(m[5].order, 0xffffffffu);
        EXPECT_EQ(m[6].type, SYNC_LINK_LOOP);
        EXPECT_EQ(m[6].loopStart, 1536);
        EXPECT_EQ(m[6].loopEnd, 1600);
        EXPECT_EQ(m[6].order, 3u);
        EXPECT_EQ(m[7].loopEnd, 0);
        EXPECT_EQ(m[8].type, SYNC_LINK_PROOF);
        EXPECT_EQ(m[8].proof, proof);
        EXPECT_EQ(m[9].type, SYNC_LINK_REFUSE);
        EXPECT_EQ(m[9].text, "another show \x1b[2J holds it");
        EXPECT_EQ(m[10].text, std::string(255, 'r')) << "a refusal is cut to its length byte";
    }
}

// The largest message of each kind the ends make fits the reader's limit.
TEST(LinkProtocol, TheLargestHelloAndKeysArePartOfTheProtocol)
{
    std::vector<std::string> names;
    for (int i = 0; i < SYNC_LINK_MAX_NAMES; i++)
        names.push_back(std::string(SYNC_LINK_NAME_BYTES - 3, 'n') + std::to_string(100 + i));
    std::vector<TrackKey> keys;
    for (int i = 0; i < SYNC_LINK_KEYS_PER_PART; i++)
        keys.push_back({i, (float)i, SYNC_LERP});
    std::string longName(SYNC_LINK_NAME_BYTES, 'k');
    for (const std::string& bytes : {sync_link_hello(names, true, std::string(16, 'c')),
                                     sync_link_keys(longName, SYNC_LINK_MAX_TRACK_KEYS,
                                                    SYNC_LINK_MAX_TRACK_KEYS - SYNC_LINK_KEYS_PER_PART, keys.data(),
                                                    keys.size())}) {
        EXPECT_LE(bytes.size() - 4, (size_t)SYNC_LINK_MAX_MESSAGE);
        std::string why;
        EXPECT_EQ(readAll(bytes, bytes.size(), &why).size(), 1u) << why;
    }
}

// Each case follows a good ROW, which must still be read, and is then fed
// both whole and byte by byte.
TEST(LinkProtocol, MalformedAndHostileMessagesAreRefusedWithTheirReason)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::string hello = sync_link_hello({"a"}, false, "");
    std::string wrongMagic = hello, wrongVersion = hello, keyedTwo = hello;
    wrongMagic[5] = 'X';
    wrongVersion[13] = 1;
    keyedTwo[15] = 2;
    std::string fixedHead = std::string("\x01QUOBLINK\x02\x00\x00", 12) + std::string(16, 'c');
    std::string manyNames = framed(fixedHead + std::string("\x01\x01", 2) + std::string(257 * 2, 'a'));
    std::string maxKeys = std::to_string((int)SYNC_LINK_MAX_TRACK_KEYS);
    std::string rowBody = std::string("\x03", 1) + f64(1);
    struct Case {
        const char* what;
        std::string bytes;
        const char* why;  // a fragment of the refusal
    } cases[] = {
        {"zero length", le32(0) + "\x03", "a message of 0 bytes"},
        {"oversized length", le32(SYNC_LINK_MAX_MESSAGE + 1), "a message of 590094 bytes (1 to 590093)"},
        {"huge length", le32(0xffffffffu), "a message of 4294967295 bytes"},
        {"ROW cut short", framed(rowBody + "\x01"), "ROW cut short (10 bytes)"},
        {"LOOP cut short", framed(std::string("\x04\x01\x00", 3)), "LOOP cut short"},
        {"HELLO with the magic alone", framed("\x01QUOBLINK"), "HELLO cut short"},
        {"HELLO without its challenge", framed(fixedHead.substr(0, 20)), "HELLO cut short"},
        {"wrong magic", wrongMagic, "HELLO without the magic \"QUOBLINK\""},
        {"wrong version", wrongVersion,
         "HELLO of link version 1, and this end speaks version 2: run a show and an editor of the same build"},
        {"keyed 2", keyedTwo, "HELLO with keyed 2 (0 or 1)"},
        {"too many names", manyNames, "HELLO with 257 names (at most 256)"},
        {"a bad name", sync_link_hello({"a", "b c"}, false, ""), "HELLO: bad track name \"b c\""},
        {"an empty name", sync_link_hello({""}, false, ""), "HELLO: bad track name \"\""},
        {"a name past the message", framed(fixedHead + std::string("\x01\x00\x09" "ab", 5)), "HELLO cut short"},
        {"unknown type", framed("\x09"), "a message of unknown type 9"},
        {"type zero", framed(std::string(1, '\0')), "a message of unknown type 0"},
        {"PROOF cut short", framed(std::string("\x05", 1) + std::string(31, 'p')), "PROOF cut short"},
        {"REFUSE past its length", framed(std::string("\x06\x05" "abc", 5)), "REFUSE cut short"},
        {"KEYS rows equal", framed(keysBody(2, key(5, 1, 0) + key(5, 2, 0))), "KEYS a: rows not increasing (row 5 after 5)"},
        {"KEYS rows falling", framed(keysBody(2, key(5, 1, 0) + key(-3, 2, 0))), "rows not increasing (row -3 after 5)"},
        {"KEYS NaN", framed(keysBody(1, key(5, nan, 0))), "KEYS a: a value that is not finite at row 5"},
        {"KEYS infinite", framed(keysBody(1, key(7, -inf, 1))), "a value that is not finite at row 7"},
        {"KEYS interpolation 4", framed(keysBody(1, key(5, 1, 4))), "KEYS a: interpolation 4 at row 5 (0 to 3)"},
        {"KEYS count past the bytes", framed(keysBody(3, key(5, 1, 0))), "KEYS a: 3 keys need 27 bytes, the message has 9"},
        {"KEYS part past its track", framed(keysBody(2, key(5, 1, 0) + key(6, 1, 0), 3, 2)), "KEYS a: keys 2 to 4 of 3"},
        {"KEYS part of no keys", framed(keysBody(0, "", 3, 1)), "KEYS a: a part without keys"},
        {"KEYS part too large", framed(keysBody(SYNC_LINK_KEYS_PER_PART + 1, "", 0xffffff)),
         "KEYS a: 65537 keys in a part (at most 65536)"},
        {"KEYS track too large", framed(keysBody(1, key(5, 1, 0), SYNC_LINK_MAX_TRACK_KEYS + 1u)),
         "keys in the track (at most 238609293)"},
        {"KEYS count of four billion", framed(keysBody(0xffffffffu, key(5, 1, 0), 0xffffffffu)), "keys in the track"},
        {"KEYS bytes left over", framed(keysBody(1, key(5, 1, 0) + "x")), "KEYS with 1 byte left over"},
        {"KEYS bad name", sync_link_keys("../x", 0, 0, nullptr, 0), "KEYS: bad track name \"../x\""},
        {"ROW bytes left over", framed(rowBody + std::string(1, '\0') + le32(0) + "x"), "ROW with 1 byte left over"},
        {"ROW below 0", sync_link_row(-0.5, false, 0), "ROW at row -0.50 (0 to 16777216)"},
        {"ROW past the last row", sync_link_row(SYNC_LINK_LAST_ROW + 0.5, false, 0), "ROW at row 16777216.50"},
        {"ROW NaN", sync_link_row(std::nan(""), true, 0), "ROW at row nan"},
        {"ROW infinite", sync_link_row(HUGE_VAL, true, 0), "ROW at row inf"},
        {"ROW playing 2", framed(rowBody + "\x02" + le32(0)), "ROW with playing 2 (0 or 1)"},
        {"LOOP below 0", sync_link_loop(-1, 10, 0), "LOOP from row -1 to 10"},
        {"LOOP past the last row", sync_link_loop(0, SYNC_LINK_LAST_ROW + 1, 0), "LOOP from row 0 to 16777217"},
    };
    for (const Case& c : cases) {
        for (size_t step : {c.bytes.size() + 18, (size_t)1}) {
            std::string why;
            std::vector<SyncLinkMessage> m = readAll(sync_link_row(3, false, 0) + c.bytes, step, &why);
            EXPECT_EQ(m.size(), 1u) << c.what;
            EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
        }
    }
}

// Each end applies what its peer sent after knowing of its own last step;
// of two steps made at once the editor's wins, on both ends.
TEST(LinkProtocol, TheClocksOrderDropsWhatWasSentBeforeTheLastStep)
{
    struct Case {
        int role;
        uint32_t order, current;
        bool currentMine, applies;
    } cases[] = {
        {SYNC_LINK_SHOW, 6, 5, true, true},     // the editor's next step
        {SYNC_LINK_SHOW, 5, 6, true, false},    // the editor's, sent before the show's pause came
        {SYNC_LINK_SHOW, 6, 6, true, true},     // both stepped at once: the editor's wins
        {SYNC_LINK_SHOW, 6, 6, false, true},    // the editor's clock going on after its step
        {SYNC_LINK_EDITOR, 6, 5, true, true},   // the show's next step
        {SYNC_LINK_EDITOR, 5, 6, false, false},
        {SYNC_LINK_EDITOR, 6, 6, true, false},  // both stepped at once: the editor keeps its own
        {SYNC_LINK_EDITOR, 6, 6, false, true},  // the LOOP of the show's step whose ROW came first
    };
    for (const Case& c : cases)
        EXPECT_EQ(sync_link_applies(c.role, c.order, c.current, c.currentMine), c.applies)
            << c.role << " " << c.order << " " << c.current << " " << c.currentMine;
}

// A proof binds the key, the role and both challenges.
TEST(LinkProtocol, AProofDiffersWithTheKeyTheRoleAndEitherChallenge)
{
    std::string show(16, 's'), editor(16, 'e');
    std::string proof = sync_link_prove("shared", SYNC_LINK_SHOW, show, editor);
    EXPECT_EQ(proof.size(), (size_t)SYNC_LINK_PROOF_BYTES);
    EXPECT_EQ(proof, sync_link_prove("shared", SYNC_LINK_SHOW, show, editor));
    for (const std::string& other : {sync_link_prove("shared!", SYNC_LINK_SHOW, show, editor),
                                     sync_link_prove("shared", SYNC_LINK_EDITOR, show, editor),
                                     sync_link_prove("shared", SYNC_LINK_SHOW, editor, editor),
                                     sync_link_prove("shared", SYNC_LINK_SHOW, show, show)})
        EXPECT_NE(other, proof);
}

TEST(LinkProtocol, AnIncompleteMessageWaitsForItsBytes)
{
    std::string row = sync_link_row(12, true, 1);
    SyncLinkReader reader;
    SyncLinkMessage m;
    std::string why;
    EXPECT_EQ(sync_link_read(&reader, row.data(), row.size() - 1, &m, &why), 0);
    EXPECT_EQ(reader.pending.size(), row.size() - 1);
    EXPECT_EQ(sync_link_read(&reader, &row.back(), 1, &m, &why), 1);
    EXPECT_EQ(m.row, 12);
    EXPECT_EQ(reader.pending, "");

    // A claimed length within the limit is waited for, not taken on trust:
    // nothing is kept but the bytes that came.
    std::string claim = le32(SYNC_LINK_MAX_MESSAGE) + "\x02";
    EXPECT_EQ(sync_link_read(&reader, claim.data(), claim.size(), &m, &why), 0);
    EXPECT_LT(reader.pending.capacity(), 4096u);
}
