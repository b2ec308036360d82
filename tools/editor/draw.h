// Drawing the editor with Dear ImGui: the status line, the music strip and
// the grid of tracks by rows, the curve view under it and the side panel with
// the cues, the notes and the keys.
#pragma once
#include <imgui.h>

#include "editor.h"

// One frame of the whole window, between ImGui::NewFrame and ImGui::Render.
void editorDraw(EditorView* v);
// The colour the frame is cleared to: the window's background, as ImGui
// would blend it over the screen. The window draws no background of its own:
// on a software renderer that one blend over the whole screen cost more than
// all the rest of the frame, for a picture a reader cannot tell from this.
ImVec4 editorBackdrop();
