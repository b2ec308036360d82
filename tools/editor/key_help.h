// The editor's keys, one line each: what the side panel lists and what
// --help prints. A new key gets its line here.
#pragma once
#include <cstddef>

struct EditorKeyHelp {
    const char* keys;
    const char* effect;
};

extern const EditorKeyHelp editorKeyHelp[];
extern const size_t editorKeyHelpCount;
