// The editor's window: SDL2 with an OpenGL context, and Dear ImGui on it.
#pragma once
#include <SDL.h>

#include <string>

#include "editor.h"

struct EditorWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

// false, with SDL's reason in SDL_GetError, when no window opens.
bool editorOpenWindow(EditorWindow* w, const std::string& title, int width, int height);
void editorCloseWindow(EditorWindow* w);
// One frame of the editor, drawn and presented; without a view, an empty
// ImGui frame (the floor of the frame's cost).
void editorPresent(EditorWindow* w, EditorView* v);
