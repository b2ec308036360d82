// Where the grid's rows and columns fall on the screen, worked out once a
// frame and shared by the grid, the music strip and the curve view.
#pragma once
#include <imgui.h>

#include <vector>

#include "editor.h"

struct GridLayout {
    ImVec2 origin;        // top left of the first row's cells (under the headers)
    float rowHeight;
    float stripWidth;     // the music strip and the row labels, left of the cells
    float columnWidth;
    float headerHeight;   // the group and track names above the cells
    float marksX;         // right of the cells: the names of sections and hits
    int firstRow, rowCount;
    std::vector<int> columns;  // the columns drawn, left to right (indices into v.columns)
};

// Rows and columns that fit the size, with the cursor on screen (moves
// v->topRow to keep it there).
GridLayout editorLayout(EditorView* v, ImVec2 topLeft, ImVec2 size);
// The screen x of column number i of layout.columns, and the row's y.
float layoutColumnX(const GridLayout& g, int i);
float layoutRowY(const GridLayout& g, int row);

// The parts of the frame.
void editorDrawStrip(const EditorView& v, const GridLayout& g, ImDrawList* draw);
void editorDrawGrid(const EditorView& v, const GridLayout& g, ImDrawList* draw);
void editorDrawCurves(EditorView* v, const GridLayout& g, ImVec2 topLeft, ImVec2 size);
void editorDrawPanel(EditorView* v);
void editorDrawStatus(const EditorView& v);
// The mouse over the grid: a click moves the cursor, a drag selects a block,
// the wheel scrolls.
void editorGridMouse(EditorView* v, const GridLayout& g);
