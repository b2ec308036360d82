// What the editor shows apart from its cursor (the zoom, the scrolled view,
// the column filter, the overview's marks) and what it says of its actions
// (copy, undo and redo), and the curve view's key moved in time.
#include <gtest/gtest.h>

#include "disk.h"
#include "editor.h"
#include "editor_text.h"
#include "sync/rows.h"

static const char* const TEXT = "track cam.rot\n    0:00  2  lerp\n    0:03  3  hold\n    0:05  -1  hold\n"
                                "    3:00  4  hold\n\ntrack glow.br\n    0:00  1\n\n"
                                "pulse glow.br 1:00..2:00 1 8 X...\n";

// The wheel and the overview move the view alone: the cursor, and so the
// music and a linked show, stay. The view shows the cursor again when the
// cursor moves, unless the music moves it while the view does not follow.
TEST(EditorViewport, ScrollsWithoutTheCursorAndShowsItWhenItMoves)
{
    EditorView v;
    openText(&v, TEXT);
    const int lines = 30;
    editorMoveTo(&v, 20, 0, false);
    v.transport.authorMoved = false;
    EXPECT_EQ(editorFirstRow(&v, lines, false), 0);
    editorScrollLines(&v, 10);
    EXPECT_EQ(editorFirstRow(&v, lines, false), 10);
    for (int i = 0; i < EDITOR_ZOOM_COUNT; i++)
        editorZoom(&v, 1);
    EXPECT_EQ(editorZoomRows(v.viewport), 64);
    editorViewAt(&v, 72 * QUOB_ROWS_PER_PATTERN, lines);
    EXPECT_EQ(editorFirstRow(&v, lines, false), (72 - lines / 2) * QUOB_ROWS_PER_PATTERN);
    EXPECT_EQ(v.row, 20);
    EXPECT_FALSE(v.transport.authorMoved) << "the music was not moved";
    editorViewAt(&v, EDITOR_LAST_ROW, lines);
    int last = editorFirstRow(&v, lines, false);
    EXPECT_EQ(last % 64, 0);
    EXPECT_GT(last + lines * 64, (int)EDITOR_LAST_ROW) << "the end is on screen";
    EXPECT_LE(last + (lines - 1) * 64, (int)EDITOR_LAST_ROW) << "and no line past it";

    editorMoveTo(&v, 3000, 0, false);
    int top = editorFirstRow(&v, lines, false);
    EXPECT_TRUE(3000 >= top && 3000 < top + lines * 64) << top;
    editorToggleFollow(&v);
    v.row = 6000;  // as the playing music moves it
    EXPECT_EQ(editorFirstRow(&v, lines, true), top) << "a view that does not follow stays";
    editorToggleFollow(&v);
    v.row = 100;
    top = editorFirstRow(&v, lines, true);
    EXPECT_TRUE(100 >= top && 100 < top + lines * 64) << top;
}

// A line of many rows holds the count and range of its keys, or the value
// it starts with.
TEST(EditorViewport, ALineOfManyRowsCountsItsKeys)
{
    EditorView v;
    openText(&v, TEXT);
    int rot = columnOf(v, "cam.rot");
    struct Case {
        int first, rows, count;
        float low, high;
    } cases[] = {{0, 8, 3, -1, 3}, {4, 4, 1, -1, -1}, {8, 8, 0, -1, -1}, {0, 1, 1, 2, 2}, {64, 64, 0, -1, -1}};
    for (const Case& c : cases) {
        EditorLineKeys line = editorLineKeys(v, rot, c.first, c.rows);
        EXPECT_EQ(line.count, c.count) << c.first;
        EXPECT_EQ(line.low, c.low) << c.first;
        EXPECT_EQ(line.high, c.high) << c.first;
    }
    const std::vector<EditorPatternMarks>& marks = editorPatternMarks(&v);
    ASSERT_EQ(marks.size(), (size_t)(EDITOR_LAST_ROW / QUOB_ROWS_PER_PATTERN + 1));
    EXPECT_EQ(marks[0].keys, 4) << "three of cam.rot, one of glow.br";
    EXPECT_EQ(marks[1].keys, 0) << "the cue's keys are not the text's";
    EXPECT_TRUE(marks[1].cued);
    EXPECT_FALSE(marks[3].cued);
    EXPECT_EQ(marks[3].keys, 1);
}

// Typing filters the columns; Escape drops a filter being typed, and
// Backspace takes back a kept filter or a fold, each in one step.
TEST(EditorColumns, AFilterOrAFoldIsTakenBackInOneStep)
{
    EditorView v;
    openText(&v, TEXT);
    const std::vector<int> all = editorShownColumns(v);
    auto names = [&] {
        std::vector<std::string> out;
        for (int c : editorShownColumns(v))
            out.push_back(v.columns[c].name);
        return out;
    };
    editorStartFilter(&v);
    for (char c : std::string("glow.b"))
        editorFilterType(&v, c);
    EXPECT_EQ(names(), std::vector<std::string>{"glow.br"});
    EXPECT_EQ(v.columns[v.column].name, "glow.br") << "the cursor goes to a column shown";
    editorEndFilter(&v, false);
    EXPECT_EQ(editorShownColumns(v), all);

    editorStartFilter(&v);
    for (char c : std::string("cam."))
        editorFilterType(&v, c);
    editorEndFilter(&v, true);
    size_t cams = names().size();
    EXPECT_GT(cams, 1u);
    for (const std::string& name : names())
        EXPECT_EQ(name.rfind("cam.", 0), 0u) << name;
    editorMoveTo(&v, 0, columnOf(v, "cam.rot"), false);
    editorFoldGroup(&v);
    EXPECT_EQ(names().size(), 1u);
    editorColumnsBack(&v);
    EXPECT_EQ(names().size(), cams) << "the fold is taken back, the filter stays";
    editorColumnsBack(&v);
    EXPECT_EQ(editorShownColumns(v), all);
    editorColumnsBack(&v);
    EXPECT_EQ(v.message, "no filter or fold to take back");
}

// A key dragged in time lands on its row with its value and its
// interpolation, the keys between kept, as one step; rows a cue writes
// refuse it.
TEST(EditorCurveDrag, MovesAKeyInTimeAsOneStep)
{
    EditorView v;
    openText(&v, TEXT);
    int rot = columnOf(v, "cam.rot"), glow = columnOf(v, "glow.br");
    editorGrabKey(&v, rot, 0);
    editorDragKey(&v, 7, 10);
    editorDropKey(&v);
    EXPECT_FALSE(editorCell(v, rot, 0).key);
    EditorCell moved = editorCell(v, rot, 10);
    EXPECT_TRUE(moved.key);
    EXPECT_EQ(moved.value, 7);
    EXPECT_EQ(moved.interpolation, SYNC_LERP);
    EXPECT_TRUE(editorCell(v, rot, 3).key && editorCell(v, rot, 5).key) << "the keys between stay";
    EXPECT_EQ(v.row, 10) << "the cursor follows the key";
    EXPECT_EQ(v.session.undo.size(), 1u);

    editorGrabKey(&v, rot, 10);
    editorDragKey(&v, 7, 3);
    editorDropKey(&v);
    EXPECT_EQ(editorCell(v, rot, 3).value, 7) << "a key dropped on another replaces it";
    EXPECT_FALSE(editorCell(v, rot, 10).key);

    editorGrabKey(&v, glow, 0);
    editorDragKey(&v, 1, 70);
    editorDropKey(&v);
    EXPECT_TRUE(editorCell(v, glow, 0).key) << "dropped on a cue's rows, the key stays";
    EXPECT_NE(v.message.find("cue"), std::string::npos) << v.message;

    v.music.drums = {{8, EDITOR_KICK}, {24, EDITOR_SNARE}};
    struct Case {
        double row;
        bool hits;
        int snapped;
    } cases[] = {{10.4, false, 10}, {10.6, false, 11}, {-3, false, 0}, {10, true, 8}, {17, true, 24}, {99, true, 24}, {0, true, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(editorSnapRow(v, c.row, c.hits), c.snapped) << c.row << (c.hits ? " to hits" : "");
}

// Undo and redo say what the step was and where, and the cursor goes there;
// an undo past the last save says so. Copy says its size.
TEST(EditorFeedback, UndoSaysWhatAndWhereAndGoesThere)
{
    EditorView v;
    openText(&v, TEXT);
    int rot = columnOf(v, "cam.rot");
    auto set = [&](int row, const std::string& value) {
        editorMoveTo(&v, row, rot, false);
        for (char c : value)
            editorType(&v, c);
        editorEnter(&v);
    };
    set(70, "1.5");
    ASSERT_TRUE(editorSave(&v));
    set(200, "8");
    editorMoveTo(&v, 300, 0, false);
    editorUndo(&v);
    EXPECT_EQ(v.message, "undone: cam.rot = 8 (cam.rot 3:08)");
    EXPECT_EQ(v.row, 200);
    EXPECT_EQ(v.column, rot);
    editorUndo(&v);
    EXPECT_EQ(v.message, "undone: cam.rot = 1.5 (cam.rot 1:06); past the last save: the file still holds what was "
                         "undone");
    EXPECT_EQ(v.row, 70);
    editorMoveTo(&v, 300, 0, false);
    editorRedo(&v);
    EXPECT_EQ(v.message, "redone: cam.rot = 1.5 (cam.rot 1:06)");
    EXPECT_EQ(v.row, 70);

    editorMoveTo(&v, 0, rot, false);
    editorMoveTo(&v, 15, rot + 1, true);
    editorCopy(&v);
    EXPECT_EQ(v.message, "copied 16 rows x 2 tracks");
}

// The status line's interpolation for a typed value is the one its key gets.
TEST(EditorFeedback, ATypedValueShowsTheInterpolationItsKeyGets)
{
    EditorView v;
    openText(&v, TEXT);
    int rot = columnOf(v, "cam.rot");
    struct Case {
        int row, chosen, shown;
    } cases[] = {{3, SYNC_EASE, SYNC_HOLD}, {4, SYNC_EASE, SYNC_EASE}, {4, EDITOR_AS_BEFORE, SYNC_HOLD},
                 {1, EDITOR_AS_BEFORE, SYNC_LERP}};
    for (const Case& c : cases) {
        v.rhythm.interpolation = c.chosen;
        editorMoveTo(&v, c.row, rot, false);
        EXPECT_EQ(editorTypedInterpolation(v), c.shown) << c.row;
        editorType(&v, '5');
        editorEnter(&v, false);
        EXPECT_EQ(editorCell(v, rot, c.row).interpolation, c.shown) << c.row << ": the key got it";
        editorUndo(&v);
    }
}
