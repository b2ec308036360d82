/*
 * Tests the text form of the sync tracks, its cues and the command line tool that compiles,
 * expands and dumps them. The parser tests call the sync functions directly: text becomes keyed
 * tracks, cues are worked into those keys, and values, bytes or exact error messages are compared.
 * The tool tests run the program through the shell, check its exit status and stderr, and look at
 * the files it left. They work in a folder named after the test and emptied at its start.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <random>

#include "bad_files.h"
#include "sync/cues.h"
#include "sync/rows.h"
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
    // Rows written with a colon count 64 rows to a pattern, so 2:32 is 2 * 64 + 32 = 160; the
    // plain 200 after it is a row number as it stands.
    EXPECT_EQ(tracks[0].keys[1].row, 160);
    EXPECT_EQ(tracks[0].keys[1].value, 1.5f);
    EXPECT_EQ(tracks[0].keys[1].interpolation, SYNC_EASE);
    EXPECT_EQ(tracks[0].keys[2].interpolation, SYNC_SQUARE);
    EXPECT_EQ(tracks[0].keys[3].row, 256);
    // A key without a word for its interpolation holds its value until the next key.
    EXPECT_EQ(tracks[0].keys[3].interpolation, SYNC_HOLD);
    // smooth is read as another word for ease.
    EXPECT_EQ(tracks[1].keys[0].interpolation, SYNC_EASE);
}

TEST(TrackText, ErrorsNameTheLine)
{
    // Lines count from 1. The row limits are those of int: pattern 33554432 times 64 is
    // 2147483648, one past the highest, and the row of twenty nines does not even fit 64 bits, so
    // it has to be caught while it is read. 1e39 is beyond a float, whose largest value is about
    // 3.4e38.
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

// The parser says what every line is, so that the editor's document is built
// from the same reading as the show's tracks; without cues a cue line is a
// key it refuses.
TEST(TrackText, SaysWhatEachLineIs)
{
    // Holds a comment, blank lines, keys, a cue between two blocks and a last line with no
    // newline, so that each of the four kinds turns up.
    std::string text = "# lights\n\ntrack a\n  0 1  # one\npulse a 0..64 1 8 X...\n  \t\ntrack b\n  1:00 2 lerp";
    std::vector<std::string_view> lines = sync_text_lines(text);
    SyncTextRead read;
    std::string error;
    ASSERT_TRUE(sync_read_lines(lines, "kinds.txt", true, &read, &error)) << error;
    std::vector<unsigned char> kinds = {SYNC_LINE_NONE, SYNC_LINE_NONE, SYNC_LINE_TRACK, SYNC_LINE_KEY,
                                        SYNC_LINE_CUE,  SYNC_LINE_NONE, SYNC_LINE_TRACK, SYNC_LINE_KEY};
    // There is one kind for each line, blank and comment lines included, so kinds[i] tells of line
    // i + 1.
    EXPECT_EQ(read.kinds, kinds);
    ASSERT_EQ(read.tracks.size(), 2u);
    EXPECT_EQ(read.tracks[0].keys.size(), 1u) << "the cue's keys are not the block's";
    EXPECT_EQ(read.tracks[1].keys[0].row, 64);
    ASSERT_EQ(read.cues.size(), 1u);
    EXPECT_EQ(read.cues[0].line, 5);
    // A cue is only split into words at this stage, its range and rhythm still as written.
    EXPECT_EQ(read.cues[0].words, (std::vector<std::string>{"pulse", "a", "0..64", "1", "8", "X..."}));

    SyncTextRead plain;
    EXPECT_FALSE(sync_read_lines(lines, "kinds.txt", false, &plain, &error));
    EXPECT_EQ(error, "kinds.txt:5: bad row \"pulse\"");
}

// The tools' rows may fall between two: "72:04.5" is one of the forms, and
// the first ".." divides a range even after a decimal point. The tracks' text
// keys whole rows only.
TEST(RowText, FractionalRowsAndRanges)
{
    // 72:04.5 is 72 * 64 + 4.5 = 4612.5. Unlike in a track's text, the part after the colon may
    // pass 63: 1:70 is 64 + 70 = 134.
    struct {
        const char* word;
        double row;
    } good[] = {{"72:04.5", 4612.5}, {"4612.5", 4612.5}, {"119:32", 7648}, {"-3", -3}, {"1:70", 134}};
    for (const auto& c : good) {
        double row = -1;
        std::string why;
        EXPECT_TRUE(sync_parse_fractional_row(c.word, &row, &why)) << c.word << ": " << why;
        EXPECT_EQ(row, c.row) << c.word;
    }
    for (const char* word : {"", ":5", "5:", "1:x", "5 ", "nan", "1:inf", "1e400"}) {
        double row;
        std::string why;
        EXPECT_FALSE(sync_parse_fractional_row(word, &row, &why)) << word;
        EXPECT_EQ(why, std::string("bad row \"") + word + "\"");
    }
    int whole;
    std::string why, from, to;
    EXPECT_FALSE(sync_parse_row("72:04.5", &whole, &why));
    EXPECT_EQ(why, "bad row \"72:04.5\"");

    // The split falls at the first two dots side by side, so the single ones in 1.5 and 2:00.5
    // stay in the numbers.
    ASSERT_TRUE(sync_split_range("1.5..2:00.5", &from, &to));
    EXPECT_EQ(from + " " + to, "1.5 2:00.5");
    EXPECT_FALSE(sync_split_range("1.5", &from, &to));

    // The readout's hundredths read back as the row they show.
    for (double row : {0.0, 63.999, 802.504, 7648.0}) {
        double back = -1;
        EXPECT_TRUE(sync_parse_fractional_row(sync_format_fractional_row(row), &back, &why));
        // Rounding to hundredths moves a row by half of one at most; 63.999 rounds up to 64, the
        // start of the next pattern.
        EXPECT_NEAR(back, row, 0.005) << sync_format_fractional_row(row);
    }
}

TEST(TrackText, RoundTripsThroughFilesAndText)
{
    std::vector<SyncTextTrack> tracks;
    std::string error;
    // The keys sit on the edges of the format: the lowest row, the highest (33554431 * 64 + 63 =
    // 2147483647), values such as 0.1 that no float holds exactly, a negative zero, and a second
    // track with no keys.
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
    // Bytes are compared rather than values, since -0 and 0 are equal as floats but not as bytes.
    for (size_t i = 0; i < tracks.size(); i++)
        EXPECT_EQ(sync_track_bytes(again[i]), sync_track_bytes(tracks[i])) << text;
    EXPECT_EQ(sync_track_bytes(tracks[1]), std::string(4, '\0'));
    // The count takes 4 bytes and each key 9, so 6 keys make 4 + 54 = 58.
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
    // The good text is 36 characters long, so its first half is 18 and ends after "sq", the word
    // the third message quotes. <path> stands for the text file both in the command and in the
    // messages.
    expectToolRefusesBadFiles(std::string(QUOB_TRACKS_TOOL) + " compile <path> " + (dir / "sync").string(),
                              dir / "show.txt", good, expected);
    EXPECT_FALSE(std::filesystem::exists(dir / "sync_a.track")) << "nothing is written from a refused text";
}

static std::string trackTool(const std::string& arguments)
{
    return std::string(QUOB_TRACKS_TOOL) + " " + arguments;
}

// The tool under a limit of 1 block on the size of the files it writes, which
// stands for a full disk and needs no privilege: with SIGXFSZ ignored, a write
// past it fails with EFBIG.
static std::string trackToolOnFullDisk(const std::string& arguments)
{
    // An ignored signal stays ignored across exec, which lets the tool see the failed write
    // instead of being killed. exec also puts the tool in the shell's place, so the exit status is
    // its own. The arguments go inside double quotes and must hold none themselves.
    return "sh -c \"trap '' XFSZ; ulimit -f 1; exec " + trackTool(arguments) + "\"";
}

// A command line run by the shell: its exit status, and what it said on
// stderr in *message.
static int runCommand(const std::string& command, const std::filesystem::path& dir, std::string* message)
{
    // The file lies in the test's folder and is removed before the folder is looked at. Paths go
    // into the command unquoted, so dir must be free of spaces and other characters the shell acts
    // on.
    std::filesystem::path errors = dir / "stderr.txt";
    int status = std::system((command + " 2>" + errors.string()).c_str());
    *message = readBytes(errors);
    std::filesystem::remove(errors);
    return commandExitCode(status);
}

// A .part file at any depth counts as a leftover: the tests want none after a success or a
// failure.
static std::vector<std::string> partFiles(const std::filesystem::path& dir)
{
    std::vector<std::string> parts;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.path().extension() == ".part")
            parts.push_back(e.path().string());
    return parts;
}

TEST(TrackTool, CompileAndExpandReplaceFilesOnlyOnceAllAreWritten)
{
    std::filesystem::path dir = runTestDir();
    std::string d = dir.string() + "/";
    // Track b gets 200 keys, which compile to 4 + 200 * 9 = 1804 bytes and pass the limit of one
    // block, be it 512 or 1024 bytes, while track a's 13 bytes fit. So the failure comes at the
    // second file, after the first went well.
    std::string big = "track a\n 0 1\ntrack b\n";
    for (int row = 0; row < 200; row++)
        big += " " + std::to_string(row) + " 1\n";
    writeFile(dir / "small.txt", "track a\n 0 1 lerp\ntrack b\n 1:00 2\n");
    writeFile(dir / "big.txt", big);
    writeFile(dir / "with_c.txt", "track a\n 0 1\ntrack c\n");
    const char* old[] = {"sync_a.track", "sync_b.track", "expanded.txt"};
    for (const char* name : old)
        writeFile(dir / name, std::string("old ") + name);
    // A folder under the name of an output cannot be replaced by a file, not even by root.
    std::filesystem::create_directory(dir / "sync_c.track");

    struct Case {
        std::string command, message;
    } cases[] = {
        {trackToolOnFullDisk("compile " + d + "big.txt " + d + "sync"),
         "cannot write " + d + "sync_b.track: File too large"},
        {trackTool("compile " + d + "with_c.txt " + d + "sync"), "cannot write " + d + "sync_c.track: Is a directory"},
        {trackTool("compile " + d + "small.txt " + d + "missing/sync"),
         "cannot write " + d + "missing/sync_a.track: No such file or directory"},
        {trackToolOnFullDisk("expand " + d + "big.txt " + d + "expanded.txt"),
         "cannot write " + d + "expanded.txt: File too large"},
        {trackTool("expand " + d + "small.txt " + d + "sync_c.track"),
         "cannot write " + d + "sync_c.track: Is a directory"},
    };
    // The two compile cases that fail after track a are the telling ones: its new file could
    // already be in place, yet sync_a.track has to keep its old contents.
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(runCommand(c.command, dir, &message), 1) << c.command;
        EXPECT_EQ(message, "quob-tracks: " + c.message + "\n");
        for (const char* name : old)
            EXPECT_TRUE(readBytes(dir / name) == std::string("old ") + name) << name << " after " << c.command;
        EXPECT_EQ(partFiles(dir), std::vector<std::string>{}) << c.command;
    }

    std::string message;
    EXPECT_EQ(runCommand(trackTool("compile " + d + "small.txt " + d + "sync"), dir, &message), 0) << message;
    EXPECT_EQ(runCommand(trackTool("expand " + d + "small.txt " + d + "expanded.txt"), dir, &message), 0) << message;
    EXPECT_EQ(readBytes(dir / "sync_b.track"), sync_track_bytes({"b", {{64, 2, SYNC_HOLD}}}));
    EXPECT_EQ(readBytes(dir / "expanded.txt").substr(0, 32), "# Made by quob-tracks expand fro");
    EXPECT_EQ(partFiles(dir), std::vector<std::string>{});

    // A link stays a link, the file it points to replaced; a FIFO (as
    // /dev/stdout can be) is written straight, not replaced by a file.
    std::filesystem::create_symlink(dir / "expanded.txt", dir / "link.txt");
    // Old contents are put back so that a run which left the target alone would show.
    writeFile(dir / "expanded.txt", "old");
    EXPECT_EQ(runCommand(trackTool("expand " + d + "small.txt " + d + "link.txt"), dir, &message), 0) << message;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_EQ(readBytes(dir / "expanded.txt").substr(0, 32), "# Made by quob-tracks expand fro");
    // The link names its target relative to its own folder, and the target is not there yet: the
    // tool has to make not-yet.txt in dir, wherever it is run from.
    std::filesystem::create_symlink("not-yet.txt", dir / "dangling.txt");
    EXPECT_EQ(runCommand(trackTool("expand " + d + "small.txt " + d + "dangling.txt"), dir, &message), 0) << message;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling.txt"));
    EXPECT_EQ(readBytes(dir / "not-yet.txt").substr(0, 32), "# Made by quob-tracks expand fro");
    ASSERT_EQ(mkfifo((d + "fifo").c_str(), 0600), 0);
    // Opening a FIFO to write waits for a reader, so the tool runs in the background while cat
    // reads to the end. wait $! then makes the tool's exit status that of the shell, and the
    // single quotes keep $! from the outer shell, which would fill it in too early.
    std::string throughFifo = "sh -c '" + trackTool("expand " + d + "small.txt " + d + "fifo") + " & cat " + d +
                              "fifo >" + d + "read.txt; wait $!'";
    EXPECT_EQ(runCommand(throughFifo, dir, &message), 0) << message;
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo"));
    EXPECT_EQ(readBytes(dir / "read.txt"), readBytes(dir / "expanded.txt"));
    EXPECT_EQ(partFiles(dir), std::vector<std::string>{});
    std::filesystem::remove_all(dir);
}

TEST(TrackTool, DumpNamesAFolderItCannotReadAndAFailedOutput)
{
    std::filesystem::path dir = runTestDir();
    std::string d = dir.string() + "/";
    writeFile(dir / "show.txt", "track a\n 0 1\n");
    std::string message;
    ASSERT_EQ(runCommand(trackTool("compile " + d + "show.txt " + d + "sync"), dir, &message), 0) << message;
    // The part of the prefix before the last slash is the folder to read: absent in the first
    // case, a plain file in the second. /dev/full refuses each write with ENOSPC, and with
    // buffered output that may show only when the buffer is flushed.
    struct Case {
        std::string arguments, message;
    } cases[] = {
        {"dump " + d + "missing/sync", "cannot read the folder " + d + "missing: No such file or directory"},
        {"dump " + d + "show.txt/sync", "cannot read the folder " + d + "show.txt: Not a directory"},
        {"dump " + d + "sync >/dev/full", "cannot write to the standard output: No space left on device"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runCommand(trackTool(c.arguments), dir, &message), 1) << c.arguments;
        EXPECT_EQ(message, "quob-tracks: " + c.message + "\n");
    }
    std::filesystem::remove_all(dir);
}

TEST(TrackText, WritesTheShortestValueThatReadsBack)
{
    // 0.7f is really about 0.69999999, but 0.7 reads back as the same float. One third needs eight
    // digits: 0.3333333 would read as the float next to it.
    std::vector<SyncTextTrack> tracks = {{"a", {{0, 0.7f, SYNC_LERP}, {64, 1.0f / 3.0f, SYNC_HOLD}}}};
    EXPECT_EQ(sync_format_text(tracks), "track a\n    0:00\t0.7\tlerp\n    1:00\t0.33333334\thold\n\n");
}

// Returns the tracks with the cues worked into plain keys. ASSERT_TRUE cannot be used in a
// function that returns a value, so after a failure the test goes on with whatever tracks came
// out.
static std::vector<SyncTextTrack> expandCues(const std::string& text)
{
    std::vector<SyncTextTrack> tracks;
    std::string error;
    EXPECT_TRUE(sync_parse_cued_text(text, "cues", &tracks, &error)) << error;
    return tracks;
}

TEST(TrackCues, PulsesRideOnTheTracksOwnCurve)
{
    // A ramp from 0 to 64 over rows 0-64 (its value is the row), flat 2 after;
    // full hits on the first three beats of each pattern, a half hit on the last.
    std::vector<SyncTextTrack> tracks = expandCues("track g\n 0 0 lerp\n 1:00 64 hold\n 2:00 2\n"
                                               "pulse g 0:00..2:00 10 4 X...X...X...x...\n");
    ASSERT_EQ(tracks.size(), 1u);
    const SyncTextTrack& g = tracks[0];
    // Sixteen steps to a pattern are 4 rows each, so this rhythm hits every 16 rows. A hit adds 10
    // and fades in a straight line over 4 rows: at 18 the ramp gives 18 and half the pulse 5,
    // together 23. The small x adds 5, so row 48 reads 53. The range's end is not part of it: row
    // 128 is the plain 2, without a new hit.
    struct Case {
        double row;
        float value;
    } cases[] = {
        {0, 10},   {2, 7},   {4, 4},   {10, 10}, {15, 15},   {16, 26},  {18, 23}, {20, 20}, {48, 53},
        {63, 63},  {64, 74}, {66, 69}, {68, 64}, {96, 74},   {98, 69},  {112, 69}, {114, 66.5f},
        {116, 64}, {127, 64}, {128, 2}, {500, 2},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(sync_text_value(g, c.row), c.value, 1e-4) << "row " << c.row;
    for (const TrackKey& k : g.keys)
        EXPECT_LE(k.row, 128) << "keys stay within the cue and the track's own keys";

    // A cue ending within the ramp hands back to the ramp as it was.
    std::vector<SyncTextTrack> cut = expandCues("track g\n 0 0 lerp\n 1:00 64 hold\npulse g 0:00..0:40 10 4 ..X.\n");
    // Four steps are 16 rows each, so the one hit is at 32 and over by 36. The cue ends at 40 in
    // the middle of the lerp, and later rows must still read as their own number, as if the ramp
    // had not been cut.
    for (double row : {40.0, 50.0, 63.0})
        EXPECT_NEAR(sync_text_value(cut[0], row), row, 1e-4) << "row " << row;
}

// A long show's cues: in order, overlapping, on tracks with keys, a track they
// make and the scroller. Applied all at once they give what they give applied
// one at a time, each to the printed result of the ones before.
TEST(TrackCues, ManyCuesExpandAsTheyDoOneAtATime)
{
    // The seed is fixed, so a build tests the same cues on each run and a failure can be repeated.
    std::mt19937 random(26);
    std::string plain = "track a\n 0 0 lerp\n 400:00 8 ease\ntrack b\n 10 1 hold\n 90:00 -2 square\n 300:00 5\n"
                        "track word\n 0 -1\n";
    const char* rhythms[] = {"X...X...X...X...", "X.....x..x......", "x.X.", "X"};
    std::vector<std::string> cues;
    for (int i = 0; i < 250; i++) {
        // Starts are about 48 rows apart and ranges 16 to 215 rows long, so a cue often overlaps
        // several before it.
        int from = i * 48 + (int)(random() % 64), to = from + 16 + (int)(random() % 200);
        char line[96];
        if (i % 4 == 3)
            snprintf(line, sizeof line, "words %d %d %d..%d %d\n", i, i + (int)(random() % 3), from, to,
                     1 + (int)(random() % 4));
        else
            snprintf(line, sizeof line, "pulse %c %d..%d %g %d %s\n", "abc"[random() % 3], from, to,
                     ((int)(random() % 200) - 100) / 8.0, 1 + (int)(random() % 12), rhythms[random() % 4]);
        // Track c has no block in the plain text, so the first pulse on it makes it. Amounts are
        // eighths, which floats hold and %g prints exactly.
        cues.push_back(line);
    }
    std::string all = plain, oneAtATime = plain;
    for (const std::string& cue : cues) {
        all += cue;
        // The text is printed and parsed again after each cue, so what a cue leaves behind has to
        // be keys that plain text carries without loss.
        oneAtATime = sync_format_text(expandCues(oneAtATime + cue));
    }
    EXPECT_EQ(sync_format_text(expandCues(all)), oneAtATime);
}

TEST(TrackCues, WordsComeOneAfterAnotherAndLeave)
{
    std::vector<SyncTextTrack> tracks = expandCues("track word\n 0 -1\nwords 10 13 1:00..2:00 4\n");
    const SyncTextTrack& w = tracks[0];
    // Four words share 64 rows, 16 each. A slide ends where the next word's share begins, so with
    // 4 rows it runs from 76 to 80 and is halfway, at 10.5, on row 78. From 128 on the track's own
    // -1 is back.
    struct Case {
        double row;
        float value;
    } cases[] = {
        {63, -1}, {64, 10}, {75, 10}, {78, 10.5f}, {80, 11}, {96, 12}, {112, 13}, {127, 13}, {128, -1}, {900, -1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(sync_text_value(w, c.row), c.value, 1e-4) << "row " << c.row;

    std::vector<SyncTextTrack> made = expandCues("track a\nwords 0 1 0..20\n");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1].name, "word") << "the cue makes the track it needs";
}

// On a rhythm, every slide starts on one of its hits, evenly spread, and the
// word rests whole once its slide of a few rows is over.
TEST(TrackCues, WordsOnARhythmSlideInOnItsHits)
{
    // The first word is there from the start of the range, so n words make n - 1 slides. In the
    // first case equal shares of 128 rows change at 42.7 and 85.3, whose nearest hits are 48 and
    // 80. In the last the hits are at 8, 24, 40 and 56 and the shares change at 21.3 and 42.7,
    // which gives 24 and 40.
    struct Case {
        const char* cue;
        std::vector<int> slideStarts;
    } cases[] = {
        // Four beats a pattern, three words over two patterns.
        {"words 0 2 0..128 3 X...X...X...X...", {48, 80}},
        // Eight hits for six words: some words take two steps.
        {"words 0 5 64..128 2 X.X.X.X.X.X.X.X.", {72, 88, 96, 104, 120}},
        // As many words as the hits allow, the last hit too late for its slide.
        {"words 0 3 0..64 4 X...X...X...X...", {16, 32, 48}},
        {"words 0 2 0..64 3 ..X...X...X...X.", {24, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cue);
        std::vector<SyncTextTrack> tracks = expandCues(std::string("track word\n 0 -1\n") + c.cue + "\n");
        std::vector<int> starts;
        const std::vector<TrackKey>& keys = tracks[0].keys;
        // A slide shows as an eased key followed by a higher one, so the return to -1 is not
        // counted. Stopping at k + 1 keeps the look ahead within the keys.
        for (size_t k = 0; k + 1 < keys.size(); k++)
            if (keys[k].interpolation == SYNC_EASE && keys[k + 1].value > keys[k].value)
                starts.push_back(keys[k].row);
        EXPECT_EQ(starts, c.slideStarts);
    }
    std::vector<SyncTextTrack> w = expandCues("track word\n 0 -1\nwords 7 8 0..64 3 X...X...X...X...\n");
    // Two words share 64 rows and change at 32, itself a hit; the slide of 3 rows is half done at
    // 33.5 and complete at 35.
    struct {
        double row;
        float value;
    } rows[] = {{0, 7}, {31.9, 7}, {33.5, 7.5f}, {35, 8}, {63, 8}, {64, -1}};
    for (const auto& r : rows)
        EXPECT_NEAR(sync_text_value(w[0], r.row), r.value, 1e-4) << "row " << r.row;
}

TEST(TrackCues, PulsesReachTheTopOfTheRowRange)
{
    // The last pattern of the int range: the row after it is past INT_MAX.
    struct Case {
        // Steps have fixed places within a pattern and do not start with the range: the second
        // range begins 56 rows into a pattern, at 33554421 * 64 + 56, and still has its last hit
        // 48 rows into pattern 33554431.
        const char* cue;
        int lastHit;
    } cases[] = {
        {"pulse a 33554431:00..33554431:63 1 4 XXXX\n", 33554431 * 64 + 48},
        {"pulse a 2147483000..2147483647 1 4 XXXX\n", 33554431 * 64 + 48},
    };
    for (const Case& c : cases) {
        std::vector<SyncTextTrack> tracks = expandCues(std::string("track a\n 0 2\n") + c.cue);
        ASSERT_EQ(tracks.size(), 1u);
        const std::vector<TrackKey>& keys = tracks[0].keys;
        ASSERT_GE(keys.size(), 3u) << c.cue;
        EXPECT_EQ(keys.back().row, INT_MAX) << "the track's own curve resumes at the end: " << c.cue;
        EXPECT_EQ(sync_text_value(tracks[0], c.lastHit - 1), 2) << c.cue;
        EXPECT_EQ(sync_text_value(tracks[0], c.lastHit), 3) << c.cue;
        // The decay ends at 2147483636, 11 rows short of INT_MAX, so the sum does not overflow.
        EXPECT_EQ(sync_text_value(tracks[0], c.lastHit + 4), 2) << c.cue;
    }
}

TEST(TrackCues, ErrorsNameTheLine)
{
    // Ten cues of 99998 keys each are within the bound of a file, eleven not.
    std::string elevenCues = "track a\n";
    for (int i = 0; i < 11; i++)
        elevenCues += "words 0 49998 0..2147483647 1\n";
    // The numbers in the messages can be worked out. A hit every 16 rows up to 2147483647 makes
    // 134217728 hits, and 3 keys for each plus 2 are 402653186. A small x adds half of 2e38, so
    // row 32 would reach 4e38, over the float's limit. Steps 6 and 9 of X.....x..x...... are 12
    // rows apart, which leaves a slide of 12 no room. Of the four hits in 0..64 the one at row 0
    // can start no slide, hence 5 words on 3 hits.
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"track a\n 0 1\npulse a 0..64 1 4 X..\n",
         "cues:3: bad rhythm \"X..\": '.', 'x' and 'X' in 1, 2, 4, 8, 16, 32 or 64 steps"},
        {"track a\npulse a 64..0 1 4 X\n", "cues:2: bad range \"64..0\""},
        {"track a\npulse a 0..64 1 0 X\n", "cues:2: bad decay \"0\": whole rows from 1 to 2147483647"},
        {"track a\npulse a 0..64 1 3e9 X\n", "cues:2: bad decay \"3e9\": whole rows from 1 to 2147483647"},
        {"track a\npulse a 0..64 1 1e300 X\n", "cues:2: bad decay \"1e300\": whole rows from 1 to 2147483647"},
        {"track a\npulse a 0..64 one 4 X\n", "cues:2: bad amount \"one\": a number within the float range"},
        {"track a\npulse a 0..64 1e39 4 X\n", "cues:2: bad amount \"1e39\": a number within the float range"},
        {"track a\n 0 3e38\npulse a 0..64 2e38 4 ..x.\n",
         "cues:3: bad amount \"2e38\": the hit at row 32 goes beyond the float range"},
        {"track a\n\nwords 0 99 0..64\n", "cues:3: too many words for the rows: 100 words in 64"},
        {"track a\nwords 5 4 0..64\n", "cues:2: bad last word \"4\": a whole number from the first word to 16777216"},
        {"track a\nwords 0 1e10 0..64\n",
         "cues:2: bad last word \"1e10\": a whole number from the first word to 16777216"},
        {"track a\nwords 1e39 1e39 0..64\n", "cues:2: bad first word \"1e39\": a whole number from 0 to 16777216"},
        {"track a\nwords 0 1 0..64 3e9\n", "cues:2: bad slide \"3e9\": whole rows from 1 to 2147483647"},
        {"track a\nwords 0 1 0..64 3 X..\n",
         "cues:2: bad rhythm \"X..\": '.', 'x' and 'X' in 1, 2, 4, 8, 16, 32 or 64 steps"},
        {"track a\nwords 0 1 0..64 4 XXXXXXXXXXXXXXXX\n",
         "cues:2: the slide of 4 rows does not fit between the rhythm's hits 4 rows apart"},
        {"track a\nwords 0 1 0..64 12 X.....x..x......\n",
         "cues:2: the slide of 12 rows does not fit between the rhythm's hits 12 rows apart"},
        {"track a\nwords 0 4 0..64 3 X...X...X...X...\n", "cues:2: too many words for the rhythm: 5 words on 3 hits"},
        {"track a\nwords 0 1 0..64 3 X...X...X...X... x\n", "cues:2: unexpected \"x\""},
        {"track a\n 1 1 wobble\npulse a 0..64 1 4 X\n", "cues:2: unknown interpolation \"wobble\""},
        {"track a\npulse /../../escaped 0..64 1 4 X\n",
         "cues:2: bad track name \"/../../escaped\" (letters, digits, '.', '_' and '-' only)"},
        {"track a\npulse a/b 0..64 1 4 X\n", "cues:2: bad track name \"a/b\" (letters, digits, '.', '_' and '-' only)"},
        {"track a\npulse a 0..2147483647 1 4 XXXX\n",
         "cues:2: too many keys: up to 402653186 for 134217728 hits, more than the 100000 a cue may make"},
        {"track a\nwords 0 1 0..2000000000 1 X\n",
         "cues:2: too many hits: 31249999 in the rows, more than the 100000 a cue may use"},
        {"track a\nwords 0 50000 0..2147483647 1\n",
         "cues:2: too many keys: up to 100002 for 50001 words, more than the 100000 a cue may make"},
        {elevenCues, "cues:12: too many keys: up to 1099978 for the cues so far, more than the 1000000 a file may make"},
    };
    for (const Case& c : cases) {
        std::vector<SyncTextTrack> tracks;
        std::string error;
        EXPECT_FALSE(sync_parse_cued_text(c.text, "cues", &tracks, &error)) << c.text;
        // The whole message is compared, so new wording in the parser has to be matched here.
        EXPECT_EQ(error, c.error);
    }
}

TEST(TrackTool, CueNamesStayInsideThePrefixFolder)
{
    // The name would climb out of PREFIX_ when that is a folder.
    std::filesystem::path dir = testTempDir();
    // With sync_ a real folder the name can be followed: two steps up from a/out/sync_ lead to a,
    // still inside dir, where the search at the end would find escaped.track.
    std::filesystem::create_directories(dir / "a" / "out" / "sync_");
    writeFile(dir / "show.txt", "track a\n 0 1\npulse /../../escaped 0..64 1 4 X\n");
    std::string command = std::string(QUOB_TRACKS_TOOL) + " compile " + (dir / "show.txt").string() + " " +
                          (dir / "a" / "out" / "sync").string() + " 2>" + (dir / "errors").string();
    EXPECT_EQ(commandExitCode(std::system(command.c_str())), 1);
    EXPECT_EQ(readBytes(dir / "errors"), "quob-tracks: " + (dir / "show.txt").string() +
                                             ":3: bad track name \"/../../escaped\" (letters, digits, '.', '_' and "
                                             "'-' only)\n");
    // Nothing at all is compiled, not even the good track a from the same text.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        EXPECT_NE(e.path().extension(), ".track") << e.path();
}
