/*
 * Turns the block the cursor selects into edits of the cues and keys under it. Making, nudging and
 * removing cues each read the block's rows and columns, let an edit function change the session,
 * and hand its success, its reason for refusing and the words to show to editorFinishEdit. The
 * drum line picked from the strip is kept in v->rhythm, which the making of cues and the status
 * readout then use.
 */
#include "grid_cues.h"

#include <cstdlib>

#include "cue_make.h"
#include "nudge.h"

void editorMakeCue(EditorView* v, bool words, bool groove)
{
    if (!v->loadProblem.empty())
        return;  // a text that does not parse is never changed
    int r0, r1, c0, c1;
    editorBlock(*v, &r0, &r1, &c0, &c1);
    // The hits are asked for up to r1 + 1, while the edits below take r1 itself as the last row.
    std::vector<EditHit> hits = editorLineHits(v->music, v->rhythm, r0, r1 + 1);
    std::string why, said;
    bool done = words ? editMakeWords(&v->session, r0, r1, hits, &why, &said)
                      : editMakePulses(&v->session, editorBlockTracks(*v, c0, c1), r0, r1, hits, groove, &why, &said);
    editorFinishEdit(v, done, why, "new cue on the " + editorLineText(v->rhythm) + ": " + said);
}

void editorNudge(EditorView* v, int direction, int size, bool decay)
{
    int r0, r1, c0, c1;
    editorBlock(*v, &r0, &r1, &c0, &c1);
    std::string why, said;
    bool done = editNudge(&v->session, editorBlockTracks(*v, c0, c1), r0, r1, direction, size, decay, &why, &said);
    editorFinishEdit(v, done, why, said);
}

bool editorDeleteCues(EditorView* v)
{
    int r0, r1, c0, c1;
    editorBlock(*v, &r0, &r1, &c0, &c1);
    std::vector<int> cues = editCuesIn(v->session.doc, editorBlockTracks(*v, c0, c1), r0, r1);
    if (cues.empty())
        return false;
    // The names are taken before the removal, while the document still holds these cues.
    std::string names = editCueNames(v->session.doc, cues);
    // A press counts as the second only when both the cues and the view's revision match the
    // first; another block's cues or an edit in between makes it ask again.
    if (v->cueDelete.cues != cues || v->cueDelete.revision != v->revision) {
        v->cueDelete = EditorCueDelete{cues, v->revision};
        v->message = "Delete again removes the cue on " + names;
        return true;
    }
    v->cueDelete = EditorCueDelete{};
    std::string why;
    editorFinishEdit(v, editRemoveCues(&v->session, cues, &why), why, "removed the cue on " + names);
    return true;
}

void editorPickLine(EditorView* v, int row, bool kickSide)
{
    const EditorDrumHit* best = nullptr;
    // Only hits at most one row away count, and of two equally near the first in the list stays:
    // for row 16 with hits on 15 and 17, the one met first.
    for (const EditorDrumHit& h : v->music.drums)
        if ((h.drum == EDITOR_KICK) == kickSide && std::abs(h.row - row) <= 1 &&
            (!best || std::abs(h.row - row) < std::abs(best->row - row)))
            best = &h;
    if (!best) {
        v->message = std::string("no ") + (kickSide ? "kick" : "snare, clap or hat") + " at row " + sync_format_row(row);
        return;
    }
    v->rhythm.line = editorLineOfDrum(best->drum);
    v->message = "rhythm: " + editorLineText(v->rhythm);
}

std::string editorRhythmReadout(const EditorView& v)
{
    std::string line = editorRhythmStatus(v.rhythm);
    // Without columns there is no track to index, and a text that does not parse gives no steps.
    if (!v.columns.empty() && v.loadProblem.empty())
        line += "   nudge " + editNudgeSteps(v.session.doc, v.columns[v.column].name);
    return line;
}
