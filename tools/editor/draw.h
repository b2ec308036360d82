// Drawing the editor with Dear ImGui: the status line, the music strip and
// the grid of tracks by rows, the curve view under it and the side panel with
// the cues, the notes and the keys.
#pragma once
#include "editor.h"

// One frame of the whole window, between ImGui::NewFrame and ImGui::Render.
void editorDraw(EditorView* v);
