#include <algorithm>
#include <cstdio>

#include "layout.h"
#include "sync/cues.h"

static const ImU32 CURVE_COLOURS[] = {IM_COL32(240, 200, 90, 255), IM_COL32(110, 200, 250, 255),
                                      IM_COL32(240, 120, 160, 255), IM_COL32(140, 230, 130, 255)};

struct CurveFrame {
    ImVec2 topLeft, size;
    int firstRow, rows;
    float low, high;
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
    return t >= 0 ? &v.expanded[t] : nullptr;
}

// The range of values the tracks take over the rows, never empty.
static void valueRange(const std::vector<const SyncTextTrack*>& tracks, CurveFrame* f)
{
    f->low = 1e30f;
    f->high = -1e30f;
    for (const SyncTextTrack* t : tracks)
        for (int r = f->firstRow; r <= f->firstRow + f->rows; r++) {
            float value = sync_text_value(*t, r);
            f->low = std::min(f->low, value);
            f->high = std::max(f->high, value);
        }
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
    for (double r = f.firstRow + 0.25; r <= f.firstRow + f.rows; r += 0.25) {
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
        ImVec2 p = curvePoint(f, k.row, dragged ? v->drag.value : k.value);
        draw->AddCircleFilled(p, 4.5f, cued ? IM_COL32(255, 170, 60, 255) : colour);
        float dx = io.MousePos.x - p.x, dy = io.MousePos.y - p.y;
        if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && dx * dx + dy * dy < 49)
            editorGrabKey(v, column, k.row);
    }
}

// A dragged handle follows the mouse up and down; its value is set on release.
static void followDrag(EditorView* v, const CurveFrame& f)
{
    if (v->drag.row < 0)
        return;
    ImGuiIO& io = ImGui::GetIO();
    editorDragKey(v, f.low + (f.topLeft.y + f.size.y - io.MousePos.y) / f.size.y * (f.high - f.low));
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left))
        editorDropKey(v);
}

void editorDrawCurves(EditorView* v, const GridLayout& g, ImVec2 topLeft, ImVec2 size)
{
    int r0, r1, c0, c1;
    editorBlock(*v, &r0, &r1, &c0, &c1);
    std::vector<const SyncTextTrack*> tracks;
    std::vector<int> columns;
    for (int c = c0; c <= c1 && tracks.size() < 4; c++)
        if (const SyncTextTrack* t = expandedTrack(*v, c)) {
            tracks.push_back(t);
            columns.push_back(c);
        }
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(topLeft, ImVec2(topLeft.x + size.x, topLeft.y + size.y), IM_COL32(24, 25, 30, 255));
    CurveFrame f = {ImVec2(topLeft.x + 8, topLeft.y + 18), ImVec2(size.x - 16, size.y - 26), g.firstRow, g.rowCount,
                    0, 1};
    if (tracks.empty()) {
        draw->AddText(ImVec2(topLeft.x + 8, topLeft.y + 4), IM_COL32(140, 140, 150, 255), "no keys in this column");
        return;
    }
    valueRange(tracks, &f);
    char scale[96];
    snprintf(scale, sizeof scale, "%s  %.4g .. %.4g  rows %s to %s", tracks[0]->name.c_str(), f.low, f.high,
             sync_format_row(f.firstRow).c_str(), sync_format_row(f.firstRow + f.rows).c_str());
    draw->AddText(ImVec2(topLeft.x + 8, topLeft.y + 2), IM_COL32(180, 180, 190, 255), scale);
    float cursorX = curvePoint(f, v->row, 0).x;
    draw->AddLine(ImVec2(cursorX, f.topLeft.y), ImVec2(cursorX, f.topLeft.y + f.size.y), IM_COL32(255, 255, 255, 60));
    for (size_t i = 0; i < tracks.size(); i++)
        drawTrackCurve(v, f, *tracks[i], CURVE_COLOURS[i], columns[i]);
    followDrag(v, f);
}
