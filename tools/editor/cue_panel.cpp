/*
 * Ties the panel's text to one cue and one document revision: following the cursor refills the
 * text when either changes, and applying writes it back only while both still match.
 */
#include "cue_panel.h"

static std::string cursorTrack(const EditorView& v)
{
    return v.columns.empty() ? "" : v.columns[v.column].name;
}

void editorFollowCue(EditorView* v)
{
    const std::vector<SyncDocCue>& cues = v->session.doc.cues;
    std::string track = cursorTrack(*v);
    int under = sync_doc_cue_at(v->session.doc, track, v->row);
    if (under >= 0)
        v->cue = under;
    else if (v->cue >= (int)cues.size() || (v->cue >= 0 && cues[v->cue].track != track))
        v->cue = -1;
    // Leaving here keeps a half-typed text from being overwritten on the next frame.
    if (v->cue == v->cueShown && v->revision == v->cueRevision)
        return;
    v->cueText = v->cue >= 0 ? cues[v->cue].text : "";
    v->cueShown = v->cue;
    v->cueRevision = v->revision;
}

void editorChooseCue(EditorView* v, int cue)
{
    if (cue >= 0 && cue < (int)v->session.doc.cues.size() && v->session.doc.cues[cue].track == cursorTrack(*v))
        v->cue = cue;
}

void editorApplyCue(EditorView* v)
{
    // A text taken from another cue or an older revision could replace the wrong line.
    if (v->cue < 0 || v->cue != v->cueShown || v->revision != v->cueRevision)
        return;
    int cue = v->cue;
    std::string why;
    bool done = editSetCue(&v->session, cue, v->cueText, &why);
    editorFinishEdit(v, done, why, "cue on line " + std::to_string(v->session.doc.cues[cue].line + 1) + " changed");
}
