#include <gtest/gtest.h>

#include "track_text.h"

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
    std::vector<TextTrack> tracks;
    std::string error;
    ASSERT_TRUE(trackTextParse(text, &tracks, &error)) << error;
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
        {"track a\n 5 1\n 5 2\n", "3: row 5 does not follow row 5"},
        {"track a\n 1:64 1\n", "2: bad row \"1:64\""},
        {"track a\n 1 x\n", "2: bad value \"x\""},
        {"track a\n 1 1 wobble\n", "2: unknown interpolation \"wobble\""},
        {"track\n", "1: \"track\" takes one name"},
    };
    for (const Case& c : cases) {
        std::vector<TextTrack> tracks;
        std::string error;
        EXPECT_FALSE(trackTextParse(c.text, &tracks, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(TrackText, RoundTripsThroughFilesAndText)
{
    std::vector<TextTrack> tracks;
    std::string error;
    ASSERT_TRUE(trackTextParse("track a\n 0 0.1 lerp\n 1:05 -2.75 ease\n 3000 1e-7 square\n 3001 5\n"
                               "track b.c\n",
                               &tracks, &error));
    std::vector<TextTrack> fromFiles;
    for (const TextTrack& t : tracks) {
        TextTrack back{t.name, {}};
        ASSERT_TRUE(trackFileRead(trackFileBytes(t), &back, &error)) << error;
        fromFiles.push_back(back);
    }
    std::string text = trackTextFormat(fromFiles);
    std::vector<TextTrack> again;
    ASSERT_TRUE(trackTextParse(text, &again, &error)) << error;
    ASSERT_EQ(again.size(), 2u);
    for (size_t i = 0; i < tracks.size(); i++)
        EXPECT_EQ(trackFileBytes(again[i]), trackFileBytes(tracks[i])) << text;
    EXPECT_EQ(trackFileBytes(tracks[1]), std::string(4, '\0'));
    EXPECT_EQ(trackFileBytes(tracks[0]).size(), 4u + 9u * 4u);
}
