// The choreography's text watched while the show runs: edits take effect at
// the next look, broken ones keep the last good tracks and say where.
#include <cstdlib>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "author/sources.h"
#include "sync/data.h"
#include "sync/track.h"
#include "temp_dir.h"

// A device holding tracks "a" and "b", without keys.
static SyncDevice* twoTracks()
{
    SyncDevice* d = sync_device_new("unused");
    sync_add_track(d, "a");
    sync_add_track(d, "b");
    return d;
}

static std::string polledStderr(QuobSources* s, int* applied)
{
    testing::internal::CaptureStderr();
    *applied = quobSourcesPoll(s);
    return testing::internal::GetCapturedStderr();
}

TEST(AuthorTracks, AnEditChangesTheValueAtARowWithinASecond)
{
    std::filesystem::path text = testTempDir() / "choreography.txt";
    writeFile(text, "track a\n 0 1 lerp\n 100 3\n");
    SyncDevice* d = twoTracks();
    QuobSources s;
    quobSourcesWatch(&s, text.parent_path().string(), d, nullptr, 0);
    int applied;
    polledStderr(&s, &applied);
    ASSERT_EQ(applied, 1);
    ASSERT_EQ(quobTrackValue(d->trackList[0], 50.0), 2.0f);

    auto edited = std::chrono::steady_clock::now();
    writeFile(text, "track a\n 0 5\n");
    auto waited = std::chrono::steady_clock::duration::zero();
    while (quobTrackValue(d->trackList[0], 50.0) == 2.0f && waited < std::chrono::seconds(1)) {
        polledStderr(&s, &applied);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        waited = std::chrono::steady_clock::now() - edited;
    }
    EXPECT_EQ(quobTrackValue(d->trackList[0], 50.0), 5.0f);
    EXPECT_LT(waited, std::chrono::seconds(1));
    sync_device_free(d);
}

// Each step rewrites (or removes) the text and looks once; every text has a
// length of its own, so a change shows even within one tick of the file clock.
TEST(AuthorTracks, BrokenEditsKeepTheLastGoodTracksAndSayWhere)
{
    std::filesystem::path text = testTempDir() / "choreography.txt";
    const std::string path = text.string();
    // The note on a name nothing reads stands with the tracks it belongs to.
    const std::string typo = path + ":3: track \"typo\" is read by nothing in the show";
    static const char fifo[] = "(a FIFO)";
    struct Step {
        const char* text;  // null: the file is removed; fifo: a FIFO without a writer
        float a, b;        // at row 50 afterwards
        std::vector<std::string> problems;
    } steps[] = {
        {"track a\n 0 1 lerp\n 100 3\ntrack b\n 0 7\n", 2, 7, {}},
        {"track a\n 0 5\n 10 x\n", 2, 7, {path + ":3: bad value \"x\""}},
        {"track a\n 0 5\ntrack typo\n 0 1\n", 5, 0, {typo}},
        {fifo, 5, 0, {"error opening file: " + path + " (not a regular file)", typo}},
        {nullptr, 5, 0, {"error opening file: " + path, typo}},
        {"track a\n 0 1\ntrack a\n", 5, 0, {path + ":3: track \"a\" is already defined on line 1", typo}},
        {"track b\n 0:01 -1 hold\n", 0, -1, {}},
    };
    SyncDevice* d = twoTracks();
    QuobSources s;
    writeFile(text, "track a\n 0 9\n");
    quobSourcesWatch(&s, text.parent_path().string(), d, nullptr, 0);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text ? step.text : "(removed)");
        std::filesystem::remove(text);
        if (step.text == fifo)
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        else if (step.text)
            writeFile(text, step.text);
        int applied;
        std::string said = polledStderr(&s, &applied);
        EXPECT_EQ(quobTrackValue(d->trackList[0], 50.0), step.a);
        EXPECT_EQ(quobTrackValue(d->trackList[1], 50.0), step.b);
        EXPECT_EQ(quobSourcesProblems(&s), step.problems);
        if (!step.problems.empty()) {
            EXPECT_NE(said.find("QUOB author: " + step.problems[0] + "\n"), std::string::npos) << said;
        }
        EXPECT_EQ(polledStderr(&s, &applied), "") << "a standing problem is said once";
        EXPECT_EQ(applied, 0);
    }
    sync_device_free(d);
}

// A misspelled name leaves the real track without keys: the note says where
// the name stands and which name was likely meant.
TEST(AuthorTracks, AnUnknownNameIsNotedWithItsLineAndTheNearestName)
{
    std::filesystem::path text = testTempDir() / "choreography.txt";
    const std::string path = text.string();
    writeFile(text, "# the camera\ntrack cam.dst\n 0 1\n\ntrack Glow.Mult\ntrack words\ntrack typo\ntrack w\n"
                    "pulse cam.dst 0..64 1 2 X...\npulse glow.mul 0..64 1 2 X...\n");
    SyncDevice* d = sync_device_new("unused");
    for (const char* name : {"cam.dist", "glow.mult", "word"})
        sync_add_track(d, name);
    QuobSources s;
    quobSourcesWatch(&s, text.parent_path().string(), d, nullptr, 0);
    int applied;
    std::string said = polledStderr(&s, &applied);
    const std::string nothing = "\" is read by nothing in the show";
    std::vector<std::string> notes = {
        path + ":2: track \"cam.dst" + nothing + "; did you mean \"cam.dist\"?",
        path + ":5: track \"Glow.Mult" + nothing + "; did you mean \"glow.mult\"?",
        path + ":6: track \"words" + nothing + "; did you mean \"word\"?",
        path + ":7: track \"typo" + nothing,
        path + ":8: track \"w" + nothing,
        path + ":10: track \"glow.mul" + nothing + "; did you mean \"glow.mult\"?",
    };
    EXPECT_EQ(quobSourcesProblems(&s), notes);
    for (const std::string& note : notes)
        EXPECT_NE(said.find("QUOB author: " + note + "\n"), std::string::npos) << said;
    sync_device_free(d);
}

TEST(AuthorTracks, AFolderWithoutTheTextLeavesTheTracksAlone)
{
    std::filesystem::path dir = testTempDir();
    SyncDevice* d = twoTracks();
    TrackKey key = {0, 4.0f, SYNC_HOLD};
    sync_set_keys(d->trackList[0], &key, 1);
    QuobSources s;
    quobSourcesWatch(&s, dir.string(), d, nullptr, 0);
    int applied;
    EXPECT_EQ(polledStderr(&s, &applied), "");
    EXPECT_EQ(applied, 0);
    EXPECT_TRUE(quobSourcesProblems(&s).empty());
    EXPECT_EQ(quobTrackValue(d->trackList[0], 50.0), 4.0f);
    sync_device_free(d);
}

// Linked to the editor, a save there must not apply its keys a second time:
// the text waits. When the link ends the tracks go back to the saved text,
// changed or not: the editor's last keys may never have been saved.
TEST(AuthorTracks, TheTextWaitsWhileTheEditorIsFollowedAndIsReadAgainWhenTheLinkEnds)
{
    std::filesystem::path text = testTempDir() / "choreography.txt";
    writeFile(text, "track a\n 0 1\n");
    SyncDevice* d = twoTracks();
    QuobSources s;
    quobSourcesWatch(&s, text.parent_path().string(), d, nullptr, 0);
    int applied;
    polledStderr(&s, &applied);
    testing::internal::CaptureStderr();
    quobSourcesFollowEditor(&s, 1);
    quobSourcesFollowEditor(&s, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "QUOB author: choreography.txt follows the editor while linked\n");

    TrackKey fromEditor = {0, 7.0f, SYNC_HOLD};
    sync_set_keys(d->trackList[0], &fromEditor, 1);
    writeFile(text, "track a\n 0 22\n");
    EXPECT_EQ(polledStderr(&s, &applied), "");
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(quobTrackValue(d->trackList[0], 5.0), 7.0f);

    testing::internal::CaptureStderr();
    quobSourcesFollowEditor(&s, 0);
    std::string said = testing::internal::GetCapturedStderr();
    said += polledStderr(&s, &applied);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(quobTrackValue(d->trackList[0], 5.0), 22.0f);
    EXPECT_EQ(said, "QUOB author: the link to the editor ended: the tracks go back to the saved choreography.txt\n"
                    "QUOB author: tracks read from " + text.string() + "\n");
    quobSourcesFollowEditor(&s, 1);
    sync_set_keys(d->trackList[0], &fromEditor, 1);  // unsaved in an editor that then crashed
    quobSourcesFollowEditor(&s, 0);
    polledStderr(&s, &applied);
    EXPECT_EQ(applied, 1) << "an unchanged text is read again too";
    EXPECT_EQ(quobTrackValue(d->trackList[0], 5.0), 22.0f);
    EXPECT_EQ(polledStderr(&s, &applied), "");
    EXPECT_EQ(applied, 0) << "once";
    sync_device_free(d);
}

// Polls until a poll takes a reading's tracks (or ten seconds pass): what the
// polls said.
static std::string pollUntilTaken(QuobSources* s)
{
    std::string said;
    int applied = 0;
    for (int i = 0; i < 10000 && !applied; i++) {
        said += polledStderr(s, &applied);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return said;
}

// The interactive show reads the text on a thread of its own: the poll that
// begins a reading does not wait for it, a later one takes its tracks. A text
// changed while it is read is read again after it; a reading under way when
// the editor links is let go.
TEST(AuthorTracks, BesideTheFramesTheTracksComeAtALaterPoll)
{
    std::filesystem::path text = testTempDir() / "choreography.txt";
    const std::string read = "QUOB author: tracks read from " + text.string() + "\n";
    writeFile(text, "track a\n 0 1\n");
    SyncDevice* d = twoTracks();
    QuobSources s;
    s.readBeside = 1;
    quobSourcesWatch(&s, text.parent_path().string(), d, nullptr, 0);
    int applied;
    EXPECT_EQ(polledStderr(&s, &applied), "");
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(quobTrackValue(d->trackList[0], 50.0), 0.0f) << "the poll that began the reading took it";
    EXPECT_EQ(pollUntilTaken(&s), read);
    EXPECT_EQ(quobTrackValue(d->trackList[0], 50.0), 1.0f);

    std::shared_ptr<QuobTextReading> slow = std::make_shared<QuobTextReading>();  // still under way
    s.reading = slow;
    writeFile(text, "track a\n 0 3.0\n");
    EXPECT_EQ(polledStderr(&s, &applied), "");
    EXPECT_EQ(s.reading, slow) << "one reading at a time";
    TrackKey* keys = (TrackKey*)malloc(sizeof(TrackKey));
    keys[0] = TrackKey{0, 2.0f, SYNC_HOLD};
    slow->tracks = {keys, nullptr};  // the second track's keys stay
    slow->counts = {1, 0};
    slow->done = true;
    EXPECT_EQ(polledStderr(&s, &applied), read);
    EXPECT_EQ(quobTrackValue(d->trackList[0], 50.0), 2.0f);
    EXPECT_EQ(pollUntilTaken(&s), read) << "the text that changed meanwhile";
    EXPECT_EQ(quobTrackValue(d->trackList[0], 50.0), 3.0f);

    writeFile(text, "track a\n 0 4\n 1 5\n");
    polledStderr(&s, &applied);
    std::shared_ptr<QuobTextReading> reading = s.reading;
    ASSERT_TRUE(reading);
    testing::internal::CaptureStderr();
    quobSourcesFollowEditor(&s, 1);
    testing::internal::GetCapturedStderr();
    TrackKey fromEditor = {0, 7.0f, SYNC_HOLD};
    sync_set_keys(d->trackList[0], &fromEditor, 1);
    while (!reading->done)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(polledStderr(&s, &applied), "");
    EXPECT_EQ(quobTrackValue(d->trackList[0], 50.0), 7.0f) << "the editor's keys stay";
    sync_device_free(d);
}
