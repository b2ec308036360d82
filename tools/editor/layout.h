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
    ImVec2 overview, overviewSize;  // the strip of the whole show, right of the marks
    int firstRow, rowCount;  // rowCount: the lines on screen
    int zoom;                // rows a line
    std::vector<int> columns;  // the columns drawn, left to right (indices into v.columns)
};

// Lines and columns that fit the size, from where the view is (the view
// moves to show the cursor when it moved).
GridLayout editorLayout(EditorView* v, ImVec2 topLeft, ImVec2 size);
// The screen x of column number i of layout.columns, and the y of the line
// that holds the row.
float layoutColumnX(const GridLayout& g, int i);
float layoutRowY(const GridLayout& g, int row);
// The first row past the last line on screen.
int layoutEndRow(const GridLayout& g);

// The parts of the frame.
void editorDrawStrip(const EditorView& v, const GridLayout& g, ImDrawList* draw);
void editorDrawGrid(const EditorView& v, const GridLayout& g, ImDrawList* draw);
void editorDrawCurves(EditorView* v, const GridLayout& g, ImVec2 topLeft, ImVec2 size);
// The overview of the whole show; a click or a drag there moves the view.
void editorDrawOverview(EditorView* v, const GridLayout& g, ImDrawList* draw);
void editorDrawPanel(EditorView* v);
void editorDrawStatus(const EditorView& v);
// The mouse over the grid: a click moves the cursor, a drag selects a block,
// the wheel scrolls the view (with Ctrl, it zooms).
void editorGridMouse(EditorView* v, const GridLayout& g);
