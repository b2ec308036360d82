/*
 * Runs the text-backed track editor on small texts and on a real choreography, and compares what
 * comes out with what was expected, down to spaces and line ends. A text is parsed into a
 * document, edits change it through a session, and sync_doc_text turns it back into bytes, so a
 * stray change to layout, comments or line ends shows up as a failed comparison. Edits return
 * false and fill a reason string when they refuse. Rows are plain numbers in the calls and often
 * PATTERN:ROW in the texts, with 64 rows to a pattern, so 1:32 is row 96.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "edits.h"
#include "sync/cues.h"

// A file that cannot be opened gives an empty string and no error, so a caller has to check the
// size if that matters.
static std::string readChoreography()
{
    // Binary mode keeps the bytes as they are on disk. In text mode some platforms would turn
    // "\r\n" into "\n", and the byte-for-byte comparisons would no longer test the real text.
    std::ifstream in(QUOB_TEST_CHOREOGRAPHY, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Expects a text whose lines end in a bare "\n": one that already has "\r\n" would come out with
// "\r\r\n". The text "a\nb" grows from three bytes to four.
static std::string withCrlf(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? "\r\n" : std::string(1, c);
    return out;
}

TEST(EditDocument, GivesBackTheChoreographyByteForByte)
{
    std::string real = readChoreography();
    // A nearly empty text would pass the round trip without proving much, and back() on an empty
    // string is undefined, so the test stops here if the file was not read.
    ASSERT_GT(real.size(), 1000u);
    // The second form below cuts off exactly one byte. It stands for a text without a final line
    // feed only if that byte is one.
    ASSERT_EQ(real.back(), '\n');
    // The same content in three forms: as it is, without its final line feed, and with CRLF line
    // ends. Each has to come back unchanged.
    for (const std::string& text : {real, real.substr(0, real.size() - 1), withCrlf(real)}) {
        SyncDocument doc;
        std::string error;
        ASSERT_TRUE(sync_doc_parse(text, "choreography.txt", &doc, &error)) << error;
        EXPECT_EQ(sync_doc_text(doc), text);
        // The second parser reads the unchanged text, not the form under test. The tracks must
        // agree all the same, because line ends and a missing final line feed carry no keys.
        std::vector<SyncTextTrack> fromText;
        ASSERT_TRUE(sync_parse_cued_text(real, "choreography.txt", &fromText, &error)) << error;
        EXPECT_EQ(sync_format_text(doc.expanded), sync_format_text(fromText));
    }
}

// getline drops the "\n" and gives the same lines for "a\n" and "a", so a comparison built on this
// cannot see a final line feed come or go. A "\r" stays at the end of its line.
static std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines that differ between two texts: "-" before those taken out, "+"
// before those put in.
static std::vector<std::string> diffLines(const std::string& was, const std::string& now)
{
    // Strips the lines both texts share at the start and at the end and reports the rest. Two
    // separate changes therefore come out as one span, with the equal lines between them listed
    // under both "-" and "+".
    std::vector<std::string> a = linesOf(was), b = linesOf(now), out;
    size_t head = 0, tail = 0;
    for (; head < a.size() && head < b.size() && a[head] == b[head]; head++) {
    }
    // The bound on head + tail keeps a line from being counted at both ends. Going from two equal
    // lines to three gives head 2 and tail 0, and so one "+" line. Without the bound the tail
    // would match again and the added line would go unreported.
    for (; head + tail < std::min(a.size(), b.size()) && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]; tail++) {
    }
    for (size_t i = head; i + tail < a.size(); i++)
        out.push_back("-" + a[i]);
    for (size_t i = head; i + tail < b.size(); i++)
        out.push_back("+" + b[i]);
    return out;
}

// cam.rot's key at 24:00 writes a value too wide for the block's column:
// "    24:00  -0.25 lerp  # finger: a slow turn".
TEST(EditDocument, AnEditedKeyOfTheChoreographyChangesOneLineInItsBlocksColumns)
{
    std::string real = readChoreography();
    EditSession s;
    std::string error;
    ASSERT_TRUE(editOpen(&s, real, "choreography.txt", &error)) << error;
    // Row 24 * 64 is 1536, written 24:00. The old value is five characters wide and pushes its
    // interpolation one column to the right. The shorter 0.5 lets it return to the block's column,
    // while the comment stays where it was.
    ASSERT_TRUE(editSetValue(&s, "cam.rot", 24 * 64, 0.5f, &error)) << error;
    std::vector<std::string> changed = {"-    24:00  -0.25 lerp  # finger: a slow turn",
                                        "+    24:00  0.5  lerp   # finger: a slow turn"};
    EXPECT_EQ(diffLines(real, sync_doc_text(s.doc)), changed);
    // The next difference is taken against the unedited text too, so the first edit has to be gone
    // or its line would show up as well.
    editUndo(&s);
    // Row 24:32 has no key, so this adds a line instead of rewriting one. The new key takes lerp
    // from the key before it at 24:00.
    ASSERT_TRUE(editSetValue(&s, "cam.rot", 24 * 64 + 32, 1, &error)) << error;
    std::string now = sync_doc_text(s.doc);
    EXPECT_EQ(diffLines(real, now), std::vector<std::string>{"+    24:32  1    lerp"});
    // The difference tells which line was added but not where. This pins it between the keys at
    // 24:00 and 31:63, since keys in a block must stand in rising row order.
    EXPECT_NE(now.find("# finger: a slow turn\n    24:32  1    lerp\n    31:63"), std::string::npos);
}

TEST(EditDocument, NewLinesOfACrlfTextEndAsItsOthers)
{
    // The second text leaves its last line without an end, so a line added after it must first
    // give that line one, and it has to be CRLF like the others.
    for (const char* text : {"track a\n    0:00   1    hold\n", "track a\n    0:00   1    hold"}) {
        EditSession s;
        std::string error;
        ASSERT_TRUE(editOpen(&s, withCrlf(text), "crlf.txt", &error)) << error;
        // The first edit lengthens the last block. The second names a track the text lacks, which
        // adds an empty line and a new block, so the line ends of three kinds of new line are
        // covered.
        ASSERT_TRUE(editSetValue(&s, "a", 64, 2, &error)) << error;
        ASSERT_TRUE(editSetValue(&s, "b", 0, 3, &error)) << error;
        std::string expected = "track a\n    0:00   1    hold\n    1:00   2    hold\n\ntrack b\n    0:00   3    hold";
        // The ends are converted after the optional final line feed is appended, so that one is
        // expected as CRLF too.
        EXPECT_EQ(sync_doc_text(s.doc), withCrlf(expected + (s.doc.finalNewline ? "\n" : "")));
    }
}

// A text without a final line feed ends without one, and without the end of
// its other lines, when its last key goes.
TEST(EditDocument, ATextWithoutAFinalLineFeedKeepsItsEndWhenItsLastKeysGo)
{
    struct Case {
        const char* text;
        // Both rows belong to the cut: 5 to 9 takes the keys at 5 and at 9.
        int first, last;
        const char* expected;
    } cases[] = {
        {"track a\r\n 0 1\r\n 5 2", 5, 5, "track a\r\n 0 1"},
        {"track a\r\n 0 1\r\n 5 2\r\n 9 3", 5, 9, "track a\r\n 0 1"},
        {"track a\n 0 1\n 5 2", 5, 5, "track a\n 0 1"},
    };
    for (const Case& c : cases) {
        EditSession s;
        std::string why;
        ASSERT_TRUE(editOpen(&s, c.text, "end.txt", &why)) << why;
        // Once the last key is gone, the line before it becomes the last. Its own "\r\n" must go
        // as well, or the text would gain a final line end it did not have.
        ASSERT_TRUE(editCut(&s, {"a"}, c.first, c.last, &why)) << why;
        EXPECT_EQ(sync_doc_text(s.doc), c.expected);
        ASSERT_TRUE(editUndo(&s));
        // Undo has to restore the line end that the cut dropped along with the keys.
        EXPECT_EQ(sync_doc_text(s.doc), c.text);
    }
}

// One edit that writes many keys lays each out as an edit of that key alone
// would, one after the other: in its block's columns as the keys written
// before it leave them (wide values outvote narrow ones), and a key of the
// text's last block stays in it when the edit also adds a track.
TEST(EditSession, KeysWrittenInOneEditComeOutAsWrittenOneAtATime)
{
    struct Case {
        const char* text;
        std::vector<std::string> tracks;
        // A clip holds its height in rows and one list of keys for each entry of tracks, in the
        // same order, with rows counted from the top of the clip. In the second case b gets the
        // key at clip row 0 and a the one at clip row 1, which land on rows 64 and 65.
        EditClip clip;
    } cases[] = {
        {"track a\n    0:00   1    hold\n    1:00   2    hold\n",
         {"a"},
         {256, {{{0, -0.123456f, SYNC_LERP}, {64, -0.123456f, SYNC_LERP}, {128, -0.123456f, SYNC_LERP},
                 {192, 1, SYNC_LERP}}}}},
        {"track a\n    0:00   1    hold", {"b", "a"}, {64, {{{0, 5, SYNC_HOLD}}, {{1, 6, SYNC_LERP}}}}},
        {"track a\r\n  0:00\t1\thold  # one\r\n  3:00\t2\tlerp\r\n",
         {"a"},
         {256, {{{0, 7, SYNC_EASE}, {5, 0.000125f, SYNC_HOLD}, {128, 3, SYNC_LERP}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both sessions start from the same text: one takes the whole clip in a single paste, the
        // other takes its keys one by one.
        EditSession once, apart;
        std::string why;
        ASSERT_TRUE(editOpen(&once, c.text, "keys.txt", &why)) << why;
        ASSERT_TRUE(editOpen(&apart, c.text, "keys.txt", &why)) << why;
        ASSERT_TRUE(editPaste(&once, c.clip, c.tracks, 64, &why)) << why;
        // Goes through the clip column by column and down the rows. The order counts, because a
        // wide value written early can move the columns that later keys are laid out in. Each key
        // becomes a one-row clip with its row set to 0, so the row it had in the clip is added to
        // the target row instead.
        for (size_t i = 0; i < c.clip.columns.size(); i++)
            for (const TrackKey& k : c.clip.columns[i])
                ASSERT_TRUE(editPaste(&apart, EditClip{1, {{TrackKey{0, k.value, k.interpolation}}}}, {c.tracks[i]},
                                      64 + k.row, &why))
                    << why;
        EXPECT_EQ(sync_doc_text(once.doc), sync_doc_text(apart.doc));
    }
}

// Blocks laid out otherwise than the choreography: with tabs, as quob-tracks
// writes them, and bare, without interpolations.
TEST(EditDocument, NewAndRewrittenKeysFollowTheirBlocksLayout)
{
    struct Case {
        const char* text;
        // The first edit adds row 96, which comes out as 1:32 with the block's tabs and the hold
        // of the key before it. The second gives a bare key an interpolation, and its comment
        // moves over to make room while the other bare key stays as it is.
        std::function<bool(EditSession*, std::string*)> edit;
        const char* expected;
    } cases[] = {
        {"track a\n    0:00\t0.7\tlerp\n    1:00\t0.33333334\thold\n",
         [](EditSession* s, std::string* why) { return editSetValue(s, "a", 96, 2, why); },
         "track a\n    0:00\t0.7\tlerp\n    1:00\t0.33333334\thold\n    1:32\t2\thold\n"},
        {"track a\n  0 1\n  5 2 # two\n",
         [](EditSession* s, std::string* why) { return editCycleInterpolation(s, "a", 5, why); },
         "track a\n  0 1\n  5 2 lerp  # two\n"},
    };
    for (const Case& c : cases) {
        EditSession s;
        std::string why;
        ASSERT_TRUE(editOpen(&s, c.text, "layout.txt", &why)) << why;
        ASSERT_TRUE(c.edit(&s, &why)) << why;
        EXPECT_EQ(sync_doc_text(s.doc), c.expected);
    }
}

TEST(EditSession, RefusesATextTheShowCannotReadAndKeepsItsOwn)
{
    struct Case {
        const char* text;
        // The whole message is compared, including the source name and the line counted from 1.
        // Rows of a track must rise strictly, so a repeated row is refused just as a falling one
        // would be.
        const char* error;
    } cases[] = {
        {"track a\n 0 1\n 0 2\n", "bad.txt:3: row 0 does not follow row 0"},
        {"track a\n 0 1\npulse a 0..64 1 8 Q\n", "bad.txt:3: bad rhythm \"Q\": '.', 'x' and 'X' in 1, 2, 4, 8, 16, "
                                                 "32 or 64 steps"},
    };
    for (const Case& c : cases) {
        EditSession s;
        std::string error;
        // The session needs a text of its own first, or there would be nothing to show that the
        // failed open left it alone.
        ASSERT_TRUE(editOpen(&s, "track kept\n", "kept.txt", &error));
        EXPECT_FALSE(editOpen(&s, c.text, "bad.txt", &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(sync_doc_text(s.doc), "track kept\n");
        // Text and source name have to survive together. Otherwise the session would hold one text
        // under the name of another.
        EXPECT_EQ(s.doc.source, "kept.txt");
    }
}

// Track a writes its rows as PATTERN:ROW and b as plain numbers, so new keys show whether each
// block keeps its notation: row 1024 is 16:00 in a and 1024 in b. The cue covers rows 512 to 575
// of b, as its end is exclusive. The address of this text also serves as a mark in the table of
// edits below.
static const char* fixture =
    "# lights\n"
    "track a\n"
    "    0:00   0    hold\n"
    "    1:00   0.5  lerp   # rise\n"
    "    2:00   1    hold\n"
    "\n"
    "track b\n"
    "    0      2    ease\n"
    "    320    3    hold\n"
    "pulse b 8:00..9:00 1 8 X...   # accent\n";

static EditSession openFixture()
{
    EditSession s;
    std::string error;
    // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in functions
    // that return void.
    EXPECT_TRUE(editOpen(&s, fixture, "fixture.txt", &error)) << error;
    return s;
}

TEST(EditSession, EditsGiveTheExpectedTextAndUndoToTheOriginal)
{
    using Edit = std::function<bool(EditSession*, std::string*)>;
    // Rows are shifted only in the named tracks: a row inserted at 64 in a moves its keys from 64
    // and 128 to 65 and 129. A row deleted at 0 removes the keys at 0 and moves b's key from 320
    // to 319, while the cue line stays. The cut ends at 319, just short of that key. Rows 528, 512
    // and 575 each touch the cue's rows, the last two at its edges, and are refused.
    struct Case {
        const char* name;
        Edit edit;
        const char* expected;  // null: refused, with refusal in the reason
        // Part of the reason is enough, so a case can give just the words that matter to it.
        const char* refusal;
    } cases[] = {
        {"a new key in the middle of a block",
         [](EditSession* s, std::string* why) { return editSetValue(s, "a", 96, 0.75f, why); },
         "# lights\n"
         "track a\n"
         "    0:00   0    hold\n"
         "    1:00   0.5  lerp   # rise\n"
         "    1:32   0.75 lerp\n"
         "    2:00   1    hold\n"
         "\n"
         "track b\n"
         "    0      2    ease\n"
         "    320    3    hold\n"
         "pulse b 8:00..9:00 1 8 X...   # accent\n",
         nullptr},
        {"a new key at the end of a block",
         [](EditSession* s, std::string* why) { return editSetValue(s, "a", 192, 2, why); },
         "# lights\n"
         "track a\n"
         "    0:00   0    hold\n"
         "    1:00   0.5  lerp   # rise\n"
         "    2:00   1    hold\n"
         "    3:00   2    hold\n"
         "\n"
         "track b\n"
         "    0      2    ease\n"
         "    320    3    hold\n"
         "pulse b 8:00..9:00 1 8 X...   # accent\n",
         nullptr},
        {"a key in a track the text lacks",
         [](EditSession* s, std::string* why) { return editSetValue(s, "c", 64, 1e-7f, why); },
         "# lights\n"
         "track a\n"
         "    0:00   0    hold\n"
         "    1:00   0.5  lerp   # rise\n"
         "    2:00   1    hold\n"
         "\n"
         "track b\n"
         "    0      2    ease\n"
         "    320    3    hold\n"
         "pulse b 8:00..9:00 1 8 X...   # accent\n"
         "\n"
         "track c\n"
         "    1:00   1e-07 hold\n",
         nullptr},
        {"a changed value keeps the comment and the columns",
         [](EditSession* s, std::string* why) { return editSetValue(s, "a", 64, -0.25f, why); },
         "# lights\n"
         "track a\n"
         "    0:00   0    hold\n"
         "    1:00   -0.25 lerp  # rise\n"
         "    2:00   1    hold\n"
         "\n"
         "track b\n"
         "    0      2    ease\n"
         "    320    3    hold\n"
         "pulse b 8:00..9:00 1 8 X...   # accent\n",
         nullptr},
        {"the same value again is no step",
         [](EditSession* s, std::string* why) { return editSetValue(s, "a", 64, 0.5f, why); }, fixture, nullptr},
        {"delete a key", [](EditSession* s, std::string* why) { return editDeleteKey(s, "a", 128, why); },
         "# lights\n"
         "track a\n"
         "    0:00   0    hold\n"
         "    1:00   0.5  lerp   # rise\n"
         "\n"
         "track b\n"
         "    0      2    ease\n"
         "    320    3    hold\n"
         "pulse b 8:00..9:00 1 8 X...   # accent\n",
         nullptr},
        {"delete no key", [](EditSession* s, std::string* why) { return editDeleteKey(s, "a", 1, why); }, nullptr,
         "no key at row 0:01 of a"},
        {"cycle the interpolation",
         [](EditSession* s, std::string* why) { return editCycleInterpolation(s, "a", 64, why); },
         "# lights\n"
         "track a\n"
         "    0:00   0    hold\n"
         "    1:00   0.5  ease   # rise\n"
         "    2:00   1    hold\n"
         "\n"
         "track b\n"
         "    0      2    ease\n"
         "    320    3    hold\n"
         "pulse b 8:00..9:00 1 8 X...   # accent\n",
         nullptr},
        {"paste a block of two tracks into the other order",
         [](EditSession* s, std::string* why) {
             // The copy is complete before the paste changes the session. Listing b first crosses
             // the tracks over: b receives a's keys at 1024 and 1088, and a receives b's key at
             // 1024.
             return editPaste(s, editCopy(*s, {"a", "b"}, 0, 64), {"b", "a"}, 1024, why);
         },
         "# lights\n"
         "track a\n"
         "    0:00   0    hold\n"
         "    1:00   0.5  lerp   # rise\n"
         "    2:00   1    hold\n"
         "    16:00  2    ease\n"
         "\n"
         "track b\n"
         "    0      2    ease\n"
         "    320    3    hold\n"
         "    1024   0    hold\n"
         "    1088   0.5  lerp\n"
         "pulse b 8:00..9:00 1 8 X...   # accent\n",
         nullptr},
        {"paste over keys, each rewritten on its line",
         [](EditSession* s, std::string* why) { return editPaste(s, editCopy(*s, {"a"}, 64, 128), {"a"}, 0, why); },
         "# lights\n"
         "track a\n"
         "    0:00   0.5  lerp\n"
         "    1:00   1    hold   # rise\n"
         "    2:00   1    hold\n"
         "\n"
         "track b\n"
         "    0      2    ease\n"
         "    320    3    hold\n"
         "pulse b 8:00..9:00 1 8 X...   # accent\n",
         nullptr},
        {"cut", [](EditSession* s, std::string* why) { return editCut(s, {"a", "b"}, 64, 319, why); },
         "# lights\n"
         "track a\n"
         "    0:00   0    hold\n"
         "\n"
         "track b\n"
         "    0      2    ease\n"
         "    320    3    hold\n"
         "pulse b 8:00..9:00 1 8 X...   # accent\n",
         nullptr},
        {"insert a row in one track",
         [](EditSession* s, std::string* why) { return editInsertRow(s, {"a"}, 64, why); },
         "# lights\n"
         "track a\n"
         "    0:00   0    hold\n"
         "    1:01   0.5  lerp   # rise\n"
         "    2:01   1    hold\n"
         "\n"
         "track b\n"
         "    0      2    ease\n"
         "    320    3    hold\n"
         "pulse b 8:00..9:00 1 8 X...   # accent\n",
         nullptr},
        {"delete a row in both tracks",
         [](EditSession* s, std::string* why) { return editDeleteRow(s, {"a", "b"}, 0, why); },
         "# lights\n"
         "track a\n"
         "    0:63   0.5  lerp   # rise\n"
         "    1:63   1    hold\n"
         "\n"
         "track b\n"
         "    319    3    hold\n"
         "pulse b 8:00..9:00 1 8 X...   # accent\n",
         nullptr},
        {"a value in a cue's rows", [](EditSession* s, std::string* why) { return editSetValue(s, "b", 528, 5, why); },
         nullptr, "the cue on line 10 (pulse b 8:00..9:00 1 8 X...) writes row 8:16 of b"},
        {"a cut across a cue's rows",
         [](EditSession* s, std::string* why) { return editCut(s, {"a", "b"}, 0, 512, why); }, nullptr,
         "on line 10"},
        {"a row inserted in a cue's rows",
         [](EditSession* s, std::string* why) { return editInsertRow(s, {"b"}, 575, why); }, nullptr, "on line 10"},
        {"a bad track name", [](EditSession* s, std::string* why) { return editSetValue(s, "a b", 0, 1, why); },
         nullptr, "bad track name \"a b\""},
        {"set a cue's text",
         [](EditSession* s, std::string* why) { return editSetCue(s, 0, "pulse b 8:00..10:00 2 8 X...", why); },
         "# lights\n"
         "track a\n"
         "    0:00   0    hold\n"
         "    1:00   0.5  lerp   # rise\n"
         "    2:00   1    hold\n"
         "\n"
         "track b\n"
         "    0      2    ease\n"
         "    320    3    hold\n"
         "pulse b 8:00..10:00 2 8 X...  # accent\n",
         nullptr},
        {"a cue text that does not parse",
         [](EditSession* s, std::string* why) { return editSetCue(s, 0, "pulse b 9:00..8:00 1 8 X...", why); },
         nullptr, "fixture.txt:10: bad range \"9:00..8:00\""},
        {"a cue text that is no cue",
         [](EditSession* s, std::string* why) { return editSetCue(s, 0, "track c", why); }, nullptr,
         "is not a cue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh session, so the undo and redo checks below see just the
        // one edit.
        EditSession s = openFixture();
        std::string why;
        if (!c.expected) {
            EXPECT_FALSE(c.edit(&s, &why));
            EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
            EXPECT_EQ(sync_doc_text(s.doc), fixture);
            // The expanded tracks are kept beside the text and could change without it, so they
            // are compared with those of an untouched session.
            EXPECT_EQ(sync_format_text(s.doc.expanded), sync_format_text(openFixture().doc.expanded));
            // A refused edit must not leave a step behind, or the next undo would appear to do
            // nothing.
            EXPECT_FALSE(editUndo(&s));
            continue;
        }
        ASSERT_TRUE(c.edit(&s, &why)) << why;
        EXPECT_EQ(sync_doc_text(s.doc), c.expected);
        // This compares addresses, not characters. Only the case that sets the same value again
        // uses the fixture pointer itself. That edit succeeds but records no step, so undo and
        // redo must both return false there and true in the other cases.
        EXPECT_EQ(editUndo(&s), c.expected != fixture);
        EXPECT_EQ(sync_doc_text(s.doc), fixture);
        EXPECT_EQ(editRedo(&s), c.expected != fixture);
        EXPECT_EQ(sync_doc_text(s.doc), c.expected);
        // The single step has been redone, so nothing is left to redo.
        EXPECT_FALSE(editRedo(&s));
    }
}

TEST(EditSession, CopiesTheKeysACueWrites)
{
    EditSession s = openFixture();
    // Both end rows are included, so 512 to 576 makes 65 rows. A track the text lacks gives an
    // empty column and still keeps its place, so the columns stay in line with the names asked
    // for.
    EditClip clip = editCopy(s, {"b", "none"}, 512, 576);
    EXPECT_EQ(clip.rows, 65);
    ASSERT_EQ(clip.columns.size(), 2u);
    // Only the first and last keys are fixed here. How many keys the cue writes between them is
    // left open.
    ASSERT_GE(clip.columns[0].size(), 3u);
    EXPECT_EQ(clip.columns[0].front().row, 0);
    EXPECT_EQ(clip.columns[0].front().value, 4.0f);  // the curve's 3 and the full hit's 1
    EXPECT_EQ(clip.columns[0].back().row, 64);       // the curve again where the cue ends
    EXPECT_EQ(clip.columns[0].back().value, 3.0f);
    EXPECT_TRUE(clip.columns[1].empty());
}

TEST(EditSession, IsDirtyUntilSavedOrUndoneToTheSavedText)
{
    EditSession s = openFixture();
    std::string why;
    EXPECT_FALSE(editDirty(s));
    ASSERT_TRUE(editSetValue(&s, "a", 0, 9, &why)) << why;
    EXPECT_TRUE(editDirty(s));
    editUndo(&s);
    EXPECT_FALSE(editDirty(s));
    editRedo(&s);
    // From here on the text with the 9 in it counts as saved.
    editMarkSaved(&s, sync_doc_text(s.doc));
    EXPECT_FALSE(editDirty(s));
    editUndo(&s);
    // Undo leads back to the text first opened, yet the session is dirty: what counts is the saved
    // text, not the one it started from.
    EXPECT_TRUE(editDirty(s));
}

// The rows a cue writes stay where its line puts them: a row inserted or
// deleted that would carry a key into them or out of them is refused with the
// cue's line, and shifts that keep every key on its side go through.
TEST(EditSession, RowEditsNeverCarryAKeyAcrossACuesRows)
{
    // Covers rows 64 to 127. It is appended after the keys, so its line number in a message
    // depends on how many there are.
    static const char* cue = "pulse b 1:00..2:00 1 4 X...\n";
    EditSession s;
    std::string why;
    ASSERT_TRUE(editOpen(&s, std::string("track b\n    0  9\n    1:56 10\n") + cue, "rows.txt", &why)) << why;
    // The key at 1:56 is row 120. Seven inserted rows take it to 127, the last row of the cue, and
    // each of those steps keeps it inside.
    for (int i = 0; i < 7; i++)
        ASSERT_TRUE(editInsertRow(&s, {"b"}, 0, &why)) << "insert " << i << ": " << why;
    // The eighth row would move the key to 128, the first row after the cue.
    EXPECT_FALSE(editInsertRow(&s, {"b"}, 0, &why));
    EXPECT_EQ(why, "the cue on line 4 (pulse b 1:00..2:00 1 4 X...) writes rows 1:00 to 1:63 of b: a row inserted "
                   "at 0:00 would carry the key at 1:63 out of them");

    struct Case {
        // Keys right at the edges show where each refusal begins. An insert takes 63 to 64, into
        // the cue; a delete takes 128 to 127, into it, or 64 to 63, out of it. A delete that takes
        // 129 to 128 is allowed, as 128 is already outside. An insert at 128 leaves the key at 127
        // where it is, because only keys from the inserted row on move.
        const char* keys;
        bool insert;
        int row;
        const char* refusal;  // null: done
    } cases[] = {
        {"    0  9\n    0:63 10\n", true, 10, "would carry the key at 0:63 into them"},
        {"    0  9\n    2:00 10\n", false, 10, "a row deleted at 0:10 would carry the key at 2:00 into them"},
        {"    0  9\n    1:00 10\n", false, 10, "would carry the key at 1:00 out of them"},
        {"    0  9\n    1:10 10\n    3:00 1\n", true, 10, nullptr},
        {"    0  9\n    1:63 10\n", true, 128, nullptr},
        {"    0  9\n    2:01 10\n", false, 10, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The session is used again for each case, and opening replaces the text left by the one
        // before.
        ASSERT_TRUE(editOpen(&s, std::string("track b\n") + c.keys + cue, "rows.txt", &why)) << why;
        bool done = c.insert ? editInsertRow(&s, {"b"}, c.row, &why) : editDeleteRow(&s, {"b"}, c.row, &why);
        // The reason is printed on a mismatch, which helps when an edit that should go through is
        // refused.
        EXPECT_EQ(done, !c.refusal) << why;
        if (c.refusal) {
            EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
        }
    }
}
