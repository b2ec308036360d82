#include "edits.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <utility>

// ---------------------------------------------------------------- steps

// The lines the two documents do not share at the start and at the end.
static EditChange editDifference(const SyncDocument& was, const SyncDocument& now)
{
    const std::vector<std::string>&a = was.lines, &b = now.lines;
    size_t head = 0, tail = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        head++;
    while (head + tail < a.size() && head + tail < b.size() && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        tail++;
    return EditChange{(int)head,
                      {a.begin() + head, a.end() - tail},
                      {b.begin() + head, b.end() - tail},
                      was.finalNewline,
                      now.finalNewline,
                      {}};
}

// Runs an edit on a copy of the document. It is refused when the edit refuses
// or when the show could not read the text it makes; otherwise it is the
// document, and one step of undo unless it changed nothing.
static bool editApply(EditSession* s, std::string* why, const std::function<bool(SyncDocument*)>& edit)
{
    SyncDocument doc = s->doc;
    std::vector<SyncTextTrack> tracks;
    why->clear();
    if (!edit(&doc) || !sync_doc_expand(doc, &tracks, why))
        return false;
    EditChange change = editDifference(s->doc, doc);
    if (change.before.empty() && change.after.empty() && change.finalNewlineBefore == change.finalNewlineAfter)
        return true;
    s->doc = std::move(doc);
    s->undo.push_back(std::move(change));
    s->redo.clear();
    return true;
}

// Takes the last step of from back (undo) or again (redo) and keeps it on to.
static bool editMove(EditSession* s, std::vector<EditChange>* from, std::vector<EditChange>* to, bool again)
{
    if (from->empty())
        return false;
    const EditChange& c = from->back();
    const std::vector<std::string>&out = again ? c.before : c.after, &in = again ? c.after : c.before;
    std::vector<std::string>& lines = s->doc.lines;
    lines.erase(lines.begin() + c.first, lines.begin() + c.first + out.size());
    lines.insert(lines.begin() + c.first, in.begin(), in.end());
    s->doc.finalNewline = again ? c.finalNewlineAfter : c.finalNewlineBefore;
    sync_doc_reread(&s->doc);
    to->push_back(std::move(from->back()));
    from->pop_back();
    return true;
}

bool editUndo(EditSession* s)
{
    return editMove(s, &s->undo, &s->redo, false);
}

bool editRedo(EditSession* s)
{
    return editMove(s, &s->redo, &s->undo, true);
}

// ---------------------------------------------------------------- session

bool editOpen(EditSession* s, const std::string& text, const std::string& source, std::string* error)
{
    SyncDocument doc;
    if (!sync_doc_parse(text, source, &doc, error))
        return false;
    s->doc = std::move(doc);
    s->undo.clear();
    s->redo.clear();
    s->savedText = text;
    return true;
}

bool editReplaceText(EditSession* s, const std::string& text, std::string* error)
{
    return editApply(s, error, [&](SyncDocument* doc) { return sync_doc_parse(text, doc->source, doc, error); });
}

bool editDirty(const EditSession& s)
{
    return sync_doc_text(s.doc) != s.savedText;
}

void editMarkSaved(EditSession* s)
{
    s->savedText = sync_doc_text(s->doc);
}

// ---------------------------------------------------------------- the grid

static std::string editRows(int first, int last)
{
    if (first == last)
        return "row " + sync_format_row(first);
    return "rows " + sync_format_row(first) + " to " + sync_format_row(last);
}

// Rows first..last of the tracks, refused where a cue writes any of them:
// the cue's line is where to change them.
static bool editOutsideCues(const SyncDocument& doc, const std::vector<std::string>& tracks, int first, int last,
                            std::string* why)
{
    for (const std::string& track : tracks)
        for (const SyncDocCue& cue : doc.cues)
            if (cue.track == track && cue.from <= last && first < cue.to) {
                *why = "the cue on line " + std::to_string(cue.line + 1) + " (" + cue.text + ") writes " +
                       editRows(first, last) + " of " + track + ": edit that line instead";
                return false;
            }
    return true;
}

// The index of the named track, its block added when the text has none.
static int editTrackFor(SyncDocument* doc, const std::string& name, std::string* why)
{
    *why = sync_name_problem(name);
    return why->empty() ? sync_doc_add_track(doc, name) : -1;
}

// The interpolation a new value at row takes: the key's own, else that of the
// key before it, else hold.
static int editInterpolationAt(const SyncDocument& doc, int track, int row)
{
    int interpolation = SYNC_HOLD;
    for (const SyncDocKey& k : doc.tracks[track].keys)
        if (k.key.row <= row)
            interpolation = k.key.interpolation;
    return interpolation;
}

// The index of the key at row of the track (its index in *track), refused in
// a cue's rows and where there is no key.
static int editKeyAt(const SyncDocument& doc, const std::string& name, int row, int* track, std::string* why)
{
    if (!editOutsideCues(doc, {name}, row, row, why))
        return -1;
    *track = sync_doc_find_track(doc, name);
    int key = *track < 0 ? -1 : sync_doc_find_key(doc, *track, row);
    if (key < 0)
        *why = "no key at " + editRows(row, row) + " of " + name;
    return key;
}

bool editSetValue(EditSession* s, const std::string& track, int row, float value, std::string* why)
{
    return editApply(s, why, [&](SyncDocument* doc) {
        if (!std::isfinite(value)) {
            *why = "bad value: not a finite number";
            return false;
        }
        int t = editOutsideCues(*doc, {track}, row, row, why) ? editTrackFor(doc, track, why) : -1;
        if (t >= 0)
            sync_doc_set_key(doc, t, TrackKey{row, value, editInterpolationAt(*doc, t, row)});
        return t >= 0;
    });
}

bool editDeleteKey(EditSession* s, const std::string& track, int row, std::string* why)
{
    return editApply(s, why, [&](SyncDocument* doc) {
        int t;
        return editKeyAt(*doc, track, row, &t, why) >= 0 && sync_doc_delete_key(doc, t, row);
    });
}

bool editCycleInterpolation(EditSession* s, const std::string& track, int row, std::string* why)
{
    return editApply(s, why, [&](SyncDocument* doc) {
        int t, k = editKeyAt(*doc, track, row, &t, why);
        if (k < 0)
            return false;
        TrackKey key = doc->tracks[t].keys[k].key;
        key.interpolation = (key.interpolation + 1) % 4;
        sync_doc_set_key(doc, t, key);
        return true;
    });
}

EditClip editCopy(const EditSession& s, const std::vector<std::string>& tracks, int first, int last)
{
    EditClip clip = {last - first + 1, std::vector<std::vector<TrackKey>>(tracks.size())};
    std::vector<SyncTextTrack> shown;
    std::string error;
    sync_doc_expand(s.doc, &shown, &error);
    for (size_t i = 0; i < tracks.size(); i++)
        for (const SyncTextTrack& t : shown)
            for (const TrackKey& k : t.keys)
                if (t.name == tracks[i] && first <= k.row && k.row <= last)
                    clip.columns[i].push_back(TrackKey{k.row - first, k.value, k.interpolation});
    return clip;
}

// The rows of the track's keys from first to last, in order (none for a
// track the text lacks).
static std::vector<int> editKeyRows(const SyncDocument& doc, int track, long long first, long long last)
{
    std::vector<int> rows;
    for (const SyncDocKey& k : track < 0 ? std::vector<SyncDocKey>() : doc.tracks[track].keys)
        if (first <= k.key.row && k.key.row <= last)
            rows.push_back(k.key.row);
    return rows;
}

// Removes the keys of rows first..last from the tracks.
static void editClear(SyncDocument* doc, const std::vector<std::string>& tracks, int first, int last)
{
    for (const std::string& name : tracks) {
        int t = sync_doc_find_track(*doc, name);
        for (int row : editKeyRows(*doc, t, first, last))
            sync_doc_delete_key(doc, t, row);
    }
}

bool editCut(EditSession* s, const std::vector<std::string>& tracks, int first, int last, std::string* why)
{
    return editApply(s, why, [&](SyncDocument* doc) {
        if (!editOutsideCues(*doc, tracks, first, last, why))
            return false;
        editClear(doc, tracks, first, last);
        return true;
    });
}

// Puts a clip's column into the track from row on: keys at the rows it sets
// are rewritten on their lines, the others of rows row..last removed.
static bool editPasteColumn(SyncDocument* doc, const std::string& name, const std::vector<TrackKey>& keys, int row,
                            int last, std::string* why)
{
    int t = sync_doc_find_track(*doc, name);
    for (int at : editKeyRows(*doc, t, row, last))
        if (std::none_of(keys.begin(), keys.end(), [&](const TrackKey& k) { return k.row == at - row; }))
            sync_doc_delete_key(doc, t, at);
    for (const TrackKey& k : keys) {
        t = editTrackFor(doc, name, why);
        if (t < 0)
            return false;
        if (0 <= k.row && k.row <= last - row)
            sync_doc_set_key(doc, t, TrackKey{row + k.row, k.value, k.interpolation});
    }
    return true;
}

bool editPaste(EditSession* s, const EditClip& clip, const std::vector<std::string>& tracks, int row,
               std::string* why)
{
    return editApply(s, why, [&](SyncDocument* doc) {
        if (clip.rows < 1 || (long long)row + clip.rows - 1 > INT_MAX) {
            *why = "the clip's " + std::to_string(clip.rows) + " rows do not fit from " + editRows(row, row) + " on";
            return false;
        }
        std::vector<std::string> names(tracks.begin(), tracks.begin() + std::min(tracks.size(), clip.columns.size()));
        int last = row + clip.rows - 1;
        if (!editOutsideCues(*doc, names, row, last, why))
            return false;
        for (size_t i = 0; i < names.size(); i++)
            if (!editPasteColumn(doc, names[i], clip.columns[i], row, last, why))
                return false;
        return true;
    });
}

// Moves the keys of the tracks after row (at row too when inserting) one row
// down (by 1) or up (by -1), each on its own line.
static bool editShift(SyncDocument* doc, const std::vector<std::string>& tracks, int row, int by, std::string* why)
{
    for (const std::string& name : tracks) {
        int t = sync_doc_find_track(*doc, name);
        std::vector<int> rows = editKeyRows(*doc, t, by > 0 ? row : row + 1LL, INT_MAX);
        if (by > 0 && !rows.empty() && rows.back() == INT_MAX) {
            *why = "the key at the last row of " + name + " has no row below";
            return false;
        }
        if (by > 0)
            std::reverse(rows.begin(), rows.end());
        for (int at : rows)
            sync_doc_move_key(doc, t, at, at + by);
    }
    return true;
}

// Why a row inserted (by 1) or deleted (by -1) at row may not move the key
// at `at` of the track: it would carry it into the cue's rows or out of them.
static std::string editCarried(const SyncDocCue& cue, const std::string& track, int row, int by, int at)
{
    bool inside = cue.from <= at && at < cue.to;
    return "the cue on line " + std::to_string(cue.line + 1) + " (" + cue.text + ") writes " +
           editRows(cue.from, cue.to - 1) + " of " + track + ": a row " + (by > 0 ? "inserted" : "deleted") +
           " at " + sync_format_row(row) + " would carry the key at " + sync_format_row(at) +
           (inside ? " out of them" : " into them");
}

// A cue's rows stay where its line puts them while the keys around them
// move: a shift that would carry a key of the track into the rows a cue
// writes, or out of them, is refused, naming the cue's line.
static bool editShiftKeepsCues(const SyncDocument& doc, const std::vector<std::string>& tracks, int row, int by,
                               std::string* why)
{
    for (const std::string& name : tracks) {
        std::vector<int> moved = editKeyRows(doc, sync_doc_find_track(doc, name), by > 0 ? row : row + 1LL, INT_MAX);
        for (const SyncDocCue& cue : doc.cues) {
            if (cue.track != name)
                continue;
            for (int at : moved) {
                long long to = (long long)at + by;
                if ((cue.from <= at && at < cue.to) != (cue.from <= to && to < cue.to)) {
                    *why = editCarried(cue, name, row, by, at);
                    return false;
                }
            }
        }
    }
    return true;
}

bool editInsertRow(EditSession* s, const std::vector<std::string>& tracks, int row, std::string* why)
{
    return editApply(s, why, [&](SyncDocument* doc) {
        return editOutsideCues(*doc, tracks, row, row, why) && editShiftKeepsCues(*doc, tracks, row, 1, why) &&
               editShift(doc, tracks, row, 1, why);
    });
}

bool editDeleteRow(EditSession* s, const std::vector<std::string>& tracks, int row, std::string* why)
{
    return editApply(s, why, [&](SyncDocument* doc) {
        if (!editOutsideCues(*doc, tracks, row, row, why) || !editShiftKeepsCues(*doc, tracks, row, -1, why))
            return false;
        editClear(doc, tracks, row, row);
        return editShift(doc, tracks, row, -1, why);
    });
}

bool editSetCue(EditSession* s, int cue, const std::string& text, std::string* why)
{
    return editApply(s, why, [&](SyncDocument* doc) { return sync_doc_set_cue(doc, cue, text, why); });
}
