#include <gtest/gtest.h>

#include <climits>

#include "bad_files.h"
#include "temp_dir.h"
#include "sync/text.h"

TEST(TrackText, ParsesPatternRowsNamesAndComments)
{
    const char* text =
        "# camera\n"
        "track cam.rot\n"
        "    0:00  0     lerp   # start\n"
        "    2:32  1.5   ease\n"
        "    200   -3e-2 square\n"
        "    4:00  7\n"
        "track fxnum\n"
        "    0  3 smooth\n";
    std::vector<SyncTextTrack> tracks;
    std::string error;
    ASSERT_TRUE(sync_parse_text(text, "show.txt", &tracks, &error)) << error;
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].name, "cam.rot");
    ASSERT_EQ(tracks[0].keys.size(), 4u);
    EXPECT_EQ(tracks[0].keys[1].row, 160);
    EXPECT_EQ(tracks[0].keys[1].value, 1.5f);
    EXPECT_EQ(tracks[0].keys[1].interpolation, SYNC_EASE);
    EXPECT_EQ(tracks[0].keys[2].interpolation, SYNC_SQUARE);
    EXPECT_EQ(tracks[0].keys[3].row, 256);
    EXPECT_EQ(tracks[0].keys[3].interpolation, SYNC_HOLD);
    EXPECT_EQ(tracks[1].keys[0].interpolation, SYNC_EASE);
}

TEST(TrackText, ErrorsNameTheLine)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 1 lerp\n", "1: a key before the first \"track\" line"},
        {"# nothing\n", "1: no \"track\" line"},
        {"track a\n 5 1\n 5 2\n", "3: row 5 does not follow row 5"},
        {"track a\n 1:64 1\n", "2: bad row \"1:64\""},
        {"track a\n -1:00 1\n", "2: bad row \"-1:00\""},
        {"track a\n 1 x\n", "2: bad value \"x\""},
        {"track a\n 1 nan\n", "2: bad value \"nan\""},
        {"track a\n 1 1e39\n", "2: bad value \"1e39\""},
        {"track a\n 1 1 wobble\n", "2: unknown interpolation \"wobble\""},
        {"track\n", "1: \"track\" takes one name"},
        {"track a\n 0 1\ntrack b\n\ntrack a\n", "5: track \"a\" is already defined on line 1"},
        {"track ../../etc/x\n", "1: bad track name \"../../etc/x\" (letters, digits, '.', '_' and '-' only)"},
        {"track a\n 40000000:00 1\n", "2: row \"40000000:00\" is outside -2147483648 to 2147483647"},
        {"track a\n 33554432:00 1\n", "2: row \"33554432:00\" is outside -2147483648 to 2147483647"},
        {"track a\n 2147483648 1\n", "2: row \"2147483648\" is outside -2147483648 to 2147483647"},
        {"track a\n -2147483649 1\n", "2: row \"-2147483649\" is outside -2147483648 to 2147483647"},
        {"track a\n 99999999999999999999 1\n", "2: row \"99999999999999999999\" is outside -2147483648 to 2147483647"},
    };
    for (const Case& c : cases) {
        std::vector<SyncTextTrack> tracks;
        std::string error;
        EXPECT_FALSE(sync_parse_text(c.text, "show.txt", &tracks, &error)) << c.text;
        EXPECT_EQ(error, std::string("show.txt:") + c.error);
    }
}

TEST(TrackText, RoundTripsThroughFilesAndText)
{
    std::vector<SyncTextTrack> tracks;
    std::string error;
    ASSERT_TRUE(sync_parse_text("track a\n -2147483648 3 lerp\n 0 0.1 lerp\n 1:05 -2.75 ease\n 3000 1e-7 square\n"
                               " 3001 5\n 33554431:63 -0 hold\ntrack b.c\n",
                               "show.txt", &tracks, &error));
    std::vector<SyncTextTrack> fromFiles;
    for (const SyncTextTrack& t : tracks) {
        SyncTextTrack back{t.name, {}};
        ASSERT_TRUE(sync_parse_track_bytes(sync_track_bytes(t), &back, &error)) << error;
        fromFiles.push_back(back);
    }
    std::string text = sync_format_text(fromFiles);
    std::vector<SyncTextTrack> again;
    ASSERT_TRUE(sync_parse_text(text, "again.txt", &again, &error)) << error;
    ASSERT_EQ(again.size(), 2u);
    for (size_t i = 0; i < tracks.size(); i++)
        EXPECT_EQ(sync_track_bytes(again[i]), sync_track_bytes(tracks[i])) << text;
    EXPECT_EQ(sync_track_bytes(tracks[1]), std::string(4, '\0'));
    EXPECT_EQ(sync_track_bytes(tracks[0]).size(), 4u + 9u * 6u);
    EXPECT_EQ(tracks[0].keys.front().row, INT_MIN);
    EXPECT_EQ(tracks[0].keys.back().row, INT_MAX);
}

TEST(TrackTool, BadTextFilesEndTheCompileByName)
{
    std::filesystem::path dir = testTempDir();
    const char* expected[BAD_FAULTS] = {
        "quob-tracks: error opening file: <path>\n",
        "quob-tracks: <path>:1: no \"track\" line\n",
        "quob-tracks: <path>:2: unknown interpolation \"sq\"\n",
        "quob-tracks: <path>:1: ",
        "quob-tracks: error opening file: <path> (is a directory)\n",
    };
    // Cut in half inside "square".
    std::string good = "track a\n 0:00 1 square\n 1:00 2 lerp\n";
    expectToolRefusesBadFiles(std::string(QUOB_TRACKS_TOOL) + " compile <path> " + (dir / "sync").string(),
                              dir / "show.txt", good, expected);
    EXPECT_FALSE(std::filesystem::exists(dir / "sync_a.track")) << "nothing is written from a refused text";
}
