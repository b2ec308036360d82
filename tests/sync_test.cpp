/*
 * Checks the sync tracks from both ends: reading a value at a row from keys built in memory, and
 * loading keys from files the tests write themselves. The helpers build those files byte by byte,
 * a key count followed by packed key records, so a test can damage one property at a time. Devices
 * bind tracks by name and keep them until freed, and reports from refused input are caught with
 * ReportCapture.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bad_files.h"
#include "report_capture.h"
#include "sync/data.h"
#include "sync/track.h"

// The track points into the caller's array, which must outlive it. The first key's type shapes the
// stretch from row 10 to 20; the second key's value holds from row 20 on.
static SyncTrack twoKeys(int firstType, TrackKey keys[2])
{
    keys[0] = TrackKey{10, 2.0f, firstType};
    keys[1] = TrackKey{20, 4.0f, SYNC_HOLD};
    return SyncTrack{(char*)"t", keys, 2};
}

// Before the first key its value applies, and after the last key the last value stays. In between,
// t is the fraction of the way: at row 12.5 t is 0.25, and easing by t * t * (3 - 2 * t) gives
// 0.15625, so 2 + 2 * 0.15625 = 2.3125. Squaring t at row 15 gives 0.25, so 2.5.
TEST(SyncValue, InterpolationTable)
{
    struct Case {
        int type;
        double row;
        float expected;
        float tolerance;
    } cases[] = {
        {SYNC_LERP, 5.3, 2.0f, 0},       {SYNC_LERP, 10.0, 2.0f, 0},      {SYNC_LERP, 10.5, 2.1f, 0},
        {SYNC_LERP, 15.001, 3.0002f, 1e-6f}, {SYNC_LERP, 20.0, 4.0f, 0},  {SYNC_LERP, 1e6, 4.0f, 0},
        {SYNC_HOLD, 10.0, 2.0f, 0},      {SYNC_HOLD, 19.999, 2.0f, 0},    {SYNC_HOLD, 20.0, 4.0f, 0},
        {SYNC_EASE, 15.0, 3.0f, 0},      {SYNC_EASE, 12.5, 2.3125f, 0},   {SYNC_SQUARE, 15.0, 2.5f, 0},
    };
    for (const Case& c : cases) {
        TrackKey keys[2];
        SyncTrack t = twoKeys(c.type, keys);
        // A tolerance of 0 asks for the exact float.
        if (c.tolerance == 0)
            EXPECT_EQ(sync_value(&t, c.row), c.expected) << "type " << c.type << " row " << c.row;
        else
            EXPECT_NEAR(sync_value(&t, c.row), c.expected, c.tolerance) << "type " << c.type << " row " << c.row;
    }
}

TEST(SyncValue, KeyIndexAndReaders)
{
    TrackKey keys[2];
    SyncTrack t = twoKeys(SYNC_LERP, keys);
    EXPECT_EQ(sync_key_index(&t, 10), 0);
    EXPECT_EQ(sync_key_index(&t, 20), 1);
    EXPECT_EQ(sync_key_index(&t, 5), -1);
    // A row without a key gives -(i + 1), where i is the index a key there would take. Row 15
    // would go in at index 1, so -2; the offset of one keeps a miss before the first key apart
    // from a hit on key 0.
    EXPECT_EQ(sync_key_index(&t, 15), -2);
    EXPECT_EQ(sync_key_index(&t, 25), -3);

    // A track without keys, or no track at all, reads 0, so callers need not check first.
    SyncTrack empty = {(char*)"e", nullptr, 0};
    EXPECT_EQ(quobTrackValue(&empty, 12.0), 0.0f);
    EXPECT_EQ(quobTrackValue(nullptr, 12.0), 0.0f);
    EXPECT_EQ(quobTrackInt(nullptr, 12.0), 0);

    TrackKey negative[1] = {{0, -0.25f, SYNC_HOLD}};
    SyncTrack n = {(char*)"n", negative, 1};
    // The value is rounded down, not towards zero: -0.25 becomes -1, where a plain cast would give
    // 0.
    EXPECT_EQ(quobTrackInt(&n, 3.0), -1);
    TrackKey huge[1] = {{0, 3e30f, SYNC_HOLD}};
    SyncTrack h = {(char*)"h", huge, 1};
    EXPECT_EQ(quobTrackInt(&h, 0.0), 2147483647) << "values beyond the int range are clamped";
}

// Keys at the ends of the int range: their distance does not fit an int, and
// rows far outside it (or NaN) must still find a key.
TEST(SyncValue, KeysAtTheEndsOfTheIntRange)
{
    // The distance is 2^32 - 1 rows, which would overflow an int subtraction. Row 0 lies 2^31 rows
    // in, so about 0.5.
    TrackKey keys[2] = {{INT_MIN, 0.0f, SYNC_LERP}, {INT_MAX, 1.0f, SYNC_HOLD}};
    SyncTrack t = {(char*)"wide", keys, 2};
    EXPECT_NEAR(sync_value(&t, 0.0), 0.5f, 1e-6f);
    EXPECT_EQ(sync_value(&t, (double)INT_MIN), 0.0f);
    EXPECT_EQ(sync_value(&t, (double)INT_MAX), 1.0f);
    // Such a row cannot be cast to int without undefined behaviour; it still has to land on the
    // last key, or on the first when negative.
    EXPECT_EQ(sync_value(&t, 1e300), 1.0f);
    EXPECT_EQ(sync_value(&t, -1e300), 0.0f);
    EXPECT_TRUE(std::isnan(sync_value(&t, NAN))) << "NaN stays NaN rather than picking a key";
    // NaN has no integer value, so the integer reader settles on INT_MIN.
    EXPECT_EQ(quobTrackInt(&t, NAN), INT_MIN);
}

static std::string writeTrackFile(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

// One record as stored: the row in bytes 0 to 3, the value in 4 to 7 and the type in byte 8, with
// no padding. Row and value are copied in the machine's own byte order.
static std::string key(int row, float value, signed char type)
{
    std::string b(9, '\0');
    memcpy(&b[0], &row, 4);
    memcpy(&b[4], &value, 4);
    b[8] = (char)type;
    return b;
}

// The explicit length keeps the zero bytes, at which a plain C string would end.
static std::string count(int n)
{
    return std::string((const char*)&n, 4);
}

// The file is rewritten with 9 between the two binds, so still reading 7 shows that the second
// bind found the loaded track by name and left the file alone.
TEST(SyncDevice, BindingTwiceReadsTheFileOnce)
{
    std::string prefix = testing::TempDir() + "quobsync";
    writeTrackFile(prefix + "_cam.dist.track", count(1) + key(0, 7.0f, SYNC_HOLD));
    SyncDevice* d = sync_device_new(prefix.c_str());
    ASSERT_NE(d, nullptr);
    SyncTrack* first = sync_bind_track(d, "cam.dist");
    writeTrackFile(prefix + "_cam.dist.track", count(1) + key(0, 9.0f, SYNC_HOLD));
    SyncTrack* second = sync_bind_track(d, "cam.dist");
    EXPECT_EQ(first, second);
    EXPECT_EQ(d->trackCount, 1);
    EXPECT_EQ(quobTrackValue(second, 5.0), 7.0f);

    // A track without a file is still added, with no keys, and takes the next index, 1. Names are
    // compared case-sensitively.
    SyncTrack* missing = sync_bind_track(d, "word");
    EXPECT_EQ(missing->keyCount, 0);
    EXPECT_EQ(quobTrackValue(missing, 100.0), 0.0f);
    EXPECT_EQ(sync_find_track(d, "word"), 1);
    EXPECT_EQ(sync_find_track(d, "Word"), -1);
    sync_device_free(d);
}

// The check stays on in every build the project makes, NDEBUG or not.
TEST(SyncDevice, AddingANameTwiceIsCaught)
{
    // This style starts the test program afresh for the child instead of only forking, which suits
    // a process that may have other threads.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    SyncDevice* d = sync_device_new("unused");
    ASSERT_NE(d, nullptr);
    sync_add_track(d, "fxnum");
    EXPECT_DEATH(sync_add_track(d, "fxnum"), "Assertion failed: sync_find_track\\(d, name\\) < 0");
    // The failing call ran in the child process, so this device still holds its one track.
    EXPECT_EQ(d->trackCount, 1);
    sync_device_free(d);
}

TEST(SyncDevice, FileNames)
{
    EXPECT_STREQ(sync_file_name("data/sync", "cam.dist"), "data/sync_cam.dist.track");
    ReportCapture reports;
    // Too long for the name buffer: the result must still end within it, and the overflow is
    // reported once.
    std::string longName(300, 'x');
    const char* name = sync_file_name("data/sync", longName.c_str());
    EXPECT_LT(strlen(name), (size_t)SYNC_FILE_NAME_SIZE);
    EXPECT_EQ(reports.fatals.size(), 1u);
}

TEST(SyncDevice, MalformedFilesAreRefusedByName)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;  // empty: accepted
        int keys;
    } cases[] = {
        {"no keys", count(0), "", 0},
        {"two keys", count(2) + key(1, 1, 1) + key(2, 2, 3), "", 2},
        {"rows at the int range's ends", count(2) + key(INT_MIN, 0, 1) + key(INT_MAX, 1, 0), "", 2},
        {"empty file", "", "too short for a key count", 0},
        {"short count", "\x01\x00", "too short for a key count", 0},
        {"cut short", count(2) + key(1, 1, 1), "key count 2 does not match the file's 13 bytes", 0},
        {"random bytes", badRandomBytes(4096), "does not match the file's 4096 bytes", 0},
        {"trailing bytes", count(1) + key(1, 1, 1) + "x", "key count 1 does not match", 0},
        {"negative count", count(-1) + key(1, 1, 1), "key count -1 does not match", 0},
        {"absurd count", count(0x7fffffff), "key count 2147483647 does not match", 0},
        {"type 4", count(1) + key(1, 1, 4), "key 0 has interpolation type 4", 0},
        {"type -1", count(1) + key(1, 1, -1), "key 0 has interpolation type -1", 0},
        {"equal rows", count(2) + key(5, 1, 1) + key(5, 2, 1), "key 1 at row 5 does not follow row 5", 0},
        {"falling rows", count(2) + key(5, 1, 1) + key(4, 2, 1), "key 1 at row 4 does not follow row 5", 0},
    };
    for (const Case& c : cases) {
        ReportCapture reports;
        std::string path = writeTrackFile(testing::TempDir() + "quob_bad.track", c.bytes);
        SyncTrack t = {(char*)"t", nullptr, 0};
        // The return value does not tell a refused file from an accepted one: both give 0. A
        // refusal shows as no keys and one report with the path and the reason. "Cut short", for
        // instance, claims two keys, which needs 4 + 2 * 9 = 22 bytes, but has 13.
        EXPECT_EQ(sync_load_keys(&t, path.c_str()), 0) << c.what;
        EXPECT_EQ(t.keyCount, c.keys) << c.what;
        if (*c.message) {
            ASSERT_EQ(reports.fatals.size(), 1u) << c.what;
            EXPECT_NE(reports.fatals[0].find(path), std::string::npos) << c.what;
            EXPECT_NE(reports.fatals[0].find(c.message), std::string::npos) << c.what << ": " << reports.fatals[0];
        } else {
            EXPECT_TRUE(reports.fatals.empty()) << c.what;
        }
        // The loaded keys belong to the caller, so each round frees its own.
        free(t.keyList);
    }
}

// A missing file only leaves a note on stderr, since an absent track counts as reading 0. A
// directory is reported as an error instead, though both return 1 and leave the track without
// keys.
TEST(SyncDevice, MissingFilesAreNotedAndDirectoriesRefused)
{
    SyncTrack t = {(char*)"t", nullptr, 0};
    testing::internal::CaptureStderr();
    EXPECT_EQ(sync_load_keys(&t, "no/such.track"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "QUOB: no track file no/such.track: the track reads 0\n");

    ReportCapture reports;
    std::string dir = testing::TempDir();
    EXPECT_EQ(sync_load_keys(&t, dir.c_str()), 1);
    EXPECT_EQ(t.keyCount, 0);
    EXPECT_EQ(reports.fatals, std::vector<std::string>{"error opening file: " + dir + " (is a directory)"});
}
