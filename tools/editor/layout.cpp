#include "layout.h"

#include <algorithm>

static const float STRIP_WIDTH = 118, MARKS_WIDTH = 76;

// Columns from the first that fit, shifted so that the cursor's is among them.
static std::vector<int> fittingColumns(const EditorView& v, float width)
{
    std::vector<int> visible = editorVisibleColumns(v.columns, v.folded);
    int fit = std::max(1, (int)(width / v.columnWidth));
    int at = (int)(std::find(visible.begin(), visible.end(), v.column) - visible.begin());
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
    // The cursor stays on screen, a few rows from either edge where it can; a
    // jump from far away puts it in the middle.
    int margin = std::min(4, g.rowCount / 3);
    if (v->row < v->topRow - g.rowCount || v->row > v->topRow + 2 * g.rowCount)
        v->topRow = v->row - g.rowCount / 2;
    if (v->row < v->topRow + margin)
        v->topRow = v->row - margin;
    if (v->row > v->topRow + g.rowCount - 1 - margin)
        v->topRow = v->row - g.rowCount + 1 + margin;
    v->topRow = std::clamp(v->topRow, 0, std::max(0, EDITOR_LAST_ROW + 1 - g.rowCount));
    g.firstRow = v->topRow;
    g.columns = fittingColumns(*v, size.x - STRIP_WIDTH - MARKS_WIDTH);
    g.marksX = g.origin.x + g.columns.size() * g.columnWidth + 6;
    return g;
}

float layoutColumnX(const GridLayout& g, int i)
{
    return g.origin.x + i * g.columnWidth;
}

float layoutRowY(const GridLayout& g, int row)
{
    return g.origin.y + (row - g.firstRow) * g.rowHeight;
}
