// The overview beside the grid: the whole show from top to bottom, its
// sections, where the text sets keys and where cues write, the playhead and
// the rows on screen. A click or a drag there moves the view alone.
#include <algorithm>
#include <cmath>

#include "layout.h"
#include "sync/rows.h"

static const ImU32 BACK = IM_COL32(24, 25, 30, 255), BAND = IM_COL32(40, 42, 50, 255),
                   NAME = IM_COL32(250, 220, 90, 220), KEYS = IM_COL32(200, 205, 215, 200),
                   CUED = IM_COL32(255, 170, 60, 230), PLAYHEAD = IM_COL32(90, 160, 230, 255),
                   ON_SCREEN = IM_COL32(255, 255, 255, 150);

static float overviewY(const GridLayout& g, double row)
{
    // The row after the last lands exactly on the bottom edge. Taking row as a double keeps the
    // division fractional, and lets the playhead stand between rows.
    return g.overview.y + (float)(row / (EDITOR_LAST_ROW + 1)) * g.overviewSize.y;
}

static void drawSections(const EditorView& v, const GridLayout& g, ImDrawList* draw, float right)
{
    const std::vector<Section>& sections = v.music.song.sections;
    for (size_t i = 0; i < sections.size(); i++) {
        float top = overviewY(g, sections[i].first * QUOB_ROWS_PER_PATTERN);
        // last is included in the section, hence the + 1: patterns 4 to 7 reach down to the start
        // of pattern 8.
        float bottom = overviewY(g, (sections[i].last + 1) * QUOB_ROWS_PER_PATTERN);
        if (i % 2 == 0)
            draw->AddRectFilled(ImVec2(g.overview.x, top), ImVec2(right, bottom), BAND);
        draw->AddLine(ImVec2(g.overview.x, top), ImVec2(right, top), NAME);
        draw->AddText(ImVec2(g.overview.x + 12, top + 1), NAME, sections[i].name.c_str());
    }
}

// A tick a pattern: left, where cues write; right, the text's keys, longer
// for more.
static void drawMarks(EditorView* v, const GridLayout& g, ImDrawList* draw, float right)
{
    const std::vector<EditorPatternMarks>& marks = editorPatternMarks(v);
    // One pixel is left as a gap between ticks, but a tick never gets thinner than one pixel when
    // the patterns are many.
    float height = std::max(1.0f, g.overviewSize.y / marks.size() - 1);
    for (size_t p = 0; p < marks.size(); p++) {
        float y = overviewY(g, p * QUOB_ROWS_PER_PATTERN);
        if (marks[p].cued)
            draw->AddRectFilled(ImVec2(g.overview.x, y), ImVec2(g.overview.x + 8, y + height), CUED);
        if (marks[p].keys > 0) {
            // The length grows with the logarithm: 1 key gives 6 pixels, 2 give 11, 8 give 21, and
            // from 28 keys on it stays at 30.
            float length = std::min(30.0f, 6 + 5 * std::log2((float)marks[p].keys));
            draw->AddRectFilled(ImVec2(right - length, y), ImVec2(right, y + height), KEYS);
        }
    }
}

void editorDrawOverview(EditorView* v, const GridLayout& g, ImDrawList* draw)
{
    float right = g.overview.x + g.overviewSize.x;
    draw->AddRectFilled(g.overview, ImVec2(right, g.overview.y + g.overviewSize.y), BACK);
    drawSections(*v, g, draw, right);
    drawMarks(v, g, draw, right);
    draw->AddRect(ImVec2(g.overview.x, overviewY(g, g.firstRow)), ImVec2(right, overviewY(g, layoutEndRow(g)) + 1),
                  ON_SCREEN, 0, 0, 1.5f);
    bool playing = editorTransportPlaying(v->transport);
    // While the music plays the line follows the transport; otherwise it marks the cursor's row.
    float playhead = overviewY(g, playing ? editorTransportRow(v->transport) : v->row);
    draw->AddLine(ImVec2(g.overview.x, playhead), ImVec2(right, playhead), PLAYHEAD, 2);

    ImGui::SetCursorScreenPos(g.overview);
    // The button draws nothing and only catches the mouse. It stays active while held, even with
    // the pointer outside it.
    ImGui::InvisibleButton("overview", g.overviewSize);
    if (!ImGui::IsItemActive())
        return;
    float at = (ImGui::GetIO().MousePos.y - g.overview.y) / g.overviewSize.y;
    // A held drag can leave the overview at either end, so the row is clamped: halfway down gives
    // the middle row, above the top gives 0.
    int row = std::clamp((int)(at * (EDITOR_LAST_ROW + 1)), 0, (int)EDITOR_LAST_ROW);
    editorViewAt(v, row, g.rowCount);
    // True only in the frame the press begins, so a drag moves the view in each frame but reports
    // it once.
    if (ImGui::IsItemActivated())
        editorSayView(v, row);
}
