/*
 * Lays out one frame: the status line on top, the grid above the curves on the left, the panel on
 * the right. A single GridLayout per frame serves the strip, the grid, the mouse and the curves,
 * so they agree on the rows shown. The panel is drawn even when the text did not load.
 */
#include "draw.h"

#include "layout.h"

static const float PANEL_WIDTH = 380, CURVE_HEIGHT = 170;

// The grid with the music strip left of it, and the curves under it.
static void gridAndCurves(EditorView* v, ImVec2 size)
{
    ImGui::BeginChild("grid", ImVec2(size.x, size.y - CURVE_HEIGHT), false, ImGuiWindowFlags_NoScrollbar);
    ImVec2 topLeft = ImGui::GetCursorScreenPos(), area = ImGui::GetContentRegionAvail();
    GridLayout g = editorLayout(v, topLeft, area);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    editorDrawStrip(*v, g, draw);
    editorDrawGrid(*v, g, draw);
    editorGridMouse(v, g);
    editorDrawOverview(v, g, draw);
    ImGui::EndChild();
    ImGui::BeginChild("curves", ImVec2(size.x, CURVE_HEIGHT - 4), false, ImGuiWindowFlags_NoScrollbar);
    editorDrawCurves(v, g, ImGui::GetCursorScreenPos(), ImGui::GetContentRegionAvail());
    ImGui::EndChild();
}

ImVec4 editorBackdrop()
{
    // Each channel is mixed by the window's alpha: 0.2 at alpha 0.5 over 0.09 gives 0.145.
    const ImVec4 under(0.09f, 0.09f, 0.11f, 1), window = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    float a = window.w;
    return ImVec4(window.x * a + under.x * (1 - a), window.y * a + under.y * (1 - a), window.z * a + under.z * (1 - a),
                  1);
}

void editorDraw(EditorView* v)
{
    const ImGuiViewport* screen = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(screen->WorkPos);
    ImGui::SetNextWindowSize(screen->WorkSize);
    ImGui::Begin("editor", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground);
    editorDrawStatus(*v);
    ImGui::Separator();
    ImVec2 area = ImGui::GetContentRegionAvail();
    // An area 1000 wide gives the panel 380; one of 700 is under twice that, and gives it 210.
    float panel = area.x > 2 * PANEL_WIDTH ? PANEL_WIDTH : area.x * 0.3f;
    if (v->loadProblem.empty()) {
        ImGui::BeginGroup();
        gridAndCurves(v, ImVec2(area.x - panel, area.y));
        ImGui::EndGroup();
        ImGui::SameLine();
    }
    // Width 0 takes what is left of the line: the panel's share beside the grid, or the full width
    // without it.
    ImGui::BeginChild("panel", ImVec2(0, area.y), true);
    editorDrawPanel(v);
    ImGui::EndChild();
    ImGui::End();
}
