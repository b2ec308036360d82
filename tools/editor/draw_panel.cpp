#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cue_panel.h"
#include "grid_cues.h"
#include "key_help.h"
#include "layout.h"
#include "sync/text.h"

#include <imgui_stdlib.h>

static const ImVec4 DISK_COLOUR(1, 0.75f, 0.3f, 1);

// What stands between the document and its file, with the author's choices.
static void diskNote(const EditorView& v)
{
    std::string notice = editorDiskNotice(v);
    if (notice.empty())
        return;
    ImGui::PushStyleColor(ImGuiCol_Text, DISK_COLOUR);
    ImGui::TextWrapped("%s", notice.c_str());
    ImGui::PopStyleColor();
    ImGui::Separator();
}

// The cues that write the cursor's track, one a line; a click shows one for
// editing. The cue under the cursor is shown by itself.
static void cueList(EditorView* v)
{
    const std::string track = v->columns.empty() ? "" : v->columns[v->column].name;
    editorFollowCue(v);
    ImGui::Text("Cues of %s", track.c_str());
    for (int i = 0; i < (int)v->session.doc.cues.size(); i++) {
        const SyncDocCue& c = v->session.doc.cues[i];
        if (c.track != track)
            continue;
        char label[160];
        snprintf(label, sizeof label, "%4d  %.120s", c.line + 1, c.text.c_str());
        if (ImGui::Selectable(label, i == v->cue))
            editorChooseCue(v, i);
    }
}

// The chosen cue's text, edited in place; Enter applies it. The field is
// keyed to the cue and the document's revision: a field being typed in keeps
// its own copy, which a changed document must replace.
static void cueEditor(EditorView* v)
{
    if (v->cue < 0)
        return;
    ImGui::TextWrapped("Line %d (Enter applies):", v->session.doc.cues[v->cue].line + 1);
    ImGui::SetNextItemWidth(-1);
    ImGui::PushID(v->cueShown);
    ImGui::PushID(v->cueRevision);
    if (ImGui::InputText("##cue", &v->cueText, ImGuiInputTextFlags_EnterReturnsTrue))
        editorApplyCue(v);
    ImGui::PopID();
    ImGui::PopID();
}

void editorDrawPanel(EditorView* v)
{
    diskNote(*v);
    if (!v->loadProblem.empty()) {
        ImGui::TextColored(ImVec4(1, 0.45f, 0.4f, 1), "The file does not parse:");
        ImGui::TextWrapped("%s", v->loadProblem.c_str());
        ImGui::TextWrapped("It is not shown and never written until it parses; fix it in a text editor and it "
                           "opens here by itself.");
        return;
    }
    cueList(v);
    cueEditor(v);
    ImGui::Separator();
    for (const std::string& note : v->notes)
        ImGui::TextColored(ImVec4(1, 0.6f, 0.45f, 1), "%s", note.c_str());
    if (!ImGui::CollapsingHeader("Keys", ImGuiTreeNodeFlags_DefaultOpen))
        return;
    // The effects in a column right of the widest keys, wrapped at the edge.
    float keysWidth = 0;
    for (size_t i = 0; i < editorKeyHelpCount; i++)
        keysWidth = std::max(keysWidth, ImGui::CalcTextSize(editorKeyHelp[i].keys).x);
    float effectX = ImGui::GetCursorPosX() + keysWidth + ImGui::GetStyle().ItemSpacing.x * 2;
    ImGui::PushTextWrapPos(0);
    for (size_t i = 0; i < editorKeyHelpCount; i++) {
        ImGui::TextUnformatted(editorKeyHelp[i].keys);
        ImGui::SameLine(effectX);
        ImGui::TextDisabled("%s", editorKeyHelp[i].effect);
    }
    ImGui::PopTextWrapPos();
}

// The view's state when it is not the usual one: the zoom, a filter, a view
// that does not follow the music, the block's size.
static std::string viewState(const EditorView& v)
{
    std::string state;
    int zoom = editorZoomRows(v.viewport);
    if (zoom > 1)
        state += "  " + std::to_string(zoom) + " rows a line";
    if (!v.viewport.filter.empty() && !v.viewport.filtering)
        state += "  filter \"" + v.viewport.filter + "\"";
    if (!v.viewport.follow)
        state += "  view stays";
    if (v.selecting)
        state += "  block " + editorBlockSize(v);
    return state;
}

// What is being typed: a pattern to go to, a column filter, or a value with
// the interpolation its key will take.
static bool typing(const EditorView& v)
{
    const ImVec4 colour(1, 0.9f, 0.4f, 1);
    if (v.goingTo) {
        ImGui::TextColored(colour, "go to pattern: %s_", v.typed.c_str());
    } else if (v.viewport.filtering) {
        ImGui::TextColored(colour, "columns named: %s_  (%d shown)", v.viewport.filter.c_str(),
                           (int)editorShownColumns(v).size());
    } else if (!v.typed.empty()) {
        ImGui::TextColored(colour, "value: %s_  (%s)", v.typed.c_str(),
                           sync_interpolation_name(editorTypedInterpolation(v)));
    } else {
        return false;
    }
    return true;
}

// On the line so far, when the text fits in what is left of it.
static bool sayIfItFits(const std::string& text)
{
    ImGui::SameLine(0, 30);
    if (ImGui::CalcTextSize(text.c_str()).x > ImGui::GetContentRegionAvail().x)
        return false;
    ImGui::TextUnformatted(text.c_str());
    return true;
}

void editorDrawStatus(const EditorView& v)
{
    const Section* section = musicStripSection(v.music, v.row);
    ImGui::Text("%s%s   %s  row %d  %.2f s  %s%s%s", v.path.c_str(), editDirty(v.session) ? " *" : "",
                sync_format_row(v.row).c_str(), v.row, v.row / QUOB_ROWS_PER_SECOND,
                section ? section->name.c_str() : "", editorTransportPlaying(v.transport) ? "  playing" : "",
                viewState(v).c_str());
    if (!v.linkStatus.empty()) {
        ImGui::SameLine(0, 30);
        ImGui::TextColored(ImVec4(0.5f, 0.8f, 1, 1), "%s", v.linkStatus.c_str());
    }
    // The message after the first line, else after the second, else on a
    // line of its own, wrapped: never past the window's edge.
    bool said = typing(v) || v.message.empty();
    if (!said && (said = sayIfItFits(v.message)) == false)
        ImGui::NewLine();
    ImGui::TextDisabled("%s", editorRhythmReadout(v).c_str());
    if (!said && !sayIfItFits(v.message)) {
        ImGui::NewLine();
        ImGui::TextWrapped("%s", v.message.c_str());
    }
    std::string notice = editorDiskNotice(v);
    if (!notice.empty())
        ImGui::TextColored(DISK_COLOUR, "%s", notice.c_str());
}
