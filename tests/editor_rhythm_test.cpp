// Authoring by rhythm: cues made from the grid on a drum line, relative
// nudges of keys and cues, the edit step and new keys' interpolation.
#include <gtest/gtest.h>

#include "cue_make.h"
#include "editor.h"
#include "grid_cues.h"
#include "nudge.h"
#include "rhythm.h"
#include "temp_dir.h"

static EditSession sessionOf(const std::string& text)
{
    EditSession s;
    std::string error;
    EXPECT_TRUE(editOpen(&s, text, "t.txt", &error)) << error;
    return s;
}

// Hits of patterns alike make one rhythm; a pattern unlike them starts a
// run of its own; a partial pattern joins when its rows agree.
TEST(EditRhythmRuns, OneRhythmForEachRunOfPatternsAlike)
{
    struct Case {
        std::vector<EditHit> hits;
        int from, to;
        std::vector<std::string> runs;  // "FROM..TO RHYTHM" with rows as numbers
    } cases[] = {
        {{{0, true}, {16, true}, {32, true}, {48, true}, {64, true}, {80, true}, {96, true}, {112, true}},
         0, 128, {"0..128 X...X...X...X..."}},
        {{{0, true}, {40, false}, {64, true}, {104, false}}, 0, 128, {"0..128 X.........x....."}},
        {{{0, true}, {32, true}, {64, true}, {96, true}, {112, true}, {114, true}},
         0, 128, {"0..64 X.......X.......", "64..128 X...............X.......XX......"}},
        {{{0, true}, {32, false}, {64, true}, {96, true}}, 0, 128, {"0..64 X.......x.......", "64..128 X.......X......."}},
        {{{32, true}, {64, true}, {96, true}}, 16, 128, {"16..128 X.......X......."}},
        {{{0, true}, {72, true}}, 0, 128, {"0..64 X...............", "64..128 ..X............."}},
        {{{200, true}}, 0, 128, {}},
        {{{0, true}, {128, true}}, 0, 192, {"0..64 X...............", "128..192 X..............."}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> runs;
        for (const EditRhythmRun& r : editRhythmRuns(c.hits, c.from, c.to))
            runs.push_back(std::to_string(r.from) + ".." + std::to_string(r.to) + " " + r.rhythm);
        EXPECT_EQ(runs, c.runs) << c.hits.size() << " hits from row " << c.hits[0].row;
    }
}

// A line's hits: strength against the drum's loudest hit of the pattern
// (ghost notes left out), one hit a row, and every N rows from each
// pattern's first row.
TEST(EditorLineHits, TakeTheStrengthOfTheirPatternAndLeaveGhostsOut)
{
    MusicStrip m;
    m.drums = {{0, EDITOR_KICK, 1},     {8, EDITOR_SNARE, 0.8f}, {8, EDITOR_HAT, 0.5f}, {24, EDITOR_SNARE, 0.6f},
               {30, EDITOR_SNARE, 0.3f}, {64, EDITOR_KICK, 0.5f}, {72, EDITOR_SNARE, 0.8f}};
    auto text = [&](int line, int step, int from, int to) {
        EditorRhythm r;
        r.line = line;
        r.step = step;
        std::string out;
        for (const EditHit& h : editorLineHits(m, r, from, to))
            out += std::to_string(h.row) + (h.full ? "X " : "x ");
        return out;
    };
    EXPECT_EQ(text(EDITOR_LINE_SNARE, 0, 0, 128), "8X 24x 72X ");
    EXPECT_EQ(text(EDITOR_LINE_KICK, 0, 10, 128), "64X ") << "the loudest of its own pattern";
    EXPECT_EQ(text(EDITOR_LINE_ALL, 0, 0, 64), "0X 8X 24x ");
    EXPECT_EQ(text(EDITOR_LINE_EVERY, 24, 0, 128), "0X 24X 48X 64X 88X 112X ");
}

TEST(EditNudgeSteps, AreRoundAndRelativeToTheTracksRange)
{
    for (auto [value, rounded] : std::vector<std::pair<double, double>>{
             {0.29, 0.2}, {0.32, 0.5}, {31.4, 20}, {69.4, 50}, {0.08, 0.1}, {1, 1}, {7.2, 10}, {0, 1}})
        EXPECT_DOUBLE_EQ(editRoundStep(value), rounded) << value;
    SyncDocument doc;
    std::string error;
    ASSERT_TRUE(sync_doc_parse("track a\n 0 6\n 1:00 320\ntrack b\n 0 -3\ntrack c\n 0 0\n", "t", &doc, &error));
    EXPECT_DOUBLE_EQ(editNudgeStep(doc, "a", EDIT_NUDGE_COARSE), 20);
    EXPECT_DOUBLE_EQ(editNudgeStep(doc, "a", EDIT_NUDGE_NORMAL), 2);
    EXPECT_DOUBLE_EQ(editNudgeStep(doc, "a", EDIT_NUDGE_FINE), 0.2);
    EXPECT_DOUBLE_EQ(editNudgeStep(doc, "b", EDIT_NUDGE_COARSE), 0.2) << "one value: its size";
    EXPECT_DOUBLE_EQ(editNudgeStep(doc, "c", EDIT_NUDGE_COARSE), 0.1) << "all zero: a range of 1";
    EXPECT_DOUBLE_EQ(editNudgeStep(doc, "none", EDIT_NUDGE_COARSE), 0.1);
}

static const char* const CUED_TEXT =
    "track cam.rot\n"
    "    0:00   0    hold\n"
    "    2:00   2    lerp\n"
    "\n"
    "track glow.br\n"
    "    0:00   1    hold\n"
    "# the glow on the kicks\n"
    "pulse glow.br 0:00..1:00    0.25 8   X...X...X...X...   # floor\n"
    "pulse glow.br 4:00..5:00    0.25 8   X...X...X...X...\n";

// A new line goes after the track's block, or among its cues by rows in
// their columns; several tracks take one line each; all in one step that
// undo takes back to the same bytes.
TEST(EditMakePulses, WritesALineATrackWhereAReaderLooks)
{
    EditSession s = sessionOf(CUED_TEXT);
    std::string why, said;
    ASSERT_TRUE(editMakePulses(&s, {"cam.rot", "glow.br"}, 128, 191, {{128, true}, {144, true}, {160, true}, {176, true}}, false, &why,
                               &said)) << why;
    EXPECT_EQ(sync_doc_text(s.doc),
              "track cam.rot\n"
              "    0:00   0    hold\n"
              "    2:00   2    lerp\n"
              "pulse cam.rot 2:00..3:00 0.2 8 X...X...X...X...\n"
              "\n"
              "track glow.br\n"
              "    0:00   1    hold\n"
              "# the glow on the kicks\n"
              "pulse glow.br 0:00..1:00    0.25 8   X...X...X...X...   # floor\n"
              "pulse glow.br 2:00..3:00    0.1  8   X...X...X...X...\n"
              "pulse glow.br 4:00..5:00    0.25 8   X...X...X...X...\n");
    EXPECT_EQ(s.undo.size(), 1u);
    EXPECT_EQ(said, "pulse cam.rot 2:00..3:00 0.2 8 X...X...X...X...; pulse glow.br 2:00..3:00    0.1  8   X...X...X...X...");
    ASSERT_TRUE(editUndo(&s));
    EXPECT_EQ(sync_doc_text(s.doc), CUED_TEXT);
}

// A fill in the middle pattern: a line for each run, or one on the groove.
TEST(EditMakePulses, ALineARunOrOneOnTheGroove)
{
    const std::vector<EditHit> hits = {{0, true}, {32, true}, {64, true}, {80, false}, {88, false}, {96, true},
                                       {128, true}, {160, true}};
    for (bool groove : {false, true}) {
        EditSession s = sessionOf("track a\n 0 0\n 1 4\n");
        std::string why, said;
        ASSERT_TRUE(editMakePulses(&s, {"a"}, 0, 191, hits, groove, &why, &said)) << why;
        EXPECT_EQ(said, groove ? "pulse a 0:00..3:00 0.5 8 X.......X......."
                               : "pulse a 0:00..1:00 0.5 8 X.......X.......; "
                                 "pulse a 1:00..2:00 0.5 8 X...x.x.X.......; "
                                 "pulse a 2:00..3:00 0.5 8 X.......X.......");
    }
}

TEST(EditMakePulses, RefusesTheRowsOfACueOfTheTrackAndRowsWithoutHits)
{
    EditSession s = sessionOf(CUED_TEXT);
    std::string why, said;
    EXPECT_FALSE(editMakePulses(&s, {"glow.br"}, 32, 100, {{32, true}, {48, true}, {64, true}}, false, &why, &said));
    EXPECT_EQ(why, "the cue on line 8 (pulse glow.br 0:00..1:00    0.25 8   X...X...X...X...) writes rows 0:00 to "
                   "0:63 of glow.br: nudge it, or remove it with Delete first");
    EXPECT_FALSE(editMakePulses(&s, {"cam.rot"}, 0, 63, {{64, true}}, false, &why, &said));
    EXPECT_EQ(why, "no hits of the rhythm in rows 0:00 to 0:63");
    EXPECT_EQ(sync_doc_text(s.doc), CUED_TEXT);
}

TEST(EditMakeWords, TakesTheWordsAfterThoseBeforeOneAHit)
{
    EditSession s = sessionOf("track word\n    0 0\nwords 0 3 0:00..1:00 3 X...X...X...X...\n");
    std::string why, said;
    ASSERT_TRUE(editMakeWords(&s, 128, 191, {{128, true}, {144, true}, {160, true}, {176, true}}, &why, &said)) << why;
    EXPECT_EQ(sync_doc_text(s.doc), "track word\n    0 0\nwords 0 3 0:00..1:00 3 X...X...X...X...\nwords 4 7 2:00..3:00 3 X...X...X...X...\n");
}

// A block's keys move by the track's step in one edit that undo takes back
// to the same bytes; over cues the amount or the decay moves instead.
TEST(EditNudge, MovesKeysOrTheCuesOverTheRows)
{
    EditSession s = sessionOf(CUED_TEXT);
    std::string why, said;
    ASSERT_TRUE(editNudge(&s, {"cam.rot"}, 0, 200, 1, EDIT_NUDGE_COARSE, false, &why, &said)) << why;
    EXPECT_EQ(said, "coarse nudge: cam.rot +0.2 on 2 keys");
    EXPECT_EQ(s.doc.lines[1], "    0:00   0.2  hold");
    EXPECT_EQ(s.doc.lines[2], "    2:00   2.2  lerp");
    ASSERT_TRUE(editUndo(&s));
    EXPECT_EQ(sync_doc_text(s.doc), CUED_TEXT);

    ASSERT_TRUE(editNudge(&s, {"glow.br"}, 10, 300, -1, EDIT_NUDGE_NORMAL, false, &why, &said)) << why;
    EXPECT_EQ(s.doc.lines[7], "pulse glow.br 0:00..1:00    0.24 8   X...X...X...X...   # floor");
    EXPECT_EQ(s.doc.lines[8], "pulse glow.br 4:00..5:00    0.24 8   X...X...X...X...");
    ASSERT_TRUE(editNudge(&s, {"glow.br"}, 10, 10, 1, EDIT_NUDGE_COARSE, true, &why, &said)) << why;
    EXPECT_EQ(s.doc.lines[7], "pulse glow.br 0:00..1:00    0.24 12  X...X...X...X...   # floor");
    EXPECT_EQ(s.undo.size(), 2u);

    EXPECT_FALSE(editNudge(&s, {"cam.rot"}, 0, 0, 1, EDIT_NUDGE_NORMAL, true, &why, &said));
    EXPECT_EQ(why, "no cue in row 0:00 to nudge its decay");
    EXPECT_FALSE(editNudge(&s, {"cam.rot"}, 1, 2, 1, EDIT_NUDGE_NORMAL, false, &why, &said));
    EXPECT_EQ(why, "no key or cue in rows 0:01 to 0:02 to nudge");
}

// The view: a drum line picked from the strip, a pulse made over the
// selected rows, Delete saying which line before it removes it.
static void openView(EditorView* v, const std::string& text)
{
    std::filesystem::path path = testTempDir() / "rhythm.txt";
    writeFile(path, text);
    editorOpen(v, path.string());
    ASSERT_EQ(v->loadProblem, "");
    v->music.drums = {{128, EDITOR_KICK, 1}, {136, EDITOR_SNARE, 1}, {140, EDITOR_SNARE, 0.4f},
                      {160, EDITOR_KICK, 1}, {168, EDITOR_SNARE, 0.7f}};
}

TEST(EditorGridCues, MadeOnThePickedLineAndDeletedAfterSayingWhich)
{
    EditorView v;
    openView(&v, CUED_TEXT);
    editorPickLine(&v, 137, false);
    EXPECT_EQ(v.message, "rhythm: snare");
    editorMoveTo(&v, 128, 0, false);
    editorMoveTo(&v, 191, 0, true);
    editorMakeCue(&v, false, false);
    ASSERT_EQ(v.session.doc.lines[3], "pulse cam.rot 2:00..3:00 0.2 8 ..X.......x.....") << v.message;
    editorDelete(&v);
    EXPECT_EQ(v.message, "Delete again removes the cue on line 4 (pulse cam.rot 2:00..3:00 0.2 8 ..X.......x.....)");
    EXPECT_EQ(v.session.doc.cues.size(), 3u);
    editorDelete(&v);
    EXPECT_EQ(sync_doc_text(v.session.doc), CUED_TEXT);
}

// After Enter the cursor moves by the step, or to the line's next hit; a new
// key takes the chosen interpolation, a key already there keeps its own.
TEST(EditorEditStep, MovesTheCursorAndNewKeysTakeTheChosenInterpolation)
{
    EditorView v;
    openView(&v, CUED_TEXT);
    v.rhythm.step = 4;
    editorMoveTo(&v, 64, 0, false);
    editorType(&v, '5');
    editorEnter(&v);
    EXPECT_EQ(v.row, 68);
    EXPECT_EQ(v.session.doc.lines[2], "    1:00   5    lerp");
    v.rhythm.toHit = true;
    v.rhythm.interpolation = SYNC_EASE;
    editorType(&v, '6');
    editorEnter(&v);
    EXPECT_EQ(v.row, 128) << "the kick's next hit";
    EXPECT_EQ(v.session.doc.lines[3], "    1:04   6    ease");
    editorType(&v, '7');
    editorEnter(&v);
    EXPECT_EQ(v.session.doc.lines[4], "    2:00   7    lerp") << "its own interpolation";
    EXPECT_EQ(v.row, 160);
}

TEST(EditorEditStep, StaysWithinNoneAndAPattern)
{
    EditorRhythm r;
    struct Step {
        int direction;
        bool halveOrDouble;
        int step;
    } steps[] = {{-1, false, 0}, {1, true, 1}, {1, false, 2}, {1, false, 3}, {1, true, 6}, {1, true, 12},
                 {1, true, 24}, {1, true, 48}, {1, true, 64}, {1, false, 64}, {-1, true, 32}, {-1, false, 31}};
    for (const Step& s : steps) {
        editorRhythmStep(&r, s.direction, s.halveOrDouble);
        EXPECT_EQ(r.step, s.step);
    }
}

TEST(EditorGoTo, ShiftSelectsThroughThePattern)
{
    EditorView w;
    openView(&w, CUED_TEXT);
    editorStartGoTo(&w);
    editorType(&w, '7');
    editorType(&w, '2');
    editorEnter(&w);
    editorStartGoTo(&w);
    editorType(&w, '7');
    editorType(&w, '3');
    editorEnter(&w, true);
    int r0, r1, c0, c1;
    editorBlock(w, &r0, &r1, &c0, &c1);
    EXPECT_EQ(r0, 72 * 64);
    EXPECT_EQ(r1, 74 * 64 - 1);
}
