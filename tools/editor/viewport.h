// What part of the show the grid shows, apart from the cursor: how many rows
// a line holds, the first line on screen, whether the view follows the
// playing music, the filter on the columns' names, the curve shown alone,
// and the earlier column views (filters and folds) to go back to. Scrolling
// moves the view alone: the cursor, and with it the music and a linked show,
// stays where it is.
#pragma once
#include <set>
#include <string>
#include <vector>

struct EditorView;

// Rows a line, finest first: the last is a pattern a line.
static const int EDITOR_ZOOMS[] = {1, 2, 4, 8, 16, 64};
enum { EDITOR_ZOOM_COUNT = sizeof EDITOR_ZOOMS / sizeof EDITOR_ZOOMS[0] };

// The columns shown before a filter or a fold changed them.
struct EditorColumnsShown {
    std::set<std::string> folded;
    std::string filter;
};

// Where the keys and cues of a pattern are, for the overview.
struct EditorPatternMarks {
    int keys = 0;       // keys the text sets in the pattern, on every track
    bool cued = false;  // some cue writes rows of it
};

struct EditorViewport {
    int zoom = 0;             // index into EDITOR_ZOOMS
    int topRow = 0;           // the first row on screen, a multiple of the line's rows
    int followedRow = -1;     // the cursor's row the view last moved to show
    bool follow = true;       // while the music plays, the view keeps its row on screen
    std::string filter;       // only columns whose name holds it are shown
    bool filtering = false;   // the keys type into the filter
    std::vector<EditorColumnsShown> back;
    std::string solo;         // the one curve the curve view shows, or ""
    std::vector<EditorPatternMarks> marks;  // one a pattern of the show
    int marksRevision = -1;   // the document's revision marks were taken at
};

int editorZoomRows(const EditorViewport& p);
// A step finer (-1) or coarser (1); the view goes to the cursor's row.
void editorZoom(EditorView* v, int direction);
// The view moves by lines (the wheel), the cursor stays.
void editorScrollLines(EditorView* v, int lines);
// The view shows row in its middle (a click in the overview), the cursor
// stays; lines is how many the grid has on screen.
void editorViewAt(EditorView* v, int row, int lines);
// Says where the view went, and that the cursor stayed.
void editorSayView(EditorView* v, int row);
// Where the grid starts: the view stays where it was scrolled to unless the
// cursor moved (or the music moved it while the view follows), then it keeps
// the cursor on screen. Returns the first row, a multiple of the zoom.
int editorFirstRow(EditorView* v, int lines, bool playing);
// Ctrl+F: whether the view follows the playing music.
void editorToggleFollow(EditorView* v);

// The filter: "/" starts it, letters type it, Enter keeps it, Escape drops
// it; Backspace takes back the last filter or fold.
void editorStartFilter(EditorView* v);
void editorFilterType(EditorView* v, char c);
void editorFilterBackspace(EditorView* v);
void editorEndFilter(EditorView* v, bool keep);
// Remembers the columns shown, before a filter or a fold changes them.
void editorRememberColumns(EditorView* v);
// Back to the columns shown before the last filter or fold.
void editorColumnsBack(EditorView* v);
// The columns shown: those of open groups (a folded group by its first),
// and of them only those whose name holds the filter. Indices into columns.
std::vector<int> editorShownColumns(const EditorView& v);

// The keys of a line of a column: how many, and the range of their values;
// without keys, the value the line starts with.
struct EditorLineKeys {
    int count = 0;
    float low = 0, high = 0;
};
EditorLineKeys editorLineKeys(const EditorView& v, int column, int firstRow, int rows);

// The overview's marks, taken again when the document changed.
const std::vector<EditorPatternMarks>& editorPatternMarks(EditorView* v);

// The row a dragged key lands on: the nearest row, or with hits the nearest
// drum hit of the soundtrack.
int editorSnapRow(const EditorView& v, double row, bool hits);

// "16 rows x 2 tracks": the size of the block the selection covers.
std::string editorBlockSize(const EditorView& v);
