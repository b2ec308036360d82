/*
 * Works out the grid's geometry from the place and size it is given. editorLayout takes the fixed
 * strips off the width and fits lines and columns into the rest; the other functions turn the
 * column and row numbers of that result into screen positions and limits.
 */
#include "layout.h"

#include <algorithm>

static const float STRIP_WIDTH = 118, MARKS_WIDTH = 76, OVERVIEW_WIDTH = 86;

// Columns from the first that fit, shifted so that the cursor's is among them.
static std::vector<int> fittingColumns(const EditorView& v, float width)
{
    std::vector<int> visible = editorShownColumns(v);
    int fit = std::max(1, (int)(width / v.columnWidth));
    int at = (int)(std::find(visible.begin(), visible.end(), v.column) - visible.begin());
    // A cursor on a column that is not shown counts as on the first one.
    if (at == (int)visible.size())
        at = 0;
    // Keeps the cursor near the middle, within the ends: with 5 of 20 columns fitting, position 10
    // shows 8 to 12 and position 18 shows 15 to 19.
    int first = std::max(0, std::min(at - fit + 1 + fit / 2, (int)visible.size() - fit));
    first = std::min(first, at);
    int last = std::min((int)visible.size(), first + fit);
    return std::vector<int>(visible.begin() + first, visible.begin() + last);
}

GridLayout editorLayout(EditorView* v, ImVec2 topLeft, ImVec2 size)
{
    GridLayout g;
    g.rowHeight = ImGui::GetTextLineHeight() + 3;
    g.headerHeight = 2 * g.rowHeight + 4;
    g.stripWidth = STRIP_WIDTH;
    g.columnWidth = v->columnWidth;
    g.origin = ImVec2(topLeft.x + STRIP_WIDTH, topLeft.y + g.headerHeight);
    g.rowCount = std::max(1, (int)((size.y - g.headerHeight) / g.rowHeight));
    g.zoom = editorZoomRows(v->viewport);
    g.firstRow = editorFirstRow(v, g.rowCount, editorTransportPlaying(v->transport));
    g.columns = fittingColumns(*v, size.x - STRIP_WIDTH - MARKS_WIDTH - OVERVIEW_WIDTH);
    g.marksX = g.origin.x + g.columns.size() * g.columnWidth + 6;
    g.overview = ImVec2(topLeft.x + size.x - OVERVIEW_WIDTH + 4, topLeft.y + 2);
    g.overviewSize = ImVec2(OVERVIEW_WIDTH - 6, size.y - 4);
    return g;
}

float layoutColumnX(const GridLayout& g, int i)
{
    return g.origin.x + i * g.columnWidth;
}

float layoutRowY(const GridLayout& g, int row)
{
    int from = row - g.firstRow;
    int line = from >= 0 ? from / g.zoom : -((-from + g.zoom - 1) / g.zoom);
    return g.origin.y + line * g.rowHeight;
}

int layoutEndRow(const GridLayout& g)
{
    return std::min(g.firstRow + g.rowCount * g.zoom, (int)EDITOR_LAST_ROW + 1);
}
