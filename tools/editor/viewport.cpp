/*
 * Works out which rows and columns the grid shows and the marks drawn for them. Scrolling and
 * zooming change topRow freely; editorFirstRow then follows the cursor where it should and brings
 * topRow into range. followedRow is the cursor row the view last dealt with, and setting it
 * decides whether the next frame may move the view. Column changes push the folds and filter on a
 * stack from which they are taken back. Pattern marks are rebuilt when the view's revision
 * changes.
 */
#include "viewport.h"

#include <algorithm>
#include <cmath>

#include "editor.h"
#include "sync/cues.h"
#include "sync/rows.h"

int editorZoomRows(const EditorViewport& p)
{
    return EDITOR_ZOOMS[std::clamp(p.zoom, 0, EDITOR_ZOOM_COUNT - 1)];
}

void editorZoom(EditorView* v, int direction)
{
    EditorViewport* p = &v->viewport;
    p->zoom = std::clamp(p->zoom + direction, 0, EDITOR_ZOOM_COUNT - 1);
    // No cursor row is -1, so the next editorFirstRow sees a moved cursor and can bring it back on
    // screen at the new scale.
    p->followedRow = -1;
    v->message = std::to_string(editorZoomRows(*p)) + (editorZoomRows(*p) == 1 ? " row a line" : " rows a line");
}

// The view put where the author asked: it leaves the cursor where it is.
void editorScrollLines(EditorView* v, int lines)
{
    v->viewport.topRow += lines * editorZoomRows(v->viewport);
    // Marks the cursor as already followed; otherwise the next editorFirstRow could pull the view
    // straight back to it.
    v->viewport.followedRow = v->row;
}

void editorViewAt(EditorView* v, int row, int lines)
{
    v->viewport.topRow = row - lines * editorZoomRows(v->viewport) / 2;
    v->viewport.followedRow = v->row;
}

// Moves top so that the cursor's line is on screen, a few lines from either
// edge where it can be; a jump from far away puts it in the middle.
static int keepOnScreen(int top, int row, int lines, int zoom)
{
    // A third of the lines at most, so that both margins fit a short view. With 30 lines of 2 rows
    // the span is 60 rows and the margin 8.
    int span = lines * zoom, margin = std::min(4, lines / 3) * zoom;
    if (row < top - span || row > top + 2 * span)
        top = row - span / 2;
    if (row < top + margin)
        top = row - margin;
    // The extra zoom counts the cursor's own line. With top 100, span 60, zoom 2 and margin 8, row
    // 155 is past 150 and moves top to 105, which leaves four lines below it.
    if (row > top + span - zoom - margin)
        top = row - span + zoom + margin;
    return top;
}

int editorFirstRow(EditorView* v, int lines, bool playing)
{
    EditorViewport* p = &v->viewport;
    int zoom = editorZoomRows(*p);
    if (v->row != p->followedRow) {
        if (!playing || p->follow)
            p->topRow = keepOnScreen(p->topRow, v->row, lines, zoom);
        // Noted even when the view was left alone, so that stopping the music does not make it
        // jump until the cursor moves again.
        p->followedRow = v->row;
    }
    // The zoom - 1 rounds up to a whole line, so the last row stays in reach. With 103 rows, 10
    // lines and 4 rows a line it gives 66, cut to 64, and the view ends at row 103; without it, 60
    // would end at 99.
    int last = std::max(0, EDITOR_LAST_ROW + 1 - lines * zoom + zoom - 1);
    p->topRow = std::clamp(p->topRow, 0, last) / zoom * zoom;
    return p->topRow;
}

void editorToggleFollow(EditorView* v)
{
    v->viewport.follow = !v->viewport.follow;
    v->message = v->viewport.follow ? "the view follows the music" : "the view stays where it is while the music plays";
}

// ---------------------------------------------------------------- columns

void editorRememberColumns(EditorView* v)
{
    // Must run before the folds or the filter change, as it stores them as they are now.
    v->viewport.back.push_back(EditorColumnsShown{v->folded, v->viewport.filter});
}

// The cursor goes to the first column shown when its own is not.
static void cursorOnShownColumn(EditorView* v)
{
    std::vector<int> shown = editorShownColumns(*v);
    // With no column shown the cursor stays put, as there is nowhere to send it.
    if (!shown.empty() && std::find(shown.begin(), shown.end(), v->column) == shown.end()) {
        v->column = shown.front();
        v->selecting = false;
    }
}

void editorStartFilter(EditorView* v)
{
    // The present filter is kept and typing adds to it; the entry pushed here is what a cancel
    // goes back to.
    editorRememberColumns(v);
    v->viewport.filtering = true;
    v->typed.clear();
}

void editorFilterType(EditorView* v, char c)
{
    // Characters past 40 are dropped silently.
    if (v->viewport.filter.size() < 40)
        v->viewport.filter += c;
    cursorOnShownColumn(v);
}

void editorFilterBackspace(EditorView* v)
{
    // A shorter filter matches whatever the longer one did, so a cursor on a shown column needs no
    // move.
    if (!v->viewport.filter.empty())
        v->viewport.filter.pop_back();
}

void editorEndFilter(EditorView* v, bool keep)
{
    EditorViewport* p = &v->viewport;
    p->filtering = false;
    // A cancel uses up the entry editorStartFilter pushed and takes only its filter. When the
    // filter is kept, the entry stays for editorColumnsBack.
    if (!keep && !p->back.empty()) {
        p->filter = p->back.back().filter;
        p->back.pop_back();
    }
    if (p->filter.empty())
        v->message = "all columns";
    else
        v->message = std::to_string(editorShownColumns(*v).size()) + " columns hold \"" + p->filter +
                     "\" (Backspace shows them all again)";
    cursorOnShownColumn(v);
}

void editorColumnsBack(EditorView* v)
{
    EditorViewport* p = &v->viewport;
    if (p->back.empty()) {
        v->message = "no filter or fold to take back";
        return;
    }
    v->folded = p->back.back().folded;
    p->filter = p->back.back().filter;
    p->back.pop_back();
    v->message = p->filter.empty() ? "columns as before" : "columns holding \"" + p->filter + "\"";
    cursorOnShownColumn(v);
}

std::vector<int> editorShownColumns(const EditorView& v)
{
    std::vector<int> shown;
    // An empty filter is found in any name, so it hides nothing; the match is by case.
    for (int c : editorVisibleColumns(v.columns, v.folded))
        if (v.columns[c].name.find(v.viewport.filter) != std::string::npos)
            shown.push_back(c);
    return shown;
}

// ---------------------------------------------------------------- marks

EditorLineKeys editorLineKeys(const EditorView& v, int column, int firstRow, int rows)
{
    EditorLineKeys line;
    if (v.expandedOf[column] < 0)
        return line;
    const SyncTextTrack& t = editorExpanded(v)[v.expandedOf[column]];
    auto at = std::lower_bound(t.keys.begin(), t.keys.end(), firstRow,
                               [](const TrackKey& k, int r) { return k.row < r; });
    // Stands when the line holds no key: both ends are the track's value at its first row.
    line.low = line.high = sync_text_value(t, firstRow);
    for (; at != t.keys.end() && at->row < firstRow + rows; ++at) {
        // The first key replaces that value instead of widening it: coming in at 0 with keys 2 and
        // 5, the line spans 2 to 5.
        if (line.count++ == 0)
            line.low = line.high = at->value;
        line.low = std::min(line.low, at->value);
        line.high = std::max(line.high, at->value);
    }
    return line;
}

const std::vector<EditorPatternMarks>& editorPatternMarks(EditorView* v)
{
    EditorViewport* p = &v->viewport;
    // The marks depend on the revision alone, so a change to the document must raise it to be seen
    // here. The reference returned is refilled by the next rebuild.
    if (p->marksRevision == v->revision)
        return p->marks;
    p->marksRevision = v->revision;
    p->marks.assign(EDITOR_LAST_ROW / QUOB_ROWS_PER_PATTERN + 1, EditorPatternMarks{});
    auto pattern = [&](int row) -> EditorPatternMarks& {
        return p->marks[std::clamp(row / QUOB_ROWS_PER_PATTERN, 0, (int)p->marks.size() - 1)];
    };
    for (const SyncDocCue& cue : v->session.doc.cues)
        for (int row = cue.from; row < cue.to; row += QUOB_ROWS_PER_PATTERN)
            pattern(row).cued = true;
    // The text's own keys: those of the expansion that no cue wrote.
    for (size_t c = 0; c < v->columns.size(); c++) {
        if (v->expandedOf[c] < 0)
            continue;
        for (const TrackKey& k : editorExpanded(*v)[v->expandedOf[c]].keys) {
            bool cued = false;
            // A cue's rows are half open, so a key on the row where it ends counts as the text's
            // own.
            for (const auto& rows : v->cueRows[c])
                cued |= k.row >= rows.first && k.row < rows.second;
            pattern(k.row).keys += !cued;
        }
    }
    return p->marks;
}

// ---------------------------------------------------------------- drag, block

int editorSnapRow(const EditorView& v, double row, bool hits)
{
    // Without hits to snap to, the answer is the nearest row within the document.
    int nearest = std::clamp((int)std::lround(row), 0, (int)EDITOR_LAST_ROW);
    const std::vector<EditorDrumHit>& drums = v.music.drums;
    if (!hits || drums.empty())
        return nearest;
    auto after = std::lower_bound(drums.begin(), drums.end(), nearest,
                                  [](const EditorDrumHit& h, int r) { return h.row < r; });
    if (after == drums.end())
        return drums.back().row;
    // Distances use the unrounded row, and a tie goes to the earlier hit: between hits at 4 and 8,
    // 6.0 gives 4 and 6.2 gives 8.
    if (after == drums.begin() || after->row - row < row - (after - 1)->row)
        return after->row;
    return (after - 1)->row;
}

std::string editorBlockSize(const EditorView& v)
{
    int r0, r1, c0, c1;
    editorBlock(v, &r0, &r1, &c0, &c1);
    // Both ends of the block belong to it, hence the 1 added.
    int rows = r1 - r0 + 1, tracks = c1 - c0 + 1;
    return std::to_string(rows) + (rows == 1 ? " row x " : " rows x ") + std::to_string(tracks) +
           (tracks == 1 ? " track" : " tracks");
}

void editorSayView(EditorView* v, int row)
{
    const Section* section = musicStripSection(v->music, row);
    v->message = "view at " + sync_format_row(row) + (section ? " (" + section->name + ")" : "") +
                 "; the cursor stays at " + sync_format_row(v->row);
}
