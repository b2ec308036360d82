/*
 * Draws the music strip and the grid of keys into an ImGui draw list, and turns the mouse over
 * them into moves of the cursor and the view. Drawing and hit-testing both work from the same
 * GridLayout, so a change in how a row or column is placed must reach both. Its column list holds
 * indices into the view's columns: a position on screen and a column of the document are different
 * numbers, and each loop converts one to the other. The drawing functions read the view as const;
 * editorGridMouse changes it through the editor's own functions.
 */
#include <algorithm>
#include <cstdio>

#include "grid_cues.h"
#include "layout.h"
#include "sync/data.h"
#include "sync/rows.h"

static const ImU32 TEXT = IM_COL32(230, 230, 225, 255), DIM = IM_COL32(120, 122, 128, 255),
                   CUE = IM_COL32(255, 170, 60, 255), CUE_DIM = IM_COL32(150, 100, 45, 255),
                   NONE = IM_COL32(70, 72, 78, 255), UNREAD = IM_COL32(255, 110, 100, 255),
                   SECTION = IM_COL32(250, 220, 90, 255), CURSOR = IM_COL32(255, 255, 255, 200),
                   SELECTED = IM_COL32(60, 90, 160, 110), CURSOR_ROW = IM_COL32(255, 255, 255, 22),
                   BOOKMARK = IM_COL32(120, 220, 140, 255), PLAYED = IM_COL32(90, 160, 230, 255);

// Indexed by a key's interpolation masked to two bits in drawCell, so it needs four entries, in
// the order of the interpolation values.
static const char INTERPOLATION_MARK[] = {' ', '/', '~', '_'};
// Kick, snare, clap, hats.
static const ImU32 DRUM_COLOURS[] = {IM_COL32(240, 90, 80, 255), IM_COL32(90, 220, 230, 255),
                                     IM_COL32(220, 120, 230, 255), IM_COL32(170, 170, 150, 255)};

// Lines every 4 lines, stronger every 16, strongest at each pattern (at a
// pattern a line, every 16 patterns).
static ImU32 rowLineColour(int row, int zoom)
{
    // With 64 rows a pattern, zoom 1 gives the strongest colour at rows 0, 64 and 128 and the
    // middle one at 16, 32 and 48. At zoom 16 both limits are 256 rows, so the middle colour no
    // longer appears.
    return row % std::max((int)QUOB_ROWS_PER_PATTERN, 16 * zoom) == 0 ? IM_COL32(150, 150, 160, 160)
           : row % (16 * zoom) == 0                                  ? IM_COL32(110, 110, 120, 110)
                                                                     : IM_COL32(80, 80, 90, 60);
}

// Calls line(row) for the first row of each line on screen.
template <typename Line> static void eachLine(const GridLayout& g, Line line)
{
    // Each step is a whole line of zoom rows, so the callers' modulo tests on r only come true
    // when firstRow is a multiple of the zoom.
    for (int r = g.firstRow; r < layoutEndRow(g); r += g.zoom)
        line(r);
}

static bool lineHolds(const GridLayout& g, int line, int row)
{
    // At zoom 4 the line at row 8 holds rows 8 to 11; row 12 belongs to the next.
    return row >= line && row < line + g.zoom;
}

static void drawRowLines(const EditorView& v, const GridLayout& g, ImDrawList* draw, float right)
{
    eachLine(g, [&](int r) {
        float y = layoutRowY(g, r);
        // The cursor may stand on a row inside a line, so the line that holds it is lit, not only
        // one that starts with it.
        if (lineHolds(g, r, v.row))
            draw->AddRectFilled(ImVec2(g.origin.x - g.stripWidth, y), ImVec2(right, y + g.rowHeight), CURSOR_ROW);
        if (r % (4 * g.zoom) == 0)
            draw->AddLine(ImVec2(g.origin.x - g.stripWidth, y), ImVec2(right, y), rowLineColour(r, g.zoom));
    });
}

// The loudest row of the line.
static float linePeak(const EditorView& v, const GridLayout& g, int line)
{
    // Starting at 0 and stopping at the end of the peaks, a line past the soundtrack's end comes
    // out silent and nothing is read beyond the vector.
    float peak = 0;
    for (int r = line; r < line + g.zoom && r < (int)v.music.peaks.size(); r++)
        peak = std::max(peak, v.music.peaks[r]);
    return peak;
}

// The row label, the soundtrack's level as a bar and the drum hits as ticks:
// the kick on the left, the snare and the clap on the right.
void editorDrawStrip(const EditorView& v, const GridLayout& g, ImDrawList* draw)
{
    // The label takes the first 50 pixels and the bar leaves 8 free at its right, where the snare,
    // clap and hat ticks go. editorGridMouse works out the bar's middle from these same numbers.
    float left = g.origin.x - g.stripWidth, barLeft = left + 50, barWidth = g.stripWidth - 58;
    bool peaks = v.music.ready && !v.music.peaks.empty();
    eachLine(g, [&](int r) {
        float y = layoutRowY(g, r);
        char label[16];
        snprintf(label, sizeof label, "%6s", sync_format_row(r).c_str());
        // The first bookmark at or after the line's first row decides: at zoom 4 a bookmark on row
        // 10 marks the line at 8, while one on row 12 is left for the next line.
        auto mark = v.bookmarks.lower_bound(r);
        bool bookmark = mark != v.bookmarks.end() && lineHolds(g, r, *mark);
        draw->AddText(ImVec2(left + 2, y + 1), bookmark ? BOOKMARK : r % (16 * g.zoom) ? DIM : TEXT, label);
        // Both ranges leave out their end row, so a line is marked if it shares even one row with
        // the loop. A loop of 0 to 0, which is how it is cleared, marks no line.
        if (r + g.zoom > v.transport.loopStart && r < v.transport.loopEnd)
            draw->AddRectFilled(ImVec2(left, y), ImVec2(left + 2, y + g.rowHeight), BOOKMARK);
        if (peaks && r < (int)v.music.peaks.size()) {
            // The bar grows from its middle to both sides: a peak of 0.5 fills half its width. The
            // extra pixel on the right keeps a thin line where the music is silent.
            float half = linePeak(v, g, r) * barWidth * 0.5f, mid = barLeft + barWidth * 0.5f;
            draw->AddRectFilled(ImVec2(mid - half, y + 2), ImVec2(mid + half + 1, y + g.rowHeight - 2), PLAYED);
        }
    });
    // The binary search and the early stop both need the hits sorted by row; only those on screen
    // are visited.
    auto first = std::lower_bound(v.music.drums.begin(), v.music.drums.end(), g.firstRow,
                                  [](const EditorDrumHit& h, int row) { return h.row < row; });
    for (auto h = first; h != v.music.drums.end() && h->row < layoutEndRow(g); ++h) {
        float y = layoutRowY(g, h->row) + g.rowHeight * 0.5f;
        float x = h->drum == EDITOR_KICK ? barLeft - 4 : barLeft + barWidth + (h->drum == EDITOR_HAT ? 1 : 4);
        draw->AddCircleFilled(ImVec2(x, y), h->drum == EDITOR_HAT ? 1.5f : 3, DRUM_COLOURS[h->drum]);
    }
}

// The section's name at its first row, and the big hits at theirs.
static void drawSections(const EditorView& v, const GridLayout& g, ImDrawList* draw, float right)
{
    for (const Section& s : v.music.song.sections) {
        // Sections count in patterns: with 64 rows a pattern, a section whose first is 3 starts at
        // row 192.
        int row = s.first * QUOB_ROWS_PER_PATTERN;
        if (row >= g.firstRow && row < layoutEndRow(g)) {
            float y = layoutRowY(g, row);
            draw->AddLine(ImVec2(g.origin.x, y), ImVec2(right, y), SECTION, 2);
            draw->AddText(ImVec2(g.marksX, y + 1), SECTION, s.name.c_str());
        }
    }
    if (g.zoom >= 16)  // a line holds a section's name and its hits: the names alone
        return;
    for (const Hit& h : v.music.song.hits) {
        // A fill or a stop has its own row within the pattern; the other kinds stand at the
        // pattern's first row.
        int row = h.pattern * QUOB_ROWS_PER_PATTERN + (h.kind == MUSIC_HIT_FILL ? MUSIC_FILL_ROW : h.kind == MUSIC_HIT_STOP ? MUSIC_STOP_ROW : 0);
        // A hit on a pattern's first row is written one line lower, because a section's name may
        // already stand on that row at the same x.
        if (row >= g.firstRow && row < layoutEndRow(g))
            draw->AddText(ImVec2(g.marksX, layoutRowY(g, row) + 1 + (row % QUOB_ROWS_PER_PATTERN == 0 ? g.rowHeight : 0)), SECTION,
                          musicHitNames[h.kind]);
    }
}

static void drawHeaders(const EditorView& v, const GridLayout& g, ImDrawList* draw)
{
    std::string lastGroup;
    for (int i = 0; i < (int)g.columns.size(); i++) {
        const EditorColumn& c = v.columns[g.columns[i]];
        float x = layoutColumnX(g, i), y = g.origin.y - g.headerHeight;
        bool folded = v.folded.count(c.group) > 0;
        bool grouped = c.group != c.name;  // a name with a '.': one of a group
        // The group's name goes only over the first column of a run; the columns after it find it
        // in lastGroup and stay bare.
        if (grouped && (c.group != lastGroup || i == 0))
            draw->AddText(ImVec2(x + 2, y), SECTION, (folded ? "+ " + c.group : "- " + c.group).c_str());
        lastGroup = c.group;
        // A name too long for its column drops its group, which the line
        // above names, and what still does not fit is cut at the column.
        std::string name = folded ? "(folded)" : c.name;
        float room = g.columnWidth - 4;
        // The cut takes as many characters off the front as the group's name has, so it relies on
        // the column's name beginning with its group.
        if (grouped && !folded && ImGui::CalcTextSize(name.c_str()).x > room)
            name = name.substr(c.group.size());
        // Passing true intersects this rectangle with the clip already in force, so a header
        // cannot draw outside the window. Each push needs its pop before the next column.
        draw->PushClipRect(ImVec2(x, y), ImVec2(x + room + 2, y + 2 * g.rowHeight), true);
        draw->AddText(ImVec2(x + 2, y + g.rowHeight), c.read ? TEXT : UNREAD, name.c_str());
        draw->PopClipRect();
        draw->AddLine(ImVec2(x, y), ImVec2(x, g.origin.y + g.rowCount * g.rowHeight), NONE);
    }
}

static bool lineCued(const EditorView& v, const GridLayout& g, int column, int line)
{
    // A cue's end row is not part of it: at zoom 16 the line at row 32 is cued by rows 40 to 44,
    // but not by a cue that ends at 32.
    for (const auto& rows : v.cueRows[column])
        if (rows.first < line + g.zoom && rows.second > line)
            return true;
    return false;
}

// A line of many rows: how many keys it holds and the range of their
// values, or the value it starts with when it holds none.
static void lineText(const EditorView& v, const GridLayout& g, int column, int line, char* text, size_t size,
                     ImU32* colour)
{
    EditorLineKeys keys = editorLineKeys(v, column, line, g.zoom);
    bool cued = lineCued(v, g, column, line);
    // This comes before the key counts: a negative index means the column has no track with keys,
    // so there is no value to show, not even a held one.
    if (v.expandedOf[column] < 0) {
        snprintf(text, size, "  .");
        *colour = NONE;
    } else if (keys.count == 0) {
        snprintf(text, size, "%s", editorValueText(keys.low).c_str());
        *colour = cued ? CUE_DIM : DIM;
    } else if (keys.count == 1) {
        // The star says there is one key somewhere in the line, not necessarily on its first row.
        // Several keys read like "3: 0.5..2".
        snprintf(text, size, "%s*", editorValueText(keys.low).c_str());
        *colour = cued ? CUE : TEXT;
    } else {
        snprintf(text, size, "%d: %s..%s", keys.count, editorValueText(keys.low).c_str(),
                 editorValueText(keys.high).c_str());
        *colour = cued ? CUE : TEXT;
    }
}

static void drawCell(const EditorView& v, const GridLayout& g, ImDrawList* draw, int i, int row)
{
    const EditorColumn& c = v.columns[g.columns[i]];
    // A folded group keeps its headers, but its cells stay blank.
    if (v.folded.count(c.group))
        return;
    char text[64];
    ImU32 colour;
    EditorCell cell = editorCell(v, g.columns[i], row);
    if (g.zoom > 1) {
        lineText(v, g, g.columns[i], row, text, sizeof text, &colour);
    } else if (!cell.known) {
        snprintf(text, sizeof text, "  .");
        colour = NONE;
    } else if (cell.key) {
        // The mask keeps the index inside the four marks whatever the cell holds.
        snprintf(text, sizeof text, "%s%c", editorValueText(cell.value).c_str(),
                 INTERPOLATION_MARK[cell.interpolation & 3]);
        colour = cell.cued ? CUE : TEXT;
    } else {
        snprintf(text, sizeof text, "%s", editorValueText(cell.value).c_str());
        colour = cell.cued ? CUE_DIM : DIM;
    }
    // A value wider than its column stops at the column's edge: past it, it
    // would run into the next column's text, where neither can be read.
    float x = layoutColumnX(g, i), y = layoutRowY(g, row);
    // ImGui takes this as the left, top, right and bottom edges, not as a position and a size.
    ImVec4 column(x, y, x + g.columnWidth, y + g.rowHeight);
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(x + 4, y + 1), colour, text, nullptr, 0, &column);
}

static void drawSelection(const EditorView& v, const GridLayout& g, ImDrawList* draw)
{
    int r0, r1, c0, c1;
    // Both ends of the block are included, and c0 and c1 count in the view's columns, so they are
    // compared with column and not with i.
    editorBlock(v, &r0, &r1, &c0, &c1);
    for (int i = 0; i < (int)g.columns.size(); i++) {
        int column = g.columns[i];
        float x = layoutColumnX(g, i);
        if (v.selecting && column >= c0 && column <= c1) {
            // The block is cut to the rows on screen, so a long one does not draw far outside the
            // window; if the cut ends cross, nothing is filled.
            float top = layoutRowY(g, std::max(r0, g.firstRow));
            float bottom = layoutRowY(g, std::min(r1, layoutEndRow(g) - 1)) + g.rowHeight;
            if (bottom > top)
                draw->AddRectFilled(ImVec2(x, top), ImVec2(x + g.columnWidth, bottom), SELECTED);
        }
        if (column == v.column) {
            float y = layoutRowY(g, v.row);
            draw->AddRect(ImVec2(x, y), ImVec2(x + g.columnWidth, y + g.rowHeight), CURSOR, 0, 0, 1.5f);
        }
    }
}

void editorDrawGrid(const EditorView& v, const GridLayout& g, ImDrawList* draw)
{
    // The column one past the last starts where the grid ends.
    float right = layoutColumnX(g, (int)g.columns.size());
    // Order is depth here: the row lines and the selection lie under the cell text, and the
    // section lines and names go over it.
    drawRowLines(v, g, draw, right);
    drawSelection(v, g, draw);
    drawHeaders(v, g, draw);
    for (int i = 0; i < (int)g.columns.size(); i++)
        eachLine(g, [&](int r) { drawCell(v, g, draw, i, r); });
    drawSections(v, g, draw, right);
}

// The cell under a point, false off the cells.
static bool cellAt(const GridLayout& g, ImVec2 p, int* row, int* column)
{
    if (p.x < g.origin.x || p.y < g.origin.y)
        return false;
    int i = (int)((p.x - g.origin.x) / g.columnWidth);
    // Lines are counted first, then turned into rows: at zoom 4 with firstRow 32, a point in the
    // third line gives 32 + 2 * 4 = 40.
    int r = g.firstRow + (int)((p.y - g.origin.y) / g.rowHeight) * g.zoom;
    if (i >= (int)g.columns.size() || r >= g.firstRow + g.rowCount * g.zoom)
        return false;
    *row = std::min(r, (int)EDITOR_LAST_ROW);
    *column = g.columns[i];
    return true;
}

// The row of the music strip under a point, false off the strip.
static bool stripAt(const GridLayout& g, ImVec2 p, int* row)
{
    // The right edge is left out here and taken in by cellAt, so no point belongs to both the
    // strip and a cell.
    if (p.x < g.origin.x - g.stripWidth || p.x >= g.origin.x || p.y < g.origin.y)
        return false;
    *row = std::min(g.firstRow + (int)((p.y - g.origin.y) / g.rowHeight), (int)EDITOR_LAST_ROW);
    return *row < g.firstRow + g.rowCount;
}

void editorGridMouse(EditorView* v, const GridLayout& g)
{
    if (!ImGui::IsWindowHovered())
        return;
    ImGuiIO& io = ImGui::GetIO();
    // Turning the wheel up is positive in ImGui: with Ctrl it passes -1 to the zoom, and alone it
    // scrolls four lines a notch with the sign reversed.
    if (io.MouseWheel != 0 && io.KeyCtrl)
        editorZoom(v, io.MouseWheel > 0 ? -1 : 1);
    else if (io.MouseWheel != 0)
        editorScrollLines(v, -(int)(io.MouseWheel * 4));
    int row, column;
    if (stripAt(g, io.MousePos, &row)) {
        // The limit is the middle of the level bar. The bar starts 50 pixels into the strip and is
        // stripWidth - 58 wide, so its middle lies at 50 + (stripWidth - 58) / 2, which is
        // stripWidth / 2 + 21 from the strip's left edge. It must follow any change in
        // editorDrawStrip.
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left))
            editorPickLine(v, row, io.MousePos.x < g.origin.x - g.stripWidth * 0.5f + 21);
        return;
    }
    if (!cellAt(g, io.MousePos, &row, &column))
        return;
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left))
        editorMoveTo(v, row, column, io.KeyShift);
    // The frame of the click has already placed the cursor above; only later frames of the same
    // press may extend the block.
    if (!ImGui::IsMouseDragging(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Left))
        return;
    // Dragged down over lines of many rows, the block takes the last line whole.
    if (row >= (v->selecting ? v->anchorRow : v->row))
        row = std::min(row + g.zoom - 1, (int)EDITOR_LAST_ROW);
    // Skipped while the pointer stays in one cell, since each editorMoveTo also seeks the
    // transport. The first move of a drag anchors the block at the pressed cell.
    if (row != v->row || column != v->column)
        editorMoveTo(v, row, column, true);
}
