// The editor's state: the document and its file, the columns, the cursor and
// the block selection, what is being typed, bookmarks, the copied block, the
// music and the message of the last action. The actions here are what the
// keys and the mouse do, apart from how they are drawn.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "columns.h"
#include "disk.h"
#include "edits.h"
#include "music_strip.h"
#include "rhythm.h"
#include "transport.h"
#include "viewport.h"
#include "sync/music.h"

// The rows the grid covers: the show's.
enum { EDITOR_LAST_ROW = QUOB_SHOW_END_ROW, EDITOR_PAGE_ROWS = 16 };

// A key of the curve view held by the mouse: its track and row, and the row
// and value it is dragged to. Dropped, it is one edit.
struct EditorDrag {
    std::string track;
    int row = -1;  // -1: no key is held
    int toRow = -1;
    float value = 0;
    int revision = 0;  // of the document when it was taken
};

// Cues a first Delete said it would remove, at the document's revision then:
// a second Delete over the same removes them.
struct EditorCueDelete {
    std::vector<int> cues;
    int revision = -1;
};

struct EditorLink;

struct EditorView {
    std::string path;
    EditSession session;
    EditorDisk disk;  // the file on disk: its changes, what a save must ask first, recovery files
    std::string loadProblem;  // the file does not parse: its message, and nothing is shown or saved
    std::vector<std::string> showTracks;
    std::vector<EditorColumn> columns;
    std::set<std::string> folded;
    bool expandedGood = false;            // the text parses and its cues expand (editorExpanded)
    std::vector<int> expandedOf;          // for each column, its track in editorExpanded, or -1
    std::vector<std::vector<std::pair<int, int>>> cueRows;  // for each column, the rows [from, to) cues write
    std::vector<std::string> notes;       // names the show does not read, tracks the text lacks (sync_track_notes)
    int revision = 0;                     // counts the refreshes: what follows the document looks again when it moves

    int row = 0, column = 0;  // the cursor; column indexes columns
    bool selecting = false;
    int anchorRow = 0, anchorColumn = 0;
    EditorViewport viewport;  // the rows and columns on screen, apart from the cursor
    float columnWidth = 74;  // pixels; Ctrl+Minus and Ctrl+Equals narrow and widen the columns
    std::string typed;  // a value being typed
    bool goingTo = false;  // typing a pattern to go to
    std::set<int> bookmarks;
    EditClip clip;
    int cue = -1;  // the cue shown in the side panel
    int cueShown = -1;    // the cue whose text cueText holds
    int cueRevision = -1;  // the document's revision cueText was taken at
    std::string cueText;  // the cue's text as it is being edited
    EditorDrag drag;
    EditorRhythm rhythm;  // the drum line, the edit step, new keys' interpolation
    EditorCueDelete cueDelete;
    std::string message;

    MusicStrip music;
    EditorTransport transport;  // the music played and the clock the show follows
    std::string linkStatus;     // what the status line says of the link to the show
};

// Reads the file, watches it and looks for a recovery file of it. A file that
// does not parse leaves the view empty with the message in loadProblem; it is
// never written until a version of it parses. A file that does not exist (in
// a folder that does) starts a new text, editorNewText, written by the first
// save unless a file appeared there meanwhile (the save then asks first).
void editorOpen(EditorView* v, const std::string& path);
// A new choreography: a comment listing the tracks, lines of at most
// EDITOR_NEW_TEXT_WIDTH characters, and no keys (a text holds at least one
// track, so the scene track's block is there, empty).
enum { EDITOR_NEW_TEXT_WIDTH = 78 };
std::string editorNewText(const std::vector<std::string>& tracks);
// Reads the file again if it parses; for a view whose file did not.
void editorRetryLoad(EditorView* v);
// The document's tracks with their cues written out, as the edit left them;
// none while the text does not parse.
const std::vector<SyncTextTrack>& editorExpanded(const EditorView& v);
// After every edit: the expansion, the notes and the columns follow.
void editorRefresh(EditorView* v);

// The block the selection covers (or the cursor's cell): rows and columns,
// both inclusive.
void editorBlock(const EditorView& v, int* firstRow, int* lastRow, int* firstColumn, int* lastColumn);
// The names of the tracks of columns first to last.
std::vector<std::string> editorBlockTracks(const EditorView& v, int firstColumn, int lastColumn);

// Moves the cursor (clamped), extending the selection when selecting; the
// music moves with it.
void editorMoveTo(EditorView* v, int row, int column, bool extend);
// The next column shown, left (-1) or right (1) of the cursor's.
int editorStepColumn(const EditorView& v, int direction);
// The music plays from the cursor's row, or pauses, and the cursor takes the
// row it paused at.
void editorPlayPause(EditorView* v);
// Before every frame: while the music plays, or after the show moved it, the
// cursor follows it.
void editorFollowMusic(EditorView* v);
// L: the loop over the selected block's rows, or no loop without a block.
void editorToggleLoop(EditorView* v);
// Once a frame: the link to the show is served the document's tracks and the
// transport; what the show did is said on the message line.
void editorServeLink(EditorView* v, EditorLink* link, uint32_t now);

// The actions of the keys: each sets message when it is refused or says
// something. A value typed is set by editorEnter.
void editorType(EditorView* v, char c);
void editorBackspace(EditorView* v);
// A key set moves the cursor down by the edit step; in a go-to, extend
// selects from the cursor through the pattern.
void editorEnter(EditorView* v, bool extend = false);
void editorEscape(EditorView* v);
void editorDelete(EditorView* v);
void editorCycle(EditorView* v);
void editorCopy(EditorView* v);
void editorCut(EditorView* v);
void editorPaste(EditorView* v);
void editorInsertRow(EditorView* v);
void editorDeleteRow(EditorView* v);
void editorUndo(EditorView* v);
void editorRedo(EditorView* v);
void editorToggleBookmark(EditorView* v);
void editorNextBookmark(EditorView* v, int direction);
void editorFoldGroup(EditorView* v);
void editorStartGoTo(EditorView* v);
// After an edit: the message is its summary, or the refusal when it was not
// applied; an applied edit is followed by the view, and the message adds the
// notes it brought (a cue on a track nothing reads).
void editorFinishEdit(EditorView* v, bool applied, const std::string& refusal, const std::string& summary);

// The curve view's keys: a click on a key moves the cursor there and holds
// the key unless a cue writes it; the mouse drags it to a value and a row;
// dropped, the key moves there as one edit (refused when the document
// changed meanwhile, or when it would land on a cue's rows).
void editorGrabKey(EditorView* v, int column, int row);
void editorDragKey(EditorView* v, float value, int row);
void editorDropKey(EditorView* v);

// How the grid writes a value: four significant digits, and an exponent
// written as it is typed ("2.295e-5", "1e10"), so that every value shown can
// be typed back.
std::string editorValueText(float value);

// The value and interpolation the grid shows at a row of a track, and whether
// the track has a key there, and whether a cue wrote it.
struct EditorCell {
    bool known;    // the track has any key
    bool key;      // a key at this row
    bool cued;     // the row belongs to a cue
    float value;
    int interpolation;
};
EditorCell editorCell(const EditorView& v, int column, int row);
// The interpolation a value typed at the cursor gives its key: the key's
// own, else the one chosen for new keys, else that of the key before.
int editorTypedInterpolation(const EditorView& v);
