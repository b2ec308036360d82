// The editor's keys, as trackers have them (the list is in the side panel
// and the README).
#pragma once
#include <SDL.h>

#include "editor.h"

// Acts on a key pressed over the grid.
void editorKey(EditorView* v, const SDL_Keysym& key);
