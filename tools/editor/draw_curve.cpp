#include <algorithm>
#include <cstdio>

#include "layout.h"
#include "sync/cues.h"
#include "sync/rows.h"

static const ImU32 CURVE_COLOURS[] = {IM_COL32(240, 200, 90, 255), IM_COL32(110, 200, 250, 255),
                                      IM_COL32(240, 120, 160, 255), IM_COL32(140, 230, 130, 255)};

struct CurveFrame {
    ImVec2 topLeft, size;
    int firstRow, rows;
    float low, high;    // the scale: the values taken, and a margin
    float least, most;  // the values the curve takes on screen
};

static ImVec2 curvePoint(const CurveFrame& f, double row, float value)
{
    float x = f.topLeft.x + (float)((row - f.firstRow) / std::max(f.rows, 1)) * f.size.x;
    float y = f.topLeft.y + f.size.y - (value - f.low) / (f.high - f.low) * f.size.y;
    return ImVec2(x, y);
}

// The column's track with its cues written out, or null when it has no keys.
static const SyncTextTrack* expandedTrack(const EditorView& v, int column)
{
    int t = v.expandedOf[column];
    return t >= 0 ? &editorExpanded(v)[t] : nullptr;
}

// Rows between two points of a curve: about one a pixel, never under a
// quarter of a row.
static double curveStep(const CurveFrame& f)
{
    return std::max(0.25, (double)f.rows / std::max(f.size.x, 1.0f));
}

// The range of values the track takes over the rows, never empty.
static void valueRange(const SyncTextTrack& t, CurveFrame* f)
{
    f->low = 1e30f;
    f->high = -1e30f;
    for (double r = f->firstRow; r <= f->firstRow + f->rows; r += curveStep(*f)) {
        float value = sync_text_value(t, r);
        f->low = std::min(f->low, value);
        f->high = std::max(f->high, value);
    }
    f->least = f->low;
    f->most = f->high;
    if (!(f->high > f->low)) {
        f->low = (f->low < 1e29f ? f->low : 0) - 1;
        f->high = f->low + 2;
    }
    float pad = (f->high - f->low) * 0.08f;
    f->low -= pad;
    f->high += pad;
}

static void drawTrackCurve(EditorView* v, const CurveFrame& f, const SyncTextTrack& t, ImU32 colour, int column)
{
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImVec2 last = curvePoint(f, f.firstRow, sync_text_value(t, f.firstRow));
    for (double r = f.firstRow + curveStep(f); r <= f.firstRow + f.rows; r += curveStep(f)) {
        ImVec2 p = curvePoint(f, r, sync_text_value(t, r));
        draw->AddLine(last, p, colour, 1.5f);
        last = p;
    }
    ImGuiIO& io = ImGui::GetIO();
    for (const TrackKey& k : t.keys) {
        if (k.row < f.firstRow || k.row > f.firstRow + f.rows)
            continue;
        bool cued = sync_doc_cue_at(v->session.doc, t.name, k.row) >= 0;
        bool dragged = v->drag.track == t.name && v->drag.row == k.row;
        ImVec2 p = dragged ? curvePoint(f, v->drag.toRow, v->drag.value) : curvePoint(f, k.row, k.value);
        draw->AddCircleFilled(p, 4.5f, cued ? IM_COL32(255, 170, 60, 255) : colour);
        float dx = io.MousePos.x - p.x, dy = io.MousePos.y - p.y;
        if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && dx * dx + dy * dy < 49)
            editorGrabKey(v, column, k.row);
    }
}

// The row and value a dragged key is at, beside it.
static void dragReadout(const EditorView& v, const CurveFrame& f)
{
    char text[64];
    snprintf(text, sizeof text, "%s  %s", sync_format_row(v.drag.toRow).c_str(), editorValueText(v.drag.value).c_str());
    ImVec2 p = curvePoint(f, v.drag.toRow, v.drag.value), size = ImGui::CalcTextSize(text);
    p = ImVec2(std::min(p.x + 10, f.topLeft.x + f.size.x - size.x - 4), std::max(p.y - size.y - 8, f.topLeft.y - 16));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(p.x - 3, p.y - 1), ImVec2(p.x + size.x + 3, p.y + size.y + 1), IM_COL32(10, 10, 14, 230));
    draw->AddText(p, IM_COL32(255, 255, 255, 255), text);
}

// A dragged key follows the mouse up and down, and along the rows it snaps
// to (with Shift, to the drum hits); it moves there on release.
static void followDrag(EditorView* v, const CurveFrame& f)
{
    ImGuiIO& io = ImGui::GetIO();
    double row = f.firstRow + (io.MousePos.x - f.topLeft.x) / std::max(f.size.x, 1.0f) * f.rows;
    editorDragKey(v, f.low + (f.topLeft.y + f.size.y - io.MousePos.y) / f.size.y * (f.high - f.low),
                  editorSnapRow(*v, row, io.KeyShift));
    dragReadout(*v, f);
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left))
        editorDropKey(v);
}

// The names of the curves with their ranges, each in its colour; a click on
// one shows it alone, or all of them again.
static void curveLabels(EditorView* v, const std::vector<const SyncTextTrack*>& tracks,
                        const std::vector<CurveFrame>& frames, const std::vector<ImU32>& colours, ImVec2 at)
{
    for (size_t i = 0; i < tracks.size(); i++) {
        char label[96];
        snprintf(label, sizeof label, "%s %s..%s", tracks[i]->name.c_str(), editorValueText(frames[i].least).c_str(),
                 editorValueText(frames[i].most).c_str());
        ImGui::SetCursorScreenPos(at);
        ImGui::PushID((int)i);
        ImVec2 size = ImGui::CalcTextSize(label);
        if (ImGui::InvisibleButton("curve", size))
            v->viewport.solo = v->viewport.solo.empty() ? tracks[i]->name : "";
        ImGui::PopID();
        ImGui::GetWindowDrawList()->AddText(at, colours[i], label);
        at.x += size.x + 18;
    }
}

// The curves of the block's first four tracks with keys, or the one shown
// alone when it is among them; each with its colour and its column.
static void chosenCurves(const EditorView& v, std::vector<const SyncTextTrack*>* tracks, std::vector<int>* columns,
                         std::vector<ImU32>* colours)
{
    int r0, r1, c0, c1;
    editorBlock(v, &r0, &r1, &c0, &c1);
    for (int c = c0; c <= c1 && tracks->size() < 4; c++)
        if (const SyncTextTrack* t = expandedTrack(v, c)) {
            colours->push_back(CURVE_COLOURS[tracks->size()]);
            tracks->push_back(t);
            columns->push_back(c);
        }
    for (size_t i = 0; i < tracks->size(); i++)
        if ((*tracks)[i]->name == v.viewport.solo) {
            *tracks = {(*tracks)[i]};
            *columns = {(*columns)[i]};
            *colours = {(*colours)[i]};
            return;
        }
}

void editorDrawCurves(EditorView* v, const GridLayout& g, ImVec2 topLeft, ImVec2 size)
{
    std::vector<const SyncTextTrack*> tracks;
    std::vector<int> columns;
    std::vector<ImU32> colours;
    chosenCurves(*v, &tracks, &columns, &colours);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(topLeft, ImVec2(topLeft.x + size.x, topLeft.y + size.y), IM_COL32(24, 25, 30, 255));
    if (tracks.empty()) {
        draw->AddText(ImVec2(topLeft.x + 8, topLeft.y + 4), IM_COL32(140, 140, 150, 255), "no keys in this column");
        return;
    }
    // Each curve on a scale of its own: the range it takes on screen.
    CurveFrame frame = {ImVec2(topLeft.x + 8, topLeft.y + 20), ImVec2(size.x - 16, size.y - 28), g.firstRow,
                        layoutEndRow(g) - g.firstRow, 0, 1, 0, 0};
    std::vector<CurveFrame> frames(tracks.size(), frame);
    for (size_t i = 0; i < tracks.size(); i++)
        valueRange(*tracks[i], &frames[i]);
    char rows[64];
    snprintf(rows, sizeof rows, "rows %s to %s", sync_format_row(frame.firstRow).c_str(),
             sync_format_row(frame.firstRow + frame.rows).c_str());
    float rowsX = topLeft.x + size.x - ImGui::CalcTextSize(rows).x - 8;
    draw->AddText(ImVec2(rowsX, topLeft.y + 2), IM_COL32(140, 140, 150, 255), rows);
    curveLabels(v, tracks, frames, colours, ImVec2(topLeft.x + 8, topLeft.y + 2));
    float cursorX = curvePoint(frame, v->row, 0).x;
    draw->AddLine(ImVec2(cursorX, frame.topLeft.y), ImVec2(cursorX, frame.topLeft.y + frame.size.y),
                  IM_COL32(255, 255, 255, 60));
    for (size_t i = 0; i < tracks.size(); i++)
        drawTrackCurve(v, frames[i], *tracks[i], colours[i], columns[i]);
    for (size_t i = 0; i < tracks.size() && v->drag.row >= 0; i++)
        if (tracks[i]->name == v->drag.track)
            return followDrag(v, frames[i]);
    if (v->drag.row >= 0 && !ImGui::IsMouseDown(ImGuiMouseButton_Left))
        editorDropKey(v);
}
