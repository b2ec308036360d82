// The editor's frame at a size, for editor_bench: the median time to build
// and draw it against its floor, an empty ImGui frame of the same size; and
// what the grid draws for each cell on screen and the music strip for each
// row: the quads of its letters, the quads of its lines and its solid
// shapes (backgrounds, bars, dots), with the pixels each covers.
#pragma once
#include <vector>

#include "window.h"

// Wall milliseconds of each frame of the view (an empty ImGui frame without
// one), drawn and finished, after three frames that make the font's texture
// and the buffers; the view shows a new screen of rows each frame.
std::vector<double> frameTimes(EditorWindow* w, EditorView* v, int frames);

// In a window of its own (the offscreen driver) of that size; 1 when none
// opens.
int benchEditorFrame(EditorView* v, int width, int height, int frames);
