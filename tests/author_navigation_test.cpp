// Moving around the music while authoring: the loop, typed pattern numbers,
// frame steps, and the readout of where the music is.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>

#include "author/navigation.h"
#include "author/readout.h"
#include "author/rebuild_timer.h"
#include "common/winproc.h"
#include "music_tone.h"
#include "sync/data.h"
#include "sync/rows.h"
#include "sync/text_load.h"
#include "sync/track.h"

static void seek(HSTREAM s, double row)
{
    quobMusicSetRow(s, row - 0.001);
}

static void press(QuobNavigation* n, HSTREAM s, std::initializer_list<WPARAM> keys)
{
    for (WPARAM key : keys)
        quobNavigationKey(n, s, key);
}

TEST(AuthorNavigation, PlayingPastTheLoopsEndReturnsToItsStart)
{
    HSTREAM s = openTone();
    ASSERT_NE(s, 0u);
    QuobNavigation n;
    quobNavigationReset(&n);
    seek(s, 90.5);
    press(&n, s, {VK_HOME});
    seek(s, 80.5);
    press(&n, s, {VK_END});
    EXPECT_EQ(n.loopStart, 80) << "the ends in either order";
    EXPECT_EQ(n.loopEnd, 90);

    // The music plays on in real time (half a row is 20 ms): rows are checked
    // to within half a row where it plays.
    quobMusicPause(s, 0);
    seek(s, 60.4);
    press(&n, s, {VK_HOME});
    seek(s, 70.6);
    press(&n, s, {VK_END});  // set where the music plays
    ASSERT_TRUE(quobLoopActive(&n));
    EXPECT_EQ(n.loopStart, 60);
    EXPECT_EQ(n.loopEnd, 70);
    quobNavigationFrame(&n, s);
    EXPECT_NEAR(quobMusicRow(s), 60.001, 0.5);

    seek(s, 69.8);
    quobNavigationFrame(&n, s);
    seek(s, 73.3);  // a slow frame: the music played on past the end
    quobNavigationFrame(&n, s);
    EXPECT_NEAR(quobMusicRow(s), 60.001, 0.5);
    EXPECT_TRUE(quobMusicIsPlaying(s));

    seek(s, 69.8);  // Page Down out of the loop: it plays on from there
    quobNavigationFrame(&n, s);
    quobLastMessage = MSG{nullptr, WM_KEYDOWN, VK_NEXT, 0};
    quobTransportKeys();
    press(&n, s, {VK_NEXT});
    quobNavigationFrame(&n, s);
    EXPECT_NEAR(quobMusicRow(s), 85.001, 0.5);

    press(&n, s, {VK_DELETE});
    EXPECT_FALSE(quobLoopActive(&n));
    seek(s, 69.8);
    quobNavigationFrame(&n, s);
    seek(s, 70.3);
    quobNavigationFrame(&n, s);
    EXPECT_NEAR(quobMusicRow(s), 70.3, 0.5);
    quobMusicPause(s, 1);
}

TEST(AuthorNavigation, TypedPatternNumbersAndFrameSteps)
{
    HSTREAM s = openTone();
    ASSERT_NE(s, 0u);
    QuobNavigation n;
    quobNavigationReset(&n);
    struct Case {
        std::vector<WPARAM> keys;
        double row;  // afterwards, from 100.3 playing
        bool playing;
    } cases[] = {
        {{'3', '9', VK_BACK, VK_RETURN}, 192, true},
        {{VK_NUMPAD0 + 2, VK_RETURN}, 128, true},
        // A second number typed after a longer first one: nothing of the first.
        {{'0', '0', '1', VK_RETURN, '2', VK_RETURN}, 128, true},
        {{VK_RETURN}, 100.3, true},
        {{VK_RIGHT}, 100.5, false},
        {{VK_RIGHT, VK_RIGHT}, 101, false},
        {{VK_LEFT}, 100, false},
        {{VK_LEFT, VK_LEFT}, 99.5, false},
        {{VK_LEFT, VK_LEFT, VK_RIGHT}, 100, false},
        // The transport keys keep their meaning and are not taken here.
        {{VK_SPACE, VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN, VK_ESCAPE}, 100.3, true},
    };
    for (const Case& c : cases) {
        seek(s, 100.3);
        quobMusicPause(s, 0);
        for (WPARAM key : c.keys)
            EXPECT_EQ(quobNavigationKey(&n, s, key), key != VK_SPACE && key != VK_PRIOR && key != VK_NEXT &&
                                                         key != VK_UP && key != VK_DOWN && key != VK_ESCAPE)
                << key;
        EXPECT_NEAR(quobMusicRow(s), c.row, c.playing ? 0.5 : 0.002) << "keys from " << c.keys[0];
        EXPECT_EQ(quobMusicIsPlaying(s), c.playing) << "keys from " << c.keys[0];
        EXPECT_STREQ(n.typed, "");
    }
    quobMusicPause(s, 1);
}

// The show's end (here at row 200 of the tone) pauses the music on the last
// frame step before it, whether the music plays there or is moved past it.
TEST(AuthorNavigation, MusicStopsBeforeTheEnd)
{
    HSTREAM s = openTone();
    ASSERT_NE(s, 0u);
    QuobNavigation n;
    quobNavigationReset(&n);
    struct Case {
        double from;
        bool playing;
        std::vector<WPARAM> keys;
        double row;  // afterwards
        bool playingAfter;
    } cases[] = {
        {150, true, {}, 150, true},
        {198.6, true, {}, 199.5, false},
        {199.5, false, {VK_RIGHT}, 199.5, false},
        {190, false, {VK_NEXT}, 199.5, false},
        {199.5, false, {VK_LEFT}, 199, false},
    };
    for (const Case& c : cases) {
        seek(s, c.from);
        quobMusicPause(s, !c.playing);
        for (WPARAM key : c.keys) {
            quobLastMessage = MSG{nullptr, WM_KEYDOWN, key, 0};
            quobTransportKeys();
            quobNavigationKey(&n, s, key);
        }
        quobNavigationStopBefore(&n, s, 200);
        EXPECT_NEAR(quobMusicRow(s), c.row, c.playingAfter ? 0.5 : 0.002) << "from " << c.from;
        EXPECT_EQ(quobMusicIsPlaying(s), c.playingAfter) << "from " << c.from;
    }
    quobMusicPause(s, 1);
}

TEST(AuthorReadout, PatternRowsAndFrameClock)
{
    struct {
        double row;
        const char* text;
    } rows[] = {{802.5, "12:34.50"}, {0.001, "0:00.00"}, {63.999, "1:00.00"}, {7648, "119:32.00"}};
    for (const auto& r : rows)
        EXPECT_EQ(sync_format_fractional_row(r.row), r.text);

    QuobFrameClock c = {};
    for (uint32_t t : {1000u, 1100u, 1200u, 1300u, 1400u, 1500u})
        quobFrameClockTick(&c, t);
    EXPECT_DOUBLE_EQ(c.framesPerSecond, 10.0);
    EXPECT_DOUBLE_EQ(c.msPerFrame, 100.0);
    quobFrameClockTick(&c, 2300);  // one slow frame
    EXPECT_DOUBLE_EQ(c.framesPerSecond, 1.25);
    EXPECT_DOUBLE_EQ(c.msPerFrame, 800.0);

    // Live, the measured rate and the music's state; rendering headless, the
    // render's own rate.
    QuobNavigation n;
    quobNavigationReset(&n);
    QuobReadoutState live = {64, "paused", &c, 1, 0, &n, nullptr, 0};
    QuobReadoutState rendering = live;
    rendering.renderingFps = 25;
    EXPECT_EQ(quobReadoutLines(live)[0], "1:00.00  row 64.00  2.56 s  paused");
    EXPECT_EQ(quobReadoutLines(live)[1], "1.2 fps  800.0 ms/frame  scene 1  overlay 0");
    EXPECT_EQ(quobReadoutLines(rendering)[0], "1:00.00  row 64.00  2.56 s  rendering");
    EXPECT_EQ(quobReadoutLines(rendering)[1], "25.0 fps  40.0 ms/frame  scene 1  overlay 0");
}

// The frame after a shader rebuild is named when it takes over a second and
// more than five times the frames before it.
TEST(AuthorRebuildTimer, NamesOnlyAFrameThatCrawls)
{
    const std::string note = "the first frame after rebuilding shader dstrukt, dust took ";
    struct {
        double usualMs;
        uint32_t tookMs;
        std::string said;
    } cases[] = {
        {40, 61200, note + "61.2 s (frames took 40 ms before)"},
        {40, 1000, ""},
        {400, 2000, ""},
        {400, 2001, note + "2.0 s (frames took 400 ms before)"},
        {0, 1500, note + "1.5 s (frames took 0 ms before)"},
    };
    for (const auto& c : cases) {
        QuobRebuildTimer t = {};
        EXPECT_EQ(quobRebuildTimerCheck(&t, 5000), "") << "nothing timed";
        quobRebuildTimerStart(&t, "dstrukt, dust", c.usualMs, 4294967000u);  // across the clock's wrap
        EXPECT_EQ(quobRebuildTimerCheck(&t, 4294967000u + c.tookMs), c.said);
        EXPECT_EQ(quobRebuildTimerCheck(&t, 4294967000u + 2 * c.tookMs), "") << "said once";
    }
}

// Every track of the show's own choreography appears once, with the value
// quobTrackValue gives at the fractional row.
TEST(AuthorReadout, ShowsEveryTracksValueAtTheRow)
{
    SyncDevice* d = sync_device_new("no/such/folder/sync");
    DemoTracks tracks;
    testing::internal::CaptureStderr();  // notes of the missing track files
    quobBindTracks(d, &tracks);
    testing::internal::GetCapturedStderr();
    std::string error;
    std::vector<std::string> unknown;
    ASSERT_EQ(sync_load_text(d, QUOB_TEST_CHOREOGRAPHY, &error, &unknown), 0) << error;
    EXPECT_TRUE(unknown.empty());
    QuobNavigation n;
    quobNavigationReset(&n);
    QuobFrameClock clock = {};
    for (double row : {75.37, 522.5, 1000.25, 1535.9}) {
        QuobReadoutState state = {row, "paused", &clock, 3, 5, &n, d, 0};
        std::vector<std::string> lines = quobReadoutLines(state);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0].rfind(sync_format_fractional_row(row) + "  row ", 0), 0u) << lines[0];
        EXPECT_NE(lines[1].find("scene 3  overlay 5"), std::string::npos) << lines[1];
        std::map<std::string, float> shown;
        std::regex cell(R"(([a-z.]+) +(-?[0-9]+\.[0-9]{3}))");
        for (size_t i = 3; i < lines.size(); i++)
            for (std::sregex_iterator m(lines[i].begin(), lines[i].end(), cell), end; m != end; ++m)
                EXPECT_TRUE(shown.emplace((*m)[1], std::stof((*m)[2])).second) << (*m)[1] << " twice";
        ASSERT_EQ(shown.size(), 31u);
        for (int i = 0; i < d->trackCount; i++) {
            const SyncTrack* t = d->trackList[i];
            ASSERT_EQ(shown.count(t->name), 1u) << t->name;
            EXPECT_NEAR(shown[t->name], quobTrackValue(t, row), 0.0005) << t->name << " at row " << row;
        }
    }
    sync_device_free(d);
}
