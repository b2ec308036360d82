#include "editor_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <GL/gl.h>
#include <imgui.h>

#include "bench_clock.h"
#include "layout.h"

static double medianMs(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::vector<double> frameTimes(EditorWindow* w, EditorView* v, int frames)
{
    for (int i = 0; i < 3; i++)
        editorPresent(w, v);
    std::vector<double> times;
    for (int i = 0; i < frames; i++) {
        if (v)
            editorMoveTo(v, 1000 + (i * 7) % 4000, v->column, false);
        BenchClock start = benchNow();
        editorPresent(w, v);
        glFinish();
        times.push_back(benchSince(start).wallMs);
    }
    return times;
}

// What a stretch of a draw list draws: its triangles by kind, and pixels.
struct DrawCounts {
    double glyphQuads = 0, glyphPixels = 0;  // letters
    double lineQuads = 0, linePixels = 0;    // thin lines, drawn from the font's baked lines
    double solids = 0, solidPixels = 0;      // triangles of one colour: backgrounds, bars, dots, edges
};

static double triangleArea(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c)
{
    return fabs((b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) - (c.pos.x - a.pos.x) * (b.pos.y - a.pos.y)) / 2;
}

// Triangles that take the font's white pixel are solid; the others show a
// part of the font's texture: long and at most 3 pixels thin, a line; else
// a letter (two triangles a quad).
static DrawCounts countDrawn(const ImDrawList* draw, int firstIndex, int endIndex)
{
    ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    DrawCounts n;
    for (int i = firstIndex; i + 2 < endIndex; i += 3) {
        const ImDrawVert* t[3];
        bool solid = true;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int k = 0; k < 3; k++) {
            t[k] = &draw->VtxBuffer[draw->IdxBuffer[i + k]];
            solid = solid && t[k]->uv.x == white.x && t[k]->uv.y == white.y;
            x0 = std::min(x0, t[k]->pos.x), x1 = std::max(x1, t[k]->pos.x);
            y0 = std::min(y0, t[k]->pos.y), y1 = std::max(y1, t[k]->pos.y);
        }
        double area = triangleArea(*t[0], *t[1], *t[2]);
        if (solid)
            n.solids += 1, n.solidPixels += area;
        else if (std::min(x1 - x0, y1 - y0) <= 3 && std::max(x1 - x0, y1 - y0) > 20)
            n.lineQuads += 0.5, n.linePixels += area;
        else
            n.glyphQuads += 0.5, n.glyphPixels += area;
    }
    return n;
}

static void printCounts(const char* what, const DrawCounts& n, double per)
{
    printf("  %-22s %5.2f letter quads (%4.0f px), %5.2f line quads (%4.0f px), %5.2f solid triangles (%4.0f px)\n",
           what, n.glyphQuads / per, n.glyphPixels / per, n.lineQuads / per, n.linePixels / per, n.solids / per,
           n.solidPixels / per);
}

static void addCounts(DrawCounts* sum, const DrawCounts& n)
{
    sum->glyphQuads += n.glyphQuads, sum->glyphPixels += n.glyphPixels;
    sum->lineQuads += n.lineQuads, sum->linePixels += n.linePixels;
    sum->solids += n.solids, sum->solidPixels += n.solidPixels;
}

// The strip and the grid drawn alone, over the window but the side panel and
// the curve view (about as the frame lays them out), on screens of rows
// spread over the whole show.
static void countGrid(EditorView* v, int width, int height)
{
    enum { SCREENS = 20 };
    DrawCounts rows, cells;
    GridLayout g;
    for (int screen = 0; screen < SCREENS; screen++) {
        editorMoveTo(v, screen * EDITOR_LAST_ROW / SCREENS, v->column, false);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2((float)width, (float)height));
        ImGui::Begin("counts", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        g = editorLayout(v, ImVec2(8, 30), ImVec2((float)width - 400, (float)height - 210));
        ImDrawList* draw = ImGui::GetWindowDrawList();
        int start = draw->IdxBuffer.Size;
        editorDrawStrip(*v, g, draw);
        int strip = draw->IdxBuffer.Size;
        editorDrawGrid(*v, g, draw);
        addCounts(&rows, countDrawn(draw, start, strip));
        addCounts(&cells, countDrawn(draw, strip, draw->IdxBuffer.Size));
        ImGui::End();
        ImGui::EndFrame();
    }
    printf("what is drawn (%d columns by %d rows on screen, %d screens over the show):\n", (int)g.columns.size(),
           g.rowCount, (int)SCREENS);
    printCounts("the grid, a cell", cells, (double)g.columns.size() * g.rowCount * SCREENS);
    printCounts("the music strip, a row", rows, (double)g.rowCount * SCREENS);
}

int benchEditorFrame(EditorView* v, int width, int height, int frames)
{
    EditorWindow w;
    if (!editorOpenWindow(&w, "editor_bench", width, height))
        return fprintf(stderr, "editor_bench: no window: %s\n", SDL_GetError()), 1;
    std::vector<double> editor = frameTimes(&w, v, frames), empty = frameTimes(&w, nullptr, frames);
    printf("editor frame at %dx%d %7.2f ms median over %d frames; floor (an empty ImGui frame) %.2f ms, ratio %.1f\n",
           width, height, medianMs(editor), frames, medianMs(empty), medianMs(editor) / medianMs(empty));
    countGrid(v, width, height);
    editorCloseWindow(&w);
    return 0;
}
