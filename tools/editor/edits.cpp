#include "edits.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <utility>

#include "support/check.h"

// ---------------------------------------------------------------- steps

// The document holds the text after change now: one step of undo, with a
// revision of its own.
static void editStep(EditSession* s, SyncDocChange change)
{
    s->undo.push_back(EditChange{std::move(change), s->revision, ++s->revisions, {}});
    s->revision = s->revisions;
    s->redo.clear();
}

bool editApply(EditSession* s, std::string* why, const EditGather& edit)
{
    SyncDocEdit gathered;
    why->clear();
    if (!edit(s->doc, &gathered))
        return false;
    SyncDocChange change = sync_doc_apply(&s->doc, gathered);
    if (sync_doc_unchanged(change))
        return true;
    if (!sync_doc_read(&s->doc, why)) {
        sync_doc_restore(&s->doc, change, SYNC_DOC_BEFORE);
        return false;
    }
    editStep(s, std::move(change));
    return true;
}

// Moves the last step of from onto to, the document taking the step's text
// on side.
static bool editMoveStep(EditSession* s, std::vector<EditChange>* from, std::vector<EditChange>* to, SyncDocSide side)
{
    if (from->empty())
        return false;
    const EditChange& c = from->back();
    sync_doc_restore(&s->doc, c.lines, side);
    s->revision = side == SYNC_DOC_AFTER ? c.revisionAfter : c.revisionBefore;
    // Every text a step leaves was read before, as it is again.
    std::string error;
    bool read = sync_doc_read(&s->doc, &error);
    QUOB_ASSERT(read);
    to->push_back(std::move(from->back()));
    from->pop_back();
    return true;
}

bool editUndo(EditSession* s)
{
    return editMoveStep(s, &s->undo, &s->redo, SYNC_DOC_BEFORE);
}

bool editRedo(EditSession* s)
{
    return editMoveStep(s, &s->redo, &s->undo, SYNC_DOC_AFTER);
}

// ---------------------------------------------------------------- session

bool editOpen(EditSession* s, std::string text, const std::string& source, std::string* error)
{
    SyncDocument doc;
    if (!sync_doc_parse(text, source, &doc, error))
        return false;
    s->doc = std::move(doc);
    s->undo.clear();
    s->redo.clear();
    s->savedText = std::move(text);
    s->revision = s->savedRevision = ++s->revisions;
    return true;
}

bool editReplaceText(EditSession* s, const std::string& text, std::string* error)
{
    SyncDocument doc;
    if (!sync_doc_parse(text, s->doc.source, &doc, error))
        return false;
    SyncDocChange change = sync_doc_replace(&s->doc, std::move(doc));
    if (!sync_doc_unchanged(change))
        editStep(s, std::move(change));
    return true;
}

bool editDirty(const EditSession& s)
{
    return s.revision != s.savedRevision;
}

void editMarkSaved(EditSession* s, std::string text)
{
    s->savedText = std::move(text);
    s->savedRevision = s->revision;
}

void editSetSaved(EditSession* s, const std::string& text)
{
    if (text == s->savedText && s->savedRevision >= 0)
        return;  // the same text: the same revision is the saved one
    s->savedRevision = text == sync_doc_text(s->doc) ? s->revision : -1;
    s->savedText = text;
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
static int editTrackFor(const SyncDocument& doc, const std::string& name, SyncDocEdit* edit, std::string* why)
{
    *why = sync_name_problem(name);
    return why->empty() ? sync_doc_add_track(doc, name, edit) : -1;
}

// The interpolation a new value at row takes: the key's own, else that of the
// key before it, else hold.
static int editInterpolationAt(const SyncDocument& doc, int track, int row)
{
    int interpolation = SYNC_HOLD;
    for (size_t k = 0; track < (int)doc.tracks.size() && k < doc.tracks[track].keys.size(); k++)
        if (doc.tracks[track].keys[k].key.row <= row)
            interpolation = doc.tracks[track].keys[k].key.interpolation;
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

bool editSetValue(EditSession* s, const std::string& track, int row, float value, std::string* why, int fresh)
{
    return editApply(s, why, [&](const SyncDocument& doc, SyncDocEdit* edit) {
        if (!std::isfinite(value)) {
            *why = "bad value: not a finite number";
            return false;
        }
        int t = editOutsideCues(doc, {track}, row, row, why) ? editTrackFor(doc, track, edit, why) : -1;
        if (t < 0)
            return false;
        bool known = t < (int)doc.tracks.size() && sync_doc_find_key(doc, t, row) >= 0;
        int interpolation = !known && fresh >= 0 ? fresh : editInterpolationAt(doc, t, row);
        sync_doc_replace_keys(doc, t, row, row, {TrackKey{row, value, interpolation}}, edit);
        return true;
    });
}

bool editDeleteKey(EditSession* s, const std::string& track, int row, std::string* why)
{
    return editApply(s, why, [&](const SyncDocument& doc, SyncDocEdit* edit) {
        int t;
        if (editKeyAt(doc, track, row, &t, why) < 0)
            return false;
        sync_doc_replace_keys(doc, t, row, row, {}, edit);
        return true;
    });
}

bool editCycleInterpolation(EditSession* s, const std::string& track, int row, std::string* why)
{
    return editApply(s, why, [&](const SyncDocument& doc, SyncDocEdit* edit) {
        int t, k = editKeyAt(doc, track, row, &t, why);
        if (k < 0)
            return false;
        TrackKey key = doc.tracks[t].keys[k].key;
        key.interpolation = (key.interpolation + 1) % 4;
        sync_doc_replace_keys(doc, t, row, row, {key}, edit);
        return true;
    });
}

EditClip editCopy(const EditSession& s, const std::vector<std::string>& tracks, int first, int last)
{
    EditClip clip = {last - first + 1, std::vector<std::vector<TrackKey>>(tracks.size())};
    for (size_t i = 0; i < tracks.size(); i++)
        for (const SyncTextTrack& t : s.doc.expanded) {
            if (t.name != tracks[i])
                continue;
            auto key = std::lower_bound(t.keys.begin(), t.keys.end(), first,
                                        [](const TrackKey& k, int row) { return k.row < row; });
            for (; key != t.keys.end() && key->row <= last; key++)
                clip.columns[i].push_back(TrackKey{key->row - first, key->value, key->interpolation});
        }
    return clip;
}

// Removes the keys of rows first..last from the tracks.
static void editClear(const SyncDocument& doc, const std::vector<std::string>& tracks, int first, int last,
                      SyncDocEdit* edit)
{
    for (const std::string& name : tracks) {
        int t = sync_doc_find_track(doc, name);
        if (t >= 0)
            sync_doc_replace_keys(doc, t, first, last, {}, edit);
    }
}

bool editCut(EditSession* s, const std::vector<std::string>& tracks, int first, int last, std::string* why)
{
    return editApply(s, why, [&](const SyncDocument& doc, SyncDocEdit* edit) {
        if (!editOutsideCues(doc, tracks, first, last, why))
            return false;
        editClear(doc, tracks, first, last, edit);
        return true;
    });
}

// Puts a clip's column into the track from row on: keys at the rows it sets
// are rewritten on their lines, the others of rows row..last removed. A
// column with keys adds its track when the text has none.
static bool editPasteColumn(const SyncDocument& doc, const std::string& name, const std::vector<TrackKey>& keys, int row,
                            int last, SyncDocEdit* edit, std::string* why)
{
    int t = keys.empty() ? sync_doc_find_track(doc, name) : editTrackFor(doc, name, edit, why);
    if (t < 0)
        return keys.empty();
    std::vector<TrackKey> placed;
    for (const TrackKey& k : keys)
        if (0 <= k.row && k.row <= last - row)
            placed.push_back(TrackKey{row + k.row, k.value, k.interpolation});
    sync_doc_replace_keys(doc, t, row, last, placed, edit);
    return true;
}

bool editPaste(EditSession* s, const EditClip& clip, const std::vector<std::string>& tracks, int row,
               std::string* why)
{
    return editApply(s, why, [&](const SyncDocument& doc, SyncDocEdit* edit) {
        if (clip.rows < 1 || (long long)row + clip.rows - 1 > INT_MAX) {
            *why = "the clip's " + std::to_string(clip.rows) + " rows do not fit from " + editRows(row, row) + " on";
            return false;
        }
        std::vector<std::string> names(tracks.begin(), tracks.begin() + std::min(tracks.size(), clip.columns.size()));
        int last = row + clip.rows - 1;
        if (!editOutsideCues(doc, names, row, last, why))
            return false;
        for (size_t i = 0; i < names.size(); i++)
            if (!editPasteColumn(doc, names[i], clip.columns[i], row, last, edit, why))
                return false;
        return true;
    });
}

// The rows of the track's keys from first on, in order (none for a track
// the text lacks).
static std::vector<int> editKeyRows(const SyncDocument& doc, int track, long long first)
{
    std::vector<int> rows;
    for (const SyncDocKey& k : track < 0 ? std::vector<SyncDocKey>() : doc.tracks[track].keys)
        if (first <= k.key.row)
            rows.push_back(k.key.row);
    return rows;
}

// Moves the keys of the tracks after row (at row too when inserting) one row
// down (by 1) or up (by -1), each on its own line.
static bool editShift(const SyncDocument& doc, const std::vector<std::string>& tracks, int row, int by,
                      SyncDocEdit* edit, std::string* why)
{
    for (const std::string& name : tracks) {
        int t = sync_doc_find_track(doc, name);
        if (t < 0)
            continue;
        const std::vector<SyncDocKey>& keys = doc.tracks[t].keys;
        if (by > 0 && !keys.empty() && keys.back().key.row == INT_MAX) {
            *why = "the key at the last row of " + name + " has no row below";
            return false;
        }
        sync_doc_move_keys(doc, t, by > 0 ? row : row + 1LL, by, edit);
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
        std::vector<int> moved = editKeyRows(doc, sync_doc_find_track(doc, name), by > 0 ? row : row + 1LL);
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
    return editApply(s, why, [&](const SyncDocument& doc, SyncDocEdit* edit) {
        return editOutsideCues(doc, tracks, row, row, why) && editShiftKeepsCues(doc, tracks, row, 1, why) &&
               editShift(doc, tracks, row, 1, edit, why);
    });
}

bool editDeleteRow(EditSession* s, const std::vector<std::string>& tracks, int row, std::string* why)
{
    return editApply(s, why, [&](const SyncDocument& doc, SyncDocEdit* edit) {
        if (!editOutsideCues(doc, tracks, row, row, why) || !editShiftKeepsCues(doc, tracks, row, -1, why))
            return false;
        editClear(doc, tracks, row, row, edit);
        return editShift(doc, tracks, row, -1, edit, why);
    });
}

bool editSetCue(EditSession* s, int cue, const std::string& text, std::string* why)
{
    return editApply(s, why,
                     [&](const SyncDocument& doc, SyncDocEdit* edit) { return sync_doc_set_cue(doc, cue, text, edit, why); });
}
