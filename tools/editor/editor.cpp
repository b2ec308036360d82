/*
 * Carries out what the author does in the editor: opening a text, moving the cursor and the block,
 * editing keys, undoing, bookmarks and dragging a key, all on one EditorView. An edit runs on the
 * session and then goes through editorFinishEdit, which sets the message, labels the undo step and
 * calls editorRefresh. The refresh rebuilds the columns, the index of tracks and cue rows and the
 * notes, which editorCell and the drawing read, so a changed document needs one before it is
 * shown. Cursor moves go through editorMoveTo where the transport must follow; editorFollowMusic
 * sets the row directly, as there the transport leads.
 */
#include "editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "grid_cues.h"
#include "link_server.h"
#include "recovery.h"
#include "support/file_read.h"
#include "sync/cues.h"
#include "sync/music.h"
#include "sync/rows.h"
#include "sync/track.h"
#include "sync/track_notes.h"

std::string editorNewText(const std::vector<std::string>& tracks)
{
    std::string text = "# The show's choreography: the tracks its frames read, keyed on music rows.\n"
                       "# A pattern is 64 rows (one bar); \"P:R\" is row R of pattern P. A key set in\n"
                       "# a track's column adds the track's block.\n"
                       "#\n"
                       "# The tracks the show reads:\n";
    std::string line = "#  ";
    for (const std::string& name : tracks) {
        // The 1 counts the space before the name, so the line breaks before a name that would pass
        // the width.
        if (line.size() + 1 + name.size() > EDITOR_NEW_TEXT_WIDTH) {
            text += line + "\n";
            line = "#  ";
        }
        line += " " + name;
    }
    // A text holds at least one track: the scene's, which every show keys
    // first, without keys.
    bool scenes = tracks.empty() || std::find(tracks.begin(), tracks.end(), "fxnum") != tracks.end();
    // The last comment line is still in line, not yet in text. A show without fxnum gets its first
    // track instead.
    return text + line + "\n\ntrack " + (scenes ? "fxnum" : tracks[0]) + "\n";
}

// A file that does not exist, in a folder that does: the document starts as
// a new text, which the first save writes there. false for any other path.
static bool editorStartNew(EditorView* v)
{
    // With an error code the filesystem calls report failure instead of throwing. symlink_status
    // looks at a link itself, so a link to a missing target counts as existing and no new text is
    // started over it.
    std::error_code error;
    std::filesystem::path path(v->path);
    if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found ||
        !std::filesystem::is_directory(path.parent_path(), error))
        return false;
    std::string why;
    if (!editOpen(&v->session, editorNewText(v->showTracks), v->path, &why))
        return false;
    // Cleared before the refresh, which takes a standing load problem to mean there is nothing to
    // show.
    v->loadProblem.clear();
    v->disk.fresh = true;
    editorRefresh(v);
    editorSay(v, v->path + " does not exist: a new choreography, written there by the first Ctrl+S");
    return true;
}

void editorOpen(EditorView* v, const std::string& path)
{
    // The path and the show's tracks come first: both ways of opening read them, for the new text,
    // the columns and the notes.
    v->path = path;
    v->showTracks = quobShowTrackNames();
    if (!editorStartNew(v))
        editorRetryLoad(v);
    editorWatchDisk(v);
    editorFindRecovery(v);
}

void editorRetryLoad(EditorView* v)
{
    std::string text, error;
    QuobFileError fileError;
    // There are three outcomes: an unreadable file leaves its own message, a text that does not
    // parse leaves the reason editOpen wrote, and success clears it.
    if (!quobTryLoadString(v->path.c_str(), &text, &fileError))
        error = fileError.message;
    else if (editOpen(&v->session, std::move(text), v->path, &error))
        error.clear();
    v->loadProblem = error;
    // Refreshed after a failure too, so that the columns and notes of an earlier text do not stay
    // on screen.
    editorRefresh(v);
}

// What the editor says about names, as the show says it: tracks of the text
// the show does not read (with the name likely meant), and tracks the show
// reads that the text leaves out; cues count as the tracks they write.
static void editorNotes(EditorView* v)
{
    v->notes.clear();
    if (!v->loadProblem.empty())
        return;
    SyncTrackNotes notes =
        sync_track_notes(editorExpanded(*v), v->showTracks, std::filesystem::path(v->path).filename().string());
    v->notes = notes.unread;
    if (!notes.unwritten.empty())
        v->notes.push_back(notes.unwritten);
}

// Each column's expanded track and cue rows, found once an edit rather than
// for every cell drawn.
static void editorIndexColumns(EditorView* v)
{
    const std::vector<SyncTextTrack>& tracks = editorExpanded(*v);
    // -1 stands for a column without keys, whether its track is missing or only empty. The other
    // values are positions in the expanded tracks, good until the next refresh.
    v->expandedOf.assign(v->columns.size(), -1);
    v->cueRows.assign(v->columns.size(), {});
    for (size_t c = 0; c < v->columns.size(); c++) {
        for (size_t t = 0; t < tracks.size(); t++)
            if (tracks[t].name == v->columns[c].name && !tracks[t].keys.empty())
                v->expandedOf[c] = (int)t;
        for (const SyncDocCue& cue : v->session.doc.cues)
            if (cue.track == v->columns[c].name)
                v->cueRows[c].push_back({cue.from, cue.to});
    }
}

const std::vector<SyncTextTrack>& editorExpanded(const EditorView& v)
{
    // The function returns a reference, so the empty answer has to outlive the call.
    static const std::vector<SyncTextTrack> none;
    return v.expandedGood ? v.session.doc.expanded : none;
}

void editorRefresh(EditorView* v)
{
    // Counts each refresh, so a drag in progress can tell that the document changed beneath it;
    // the link is given the number too.
    v->revision++;
    // The document was read and expanded with the edit; a session that never
    // read a text has no track.
    v->expandedGood = v->loadProblem.empty() && !v->session.doc.tracks.empty();
    // The tracks cues make have columns too: a cue on a misspelled name stays
    // in sight.
    std::vector<std::string> names;
    for (const SyncTextTrack& t : editorExpanded(*v))
        names.push_back(t.name);
    // The order matters from here: the index is built per column, and the notes and the index both
    // read the expanded tracks, which are empty unless expandedGood is set above.
    v->columns = editorColumns(v->showTracks, names);
    editorIndexColumns(v);
    editorNotes(v);
    // The chosen cue is a position in the document's list; when the list has become too short for
    // it, none is chosen.
    if (v->cue >= (int)v->session.doc.cues.size())
        v->cue = -1;
    // With no columns at all the cursor still rests at 0, so code that reads the cursor's column
    // checks for an empty list first.
    v->column = std::min(v->column, std::max((int)v->columns.size() - 1, 0));
}

void editorBlock(const EditorView& v, int* firstRow, int* lastRow, int* firstColumn, int* lastColumn)
{
    // Without a selection the block is the single cell under the cursor. Both ends are included
    // and sorted: an anchor on row 20 with the cursor on 12 gives 12 to 20.
    int anchorRow = v.selecting ? v.anchorRow : v.row, anchorColumn = v.selecting ? v.anchorColumn : v.column;
    *firstRow = std::min(anchorRow, v.row);
    *lastRow = std::max(anchorRow, v.row);
    *firstColumn = std::min(anchorColumn, v.column);
    *lastColumn = std::max(anchorColumn, v.column);
}

std::vector<std::string> editorBlockTracks(const EditorView& v, int firstColumn, int lastColumn)
{
    std::vector<std::string> names;
    // A range that runs past the last column is cut there, and without columns the result is
    // empty.
    for (int c = firstColumn; c <= lastColumn && c < (int)v.columns.size(); c++)
        names.push_back(v.columns[c].name);
    return names;
}

void editorMoveTo(EditorView* v, int row, int column, bool extend)
{
    // The anchor is taken from the cursor before it moves, and only when a selection begins; later
    // extending moves keep it.
    if (extend && !v->selecting) {
        v->selecting = true;
        v->anchorRow = v->row;
        v->anchorColumn = v->column;
    } else if (!extend) {
        v->selecting = false;
    }
    v->row = std::clamp(row, 0, (int)EDITOR_LAST_ROW);
    v->column = std::clamp(column, 0, std::max((int)v->columns.size() - 1, 0));
    // The music's position goes with the cursor, using the clamped row.
    editorTransportSeek(&v->transport, v->row);
}

int editorStepColumn(const EditorView& v, int direction)
{
    std::vector<int> visible = editorShownColumns(v);
    auto at = std::find(visible.begin(), visible.end(), v.column);
    // A cursor on a column that is not shown has no neighbour to step to, so it goes to the first
    // shown one, or to 0 when none is.
    if (at == visible.end())
        return visible.empty() ? 0 : visible.front();
    // At either end the cursor stays where it is instead of wrapping round.
    if (direction < 0)
        return at == visible.begin() ? *at : *(at - 1);
    return at + 1 == visible.end() ? *at : *(at + 1);
}

static int clampRow(double row)
{
    // The cast drops the fraction: at 12.9 the music is still in row 12.
    return std::clamp((int)row, 0, (int)EDITOR_LAST_ROW);
}

void editorPlayPause(EditorView* v)
{
    if (!v->transport.stream) {
        v->message = "no soundtrack to play";
        return;
    }
    bool play = !editorTransportPlaying(v->transport);
    editorTransportPlay(&v->transport, play, v->row);
    // On a pause the cursor takes the row the music has reached.
    if (!play)
        v->row = clampRow(editorTransportRow(v->transport));
}

void editorFollowMusic(EditorView* v)
{
    EditorTransport* t = &v->transport;
    bool playing = editorTransportPlaying(*t);
    // A still transport leaves the cursor alone, unless the show has moved it.
    if (!playing && !t->showMoved)
        return;
    int row = clampRow(editorTransportRow(*t));
    // Back by a loop: the music went round it, and the show goes with it.
    if (playing && !t->showMoved && row < v->row)
        t->authorMoved = true;
    // The flag is used up here, after the test above has read it; cleared earlier, a jump back by
    // the show would be taken for the music's loop.
    t->showMoved = false;
    v->row = row;
}

void editorToggleLoop(EditorView* v)
{
    int r0, r1, c0, c1;
    editorBlock(*v, &r0, &r1, &c0, &c1);
    if (!v->selecting) {
        editorTransportSetLoop(&v->transport, 0, 0);
        v->message = "no loop";
        return;
    }
    // The block includes its last row while the loop's end does not: rows 64 to 127 become a loop
    // from 64 to 128. The message names the rows as the author sees them.
    editorTransportSetLoop(&v->transport, r0, r1 + 1);
    v->message = "the music loops over rows " + std::to_string(r0) + " to " + std::to_string(r1);
}

void editorServeLink(EditorView* v, EditorLink* link, uint32_t now)
{
    // A null pointer tells the link that there are no good tracks at the moment.
    std::string said = editorLinkFrame(link, v->expandedGood ? &v->session.doc.expanded : nullptr, v->revision, &v->transport, now);
    if (!said.empty())
        v->message = said;
}

static std::string cursorTrack(const EditorView& v)
{
    return v.columns.empty() ? "" : v.columns[v.column].name;
}

// A new step keeps what the editor said of it, and where: the block's first
// row on its first track.
static void editorPlaceStep(EditorView* v, const std::string& summary)
{
    EditSession* s = &v->session;
    // Only an unlabelled step on top of the undo list, with nothing left to redo, is taken as new.
    // An edit that added no step thus leaves the label of an earlier one alone.
    if (s->undo.empty() || !s->redo.empty() || !s->undo.back().place.what.empty())
        return;
    int r0, r1, c0, c1;
    editorBlock(*v, &r0, &r1, &c0, &c1);
    s->undo.back().place = EditPlace{summary, v->columns.empty() ? "" : v->columns[c0].name, r0};
}

void editorFinishEdit(EditorView* v, bool applied, const std::string& refusal, const std::string& summary)
{
    // A refusal ends here with its reason as the message: no refresh, no new revision.
    v->message = applied ? summary : refusal;
    if (!applied)
        return;
    // The step is labelled before the refresh, while the columns are still those the author
    // edited.
    editorPlaceStep(v, summary);
    // The refresh rebuilds the notes, so the old ones are copied first; only notes this edit
    // brought up are added to the message.
    std::vector<std::string> before = v->notes;
    editorRefresh(v);
    for (const std::string& note : v->notes)
        if (std::find(before.begin(), before.end(), note) == before.end())
            v->message += "; " + note;
}

void editorType(EditorView* v, char c)
{
    bool digit = c >= '0' && c <= '9';
    // These are the characters of a decimal number with an exponent, such as -1.5e-3. A pattern to
    // go to takes digits only.
    bool number = digit || c == '.' || c == '-' || c == 'e';
    if ((v->goingTo ? digit : number) && v->typed.size() < 24)
        v->typed += c;
}

void editorBackspace(EditorView* v)
{
    if (!v->typed.empty())
        v->typed.pop_back();
}

static void editorGoTo(EditorView* v, bool extend)
{
    v->goingTo = false;
    if (v->typed.empty())
        return;
    // Clamped before it is multiplied: up to 24 digits were typed.
    long pattern = std::min(strtol(v->typed.c_str(), nullptr, 10), (long)EDITOR_LAST_ROW / QUOB_ROWS_PER_PATTERN + 1);
    // With 64 rows a pattern, typing 3 goes to row 192, and extending down to it selects through
    // 255. A number past the end stops at the last row below.
    long row = pattern * QUOB_ROWS_PER_PATTERN;
    // A block selected down to a pattern takes the whole of it.
    if (extend && row > v->row)
        row += QUOB_ROWS_PER_PATTERN - 1;
    editorMoveTo(v, (int)std::min(row, (long)EDITOR_LAST_ROW), v->column, extend);
    v->message = (extend ? "selected through pattern " : "pattern ") + v->typed;
    v->typed.clear();
}

void editorEnter(EditorView* v, bool extend)
{
    // Enter serves two prompts: a pattern being typed takes it before any value does.
    if (v->goingTo)
        return editorGoTo(v, extend);
    if (v->typed.empty() || !v->loadProblem.empty())
        return;
    char* end = nullptr;
    float value = strtof(v->typed.c_str(), &end);
    std::string why;
    // Text left over after the number, as in "1-2", fails the first test, and a number too large
    // for a float, as "1e99", becomes infinite and fails the second.
    if (*end || !std::isfinite(value)) {
        v->message = "\"" + v->typed + "\" is not a number";
    } else {
        bool done = editSetValue(&v->session, cursorTrack(*v), v->row, value, &why, v->rhythm.interpolation);
        editorFinishEdit(v, done, why, cursorTrack(*v) + " = " + v->typed);
        // The cursor steps on only after editorFinishEdit, because the undo step is labelled with
        // the cursor's row; moving first would record the wrong place.
        if (done && (v->rhythm.step || v->rhythm.toHit))
            editorMoveTo(v, editorStepRow(v->music, v->rhythm, v->row), v->column, false);
    }
    v->typed.clear();
}

void editorEscape(EditorView* v)
{
    v->typed.clear();
    v->goingTo = false;
    v->selecting = false;
    v->message.clear();
}

void editorDelete(EditorView* v)
{
    // Cues are tried first; when that call has dealt with the request, the keys are left alone.
    if (editorDeleteCues(v))
        return;
    std::string why;
    if (v->selecting) {
        int r0, r1, c0, c1;
        editorBlock(*v, &r0, &r1, &c0, &c1);
        // The block is removed without touching v->clip, so what was copied before can still be
        // pasted. why is passed by reference, so the reason written during the call is seen
        // whichever argument is evaluated first.
        return editorFinishEdit(v, editCut(&v->session, editorBlockTracks(*v, c0, c1), r0, r1, &why), why,
                          "keys of the block removed");
    }
    editorFinishEdit(v, editDeleteKey(&v->session, cursorTrack(*v), v->row, &why), why, "key removed");
}

void editorCycle(EditorView* v)
{
    std::string why;
    editorFinishEdit(v, editCycleInterpolation(&v->session, cursorTrack(*v), v->row, &why), why, "interpolation changed");
}

void editorCopy(EditorView* v)
{
    int r0, r1, c0, c1;
    editorBlock(*v, &r0, &r1, &c0, &c1);
    v->clip = editCopy(v->session, editorBlockTracks(*v, c0, c1), r0, r1);
    v->message = "copied " + editorBlockSize(*v);
}

void editorCut(EditorView* v)
{
    // The copy comes first, while the keys are still there. It also leaves "copied ..." in the
    // message, to which ", cut" is added; if the cut is refused, the copy remains.
    editorCopy(v);
    int r0, r1, c0, c1;
    editorBlock(*v, &r0, &r1, &c0, &c1);
    std::string why;
    editorFinishEdit(v, editCut(&v->session, editorBlockTracks(*v, c0, c1), r0, r1, &why), why, v->message + ", cut");
}

void editorPaste(EditorView* v)
{
    if (v->clip.columns.empty()) {
        v->message = "nothing copied";
        return;
    }
    std::string why;
    // The paste is offered the tracks from the cursor's column to the last one; a selected block
    // does not limit it.
    std::vector<std::string> tracks = editorBlockTracks(*v, v->column, (int)v->columns.size() - 1);
    editorFinishEdit(v, editPaste(&v->session, v->clip, tracks, v->row, &why), why, "pasted");
}

static void editorRowEdit(EditorView* v, bool insert)
{
    int r0, r1, c0, c1;
    editorBlock(*v, &r0, &r1, &c0, &c1);
    std::vector<std::string> tracks = editorBlockTracks(*v, c0, c1);
    std::string why;
    // The block gives only the tracks; the row inserted or deleted is the cursor's.
    bool done = insert ? editInsertRow(&v->session, tracks, v->row, &why)
                       : editDeleteRow(&v->session, tracks, v->row, &why);
    editorFinishEdit(v, done, why, insert ? "row inserted" : "row deleted");
}

void editorInsertRow(EditorView* v)
{
    editorRowEdit(v, true);
}

void editorDeleteRow(EditorView* v)
{
    editorRowEdit(v, false);
}

// After an undo or redo: the cursor goes where the step changed the keys, and
// the message says what it was.
static void editorRetrace(EditorView* v, const char* done, const EditPlace& place)
{
    // A step without a label has no place to go to, so the cursor stays.
    if (place.what.empty()) {
        v->message = done;
        return;
    }
    v->message = std::string(done) + ": " + place.what + " (" + place.track + " " + sync_format_row(place.row) + ")";
    // The track is looked up by name because its column may have shifted or gone since the step
    // was made; if it is gone, only the message tells of it.
    for (int c = 0; c < (int)v->columns.size(); c++)
        if (v->columns[c].name == place.track)
            editorMoveTo(v, place.row, c, false);
}

void editorUndo(EditorView* v)
{
    // Asked before the undo, which itself can make the document differ from the file.
    bool saved = !editDirty(v->session);
    if (!editUndo(&v->session)) {
        v->message = "nothing to undo";
        return;
    }
    editorRefresh(v);
    // The undone step now lies on top of the redo list, label included. The refresh has to come
    // first, so the track is searched among the new columns.
    editorRetrace(v, "undone", v->session.redo.back().place);
    if (saved)
        v->message += "; past the last save: the file still holds what was undone";
}

void editorRedo(EditorView* v)
{
    if (!editRedo(&v->session)) {
        v->message = "nothing to redo";
        return;
    }
    editorRefresh(v);
    // A redone step is back on top of the undo list, so its label is read there.
    editorRetrace(v, "redone", v->session.undo.back().place);
}

void editorToggleBookmark(EditorView* v)
{
    // erase returns how many it removed: 0 means there was no bookmark on the row, so one is set.
    if (!v->bookmarks.erase(v->row))
        v->bookmarks.insert(v->row);
}

void editorNextBookmark(EditorView* v, int direction)
{
    if (v->bookmarks.empty()) {
        v->message = "no bookmarks (Ctrl+B sets one)";
        return;
    }
    // upper_bound finds the first bookmark after the cursor; lower_bound finds the first at or
    // after it, so the one before that lies strictly above. With bookmarks on 10, 40 and 90 and
    // the cursor on 40, forward gives 90 and back gives 10; from 90 forward wraps to 10.
    auto next = direction > 0 ? v->bookmarks.upper_bound(v->row) : v->bookmarks.lower_bound(v->row);
    int row = direction > 0 ? (next == v->bookmarks.end() ? *v->bookmarks.begin() : *next)
                            : (next == v->bookmarks.begin() ? *v->bookmarks.rbegin() : *std::prev(next));
    editorMoveTo(v, row, v->column, false);
}

void editorFoldGroup(EditorView* v)
{
    if (v->columns.empty())
        return;
    // Called before the fold changes, while the columns are still as they were.
    editorRememberColumns(v);
    std::string group = v->columns[v->column].group;
    if (!v->folded.erase(group))
        v->folded.insert(group);
    // The cursor goes to the group's first column, which relies on the columns of a group standing
    // side by side.
    while (v->column > 0 && v->columns[v->column - 1].group == group)
        v->column--;
    v->selecting = false;
}

void editorStartGoTo(EditorView* v)
{
    v->goingTo = true;
    v->typed.clear();
}

EditorCell editorCell(const EditorView& v, int column, int row)
{
    EditorCell cell = {false, false, false, 0.0f, SYNC_HOLD};
    // The cue's end row is left out: rows 16 to 32 cover 16 through 31. This runs before the track
    // is looked at, so a cell without keys can still be cued.
    for (const auto& rows : v.cueRows[column])
        cell.cued |= row >= rows.first && row < rows.second;
    if (v.expandedOf[column] < 0)
        return cell;
    const SyncTextTrack& t = editorExpanded(v)[v.expandedOf[column]];
    cell.known = true;
    cell.value = sync_text_value(t, row);
    // The search needs the keys sorted by row. It finds the first key at or after the row, which
    // is either the cell's own key or the next one down.
    auto at = std::lower_bound(t.keys.begin(), t.keys.end(), row, [](const TrackKey& k, int r) { return k.row < r; });
    cell.key = at != t.keys.end() && at->row == row;
    // Between keys the cell takes the interpolation of the key before it; above the first key it
    // stays at SYNC_HOLD.
    if (cell.key)
        cell.interpolation = at->interpolation;
    else if (at != t.keys.begin())
        cell.interpolation = (at - 1)->interpolation;
    return cell;
}

int editorTypedInterpolation(const EditorView& v)
{
    if (v.columns.empty())
        return SYNC_HOLD;
    EditorCell cell = editorCell(v, v.column, v.row);
    bool fresh = v.rhythm.interpolation >= SYNC_HOLD && v.rhythm.interpolation <= SYNC_SQUARE;
    // A key already there keeps its interpolation. A new key takes the one chosen, if that is a
    // valid value, and otherwise that of the key before it.
    return cell.key || !fresh ? cell.interpolation : v.rhythm.interpolation;
}

void editorGrabKey(EditorView* v, int column, int row)
{
    editorMoveTo(v, row, column, false);
    v->drag = EditorDrag{};
    if (v->columns.empty())
        return;
    // Read at the cursor's row and column, not at the arguments, since the move above has clamped
    // them.
    EditorCell cell = editorCell(*v, v->column, v->row);
    // Only a key outside the cues can be held. The revision is kept so that editorDropKey can tell
    // whether the document has changed since.
    if (cell.key && !cell.cued)
        v->drag = EditorDrag{v->columns[v->column].name, v->row, v->row, cell.value, v->revision};
}

void editorDragKey(EditorView* v, float value, int row)
{
    // A negative row means no key is held. A drag changes only v->drag; the document stays as it
    // is until the drop.
    if (v->drag.row < 0)
        return;
    v->drag.value = value;
    v->drag.toRow = std::clamp(row, 0, (int)EDITOR_LAST_ROW);
}

// The held key to its new row and value, the keys between kept: the rows
// from one to the other are copied, changed and pasted back as one step.
static bool editorMoveKey(EditorView* v, const EditorDrag& d, std::string* why)
{
    if (d.toRow == d.row)
        return editSetValue(&v->session, d.track, d.row, d.value, why);
    // Rows in the clip count from first. Moving a key from row 20 to 28 copies 20 to 28, takes out
    // the keys at 0 and 8, adds the moved one at 8 and pastes at 20; a key on 24 sits at 4 and is
    // kept.
    int first = std::min(d.row, d.toRow), last = std::max(d.row, d.toRow);
    EditClip clip = editCopy(v->session, {d.track}, first, last);
    std::vector<TrackKey>& keys = clip.columns[0];
    int interpolation = SYNC_HOLD;
    for (const TrackKey& k : keys)
        if (k.row == d.row - first)
            interpolation = k.interpolation;
    // A key already on the target row goes too, or the clip would hold two keys for one row.
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [&](const TrackKey& k) { return k.row == d.row - first || k.row == d.toRow - first; }),
               keys.end());
    keys.push_back(TrackKey{d.toRow - first, d.value, interpolation});
    // The moved key was added at the end, but when it moves up it belongs before the others.
    std::sort(keys.begin(), keys.end(), [](const TrackKey& a, const TrackKey& b) { return a.row < b.row; });
    return editPaste(&v->session, clip, {d.track}, first, why);
}

void editorDropKey(EditorView* v)
{
    EditorDrag drag = v->drag;
    // Let go before any of the returns below, so that a refused or outdated drop does not leave
    // the key held.
    v->drag = EditorDrag{};
    if (drag.row < 0)
        return;
    // After another edit or a reload the held row may no longer carry that key, so the move is
    // dropped.
    if (drag.revision != v->revision) {
        v->message = "the key was not moved: the keys changed while it was dragged";
        return;
    }
    std::string why;
    bool moved = editorMoveKey(v, drag, &why);
    // The cursor moves before editorFinishEdit so that the undo step is labelled with the key's
    // new row.
    if (moved)
        editorMoveTo(v, drag.toRow, v->column, false);
    std::string where = drag.toRow == drag.row ? "" : " at " + sync_format_row(drag.toRow);
    editorFinishEdit(v, moved, why, drag.track + " = " + editorValueText(drag.value) + where);
}

std::string editorValueText(float value)
{
    char text[32];
    // Four significant digits: 1.23456 reads 1.235, and 123456 comes out as "1.235e+05".
    snprintf(text, sizeof text, "%.4g", value);
    std::string out = text;
    size_t e = out.find('e');
    if (e == std::string::npos)
        return out;
    // "e+05" is written "e5" and "e-05" "e-5": digits, '.', '-' and 'e' type it.
    std::string sign = out[e + 1] == '-' ? "-" : "";
    // Skips the sign and the leading zeros of the exponent: "1.235e+05" ends as "1.235e5" and
    // "1e-05" as "1e-5", while "e+10" keeps its last zero. An exponent of zeros alone would be
    // written "0".
    size_t digits = out.find_first_not_of("+-0", e + 1);
    return out.substr(0, e + 1) + sign + (digits == std::string::npos ? "0" : out.substr(digits));
}
