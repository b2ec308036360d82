/*
 * Follows a song from its text file to its note events: the parser's messages, the generator
 * tool's refusal of broken files, and the events that the build's own structure file yields. The
 * first tests pass short texts to musicParseStructure and musicSequence. The SongSequence tests
 * share one song and one event list, read and sequenced once before they run, and compare the
 * events with the hits and sections that the song lists. Hits and sections count in patterns and
 * events in rows, so the tests multiply by MUSIC_PATTERN_ROWS before they compare.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bad_files.h"
#include "instruments.h"
#include "sequence.h"
#include "structure.h"
#include "temp_dir.h"
#include "timing.h"

TEST(MusicStructure, RejectsMalformedFiles)
{
    // A valid song must parse first, or the refusals below would prove little. With 64 rows to a
    // pattern, pattern 7 begins at row 448, so end row 500 falls inside it.
    const std::string ok = "section a 0 3\nsection b 4 7\nend 500\n";
    SongStructure song;
    std::string error;
    ASSERT_TRUE(musicParseStructure(ok, "song.txt", &song, &error)) << error;
    EXPECT_EQ(song.sections.size(), 2u);
    EXPECT_EQ(song.endRow, 500);

    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"section a 1 3\nend 200\n", "song.txt:1: section a must start at pattern 0"},
        {"section a 0 3\nsection b 5 7\nend 500\n", "song.txt:2: section b must start at pattern 4"},
        {"section a 0 3\nsection b 4 2\nend 200\n", "song.txt:2: section b ends before it starts"},
        {"section a 0 3\nhit boom 2\nend 200\n", "song.txt:2: unknown hit kind boom"},
        {"section a 0 3\nhit drop 4\nend 200\n", "song.txt:3: hit drop at pattern 4 is outside the song"},
        {"section a 0 3\nend 100\n", "song.txt:2: the end row must fall in the last pattern, 3"},
        {"section a 0 3 # fine\nend 200 201\n", "song.txt:2: unexpected 201"},
        {"section a zero 3\n", "song.txt:1: expected: section <name> <first pattern> <last pattern>"},
        {"tempo 120\n", "song.txt:1: unknown keyword tempo"},
        {"# nothing\n", "song.txt:1: no sections"},
        {"section x 0 2147483647\nend 100\n", "song.txt:1: section x ends past the file's last pattern, 119"},
        {"section a 0 3\nend 0\n", "song.txt:2: the end row must be given, and above 0"},
        {"section a 0 3\nend -2147483648\n", "song.txt:2: the end row must be given, and above 0"},
        {"section a 0 3\n", "song.txt:1: the end row must be given, and above 0"},
        {"", "song.txt:1: no sections"},
    };
    for (const Case& c : cases) {
        // The same song and error objects serve each case, so the exact comparison of the message
        // also shows that nothing is left over from the case before.
        EXPECT_FALSE(musicParseStructure(c.text, "song.txt", &song, &error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}

TEST(MusicStructure, BadStructureFilesEndTheGeneratorByName)
{
    std::filesystem::path dir = testTempDir();
    // The messages stand in the order of the fault values, which index this table. A fault added
    // to the enum without a message here would leave a null pointer at its place.
    const char* expected[BAD_FAULTS] = {
        "quob_music: error opening file: <path>\n",
        "quob_music: <path>:1: no sections\n",
        "quob_music: <path>:1: expected: section <name> <first pattern> <last pattern>\n",
        "quob_music: <path>:1: ",
        "quob_music: error opening file: <path> (is a directory)\n",
    };
    // The structure text is a valid one, from which the faulty files are made: its end row 7648
    // lies in pattern 119, which begins at row 7616.
    expectToolRefusesBadFiles(std::string(QUOB_MUSIC_TOOL) + " <path> " + (dir / "song.mp3").string(),
                              dir / "structure.txt", "section intro 0 119\nend 7648\n", expected);
    // Checked once, after the faults have been tried: a refused structure must not leave a song
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "song.mp3"));
}

TEST(MusicStructure, UnknownSectionNameIsAnError)
{
    SongStructure song;
    std::string error;
    // The parser takes any section name, polka included. It is the sequencer that knows the
    // arrangements, so the error has to come from the second step.
    ASSERT_TRUE(musicParseStructure("section intro 0 1\nsection polka 2 3\nend 250\n", "song.txt", &song, &error))
        << error;
    std::vector<NoteEvent> events;
    EXPECT_FALSE(musicSequence(song, &events, &error));
    EXPECT_EQ(error, "no arrangement for a section named polka");
}

// The song as the build renders it: the structure file beside the sources.
class SongSequence : public ::testing::Test {
protected:
    // Sequencing needs the parsed song, and a failed ASSERT returns at once, so a file that does
    // not parse is never sequenced.
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(musicReadStructure(QUOB_MUSIC_STRUCTURE, &song, &error)) << error;
        ASSERT_TRUE(musicSequence(song, &events, &error)) << error;
    }

    // Events whose first row is in from <= row < to. The pointers lead into the shared events
    // vector and hold as long as it is not changed.
    static std::vector<const NoteEvent*> startingIn(int from, int to, std::set<int> instruments)
    {
        std::vector<const NoteEvent*> found;
        for (const NoteEvent& e : events)
            if (e.row >= from && e.row < to && instruments.count(e.instrument))
                found.push_back(&e);
        return found;
    }

    // Counts a note that began earlier and still holds, not just those that start here. For
    // pattern 2, rows 128 to 191, a note at row 120 with length 9 is in, while one with length 8
    // ends at row 128 and is out.
    static std::set<int> soundingIn(int pattern)
    {
        std::set<int> found;
        int from = pattern * MUSIC_PATTERN_ROWS, to = from + MUSIC_PATTERN_ROWS;
        for (const NoteEvent& e : events)
            if (e.row < to && e.row + e.length > from)
                found.insert(e.instrument);
        return found;
    }

    static SongStructure song;
    static std::vector<NoteEvent> events;
};

SongStructure SongSequence::song;
std::vector<NoteEvent> SongSequence::events;

TEST_F(SongSequence, EndsWhereTheShowEnds)
{
    EXPECT_EQ(song.endRow, 7648) << "the show stops at pattern 119.5";
    EXPECT_GE(song.sections.size(), 6u);
    for (const NoteEvent& e : events)
        ASSERT_LE(e.row + e.length, song.endRow) << musicInstruments[e.instrument].name << " at row " << e.row;
}

TEST_F(SongSequence, ImpactsAndCrashesAreExactlyTheListedHits)
{
    // Drops and ends call for an impact and a crash, a crash hit for the crash alone. Comparing
    // whole sets finds a missing hit as well as an extra one, but two events on the same row count
    // as one.
    std::set<int> impacts, crashes;
    for (const Hit& h : song.hits) {
        int row = h.pattern * MUSIC_PATTERN_ROWS;
        if (h.kind == MUSIC_HIT_DROP || h.kind == MUSIC_HIT_END)
            impacts.insert(row);
        if (h.kind == MUSIC_HIT_DROP || h.kind == MUSIC_HIT_END || h.kind == MUSIC_HIT_CRASH)
            crashes.insert(row);
    }
    std::set<int> playedImpacts, playedCrashes;
    for (const NoteEvent& e : events) {
        if (e.instrument == MUSIC_IMPACT)
            playedImpacts.insert(e.row);
        if (e.instrument == MUSIC_CRASH)
            playedCrashes.insert(e.row);
    }
    EXPECT_EQ(playedImpacts, impacts);
    EXPECT_EQ(playedCrashes, crashes);
}

TEST_F(SongSequence, FillsStopsAndTheEndAreWhereTheFileSays)
{
    for (const Hit& h : song.hits) {
        int row = h.pattern * MUSIC_PATTERN_ROWS;
        SCOPED_TRACE(std::string(musicHitNames[h.kind]) + " at pattern " + std::to_string(h.pattern));
        if (h.kind == MUSIC_HIT_FILL) {
            // Snare and tom notes are counted together, so either may make up the six.
            EXPECT_GE(startingIn(row + MUSIC_FILL_ROW, row + MUSIC_PATTERN_ROWS, {MUSIC_SNARE, MUSIC_TOM}).size(), 6u);
        }
        if (h.kind == MUSIC_HIT_STOP) {
            // Two checks make the silence: no note may hold across the stop row, though one may
            // end exactly on it, and none may start from there to the pattern's end.
            int stop = row + MUSIC_STOP_ROW;
            for (const NoteEvent& e : events)
                EXPECT_FALSE(e.row < stop && e.row + e.length > stop) << musicInstruments[e.instrument].name << " holds through the stop";
            for (const NoteEvent& e : events)
                EXPECT_FALSE(e.row >= stop && e.row < row + MUSIC_PATTERN_ROWS) << musicInstruments[e.instrument].name << " starts in the stop";
        }
        if (h.kind == MUSIC_HIT_END) {
            // Looking at the last event alone takes the list to be in row order.
            EXPECT_EQ(events.back().row, row) << "nothing starts after the final hit";
        }
    }
}

TEST_F(SongSequence, EverySectionChangesTheInstrumentation)
{
    // Starts at 1 because the first section has none before it. Sections follow each other without
    // gaps, so the pattern before a section's first is the last of its neighbour. The sets hold
    // instruments, so a change of notes alone does not count.
    for (size_t s = 1; s < song.sections.size(); s++) {
        const Section& section = song.sections[s];
        EXPECT_NE(soundingIn(section.first), soundingIn(section.first - 1)) << section.name << " sounds like the section before";
        EXPECT_FALSE(soundingIn(section.first).empty()) << section.name;
    }
}
