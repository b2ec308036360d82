// The editor's columns: every track the show reads, in the show's order, then
// the tracks of the text that the show does not read; grouped by the part of
// the name before its first '.' (cam., tgt., glow., deform., ...), and the
// groups folded or open.
#pragma once
#include <set>
#include <string>
#include <vector>

struct EditorColumn {
    std::string name;
    std::string group;  // "cam" for "cam.rot"; the whole name when it has no '.'
    bool read;          // the show reads it
};

// The show's tracks in order, then the text's own in the text's order.
std::vector<EditorColumn> editorColumns(const std::vector<std::string>& showTracks,
                                        const std::vector<std::string>& textTracks);
// The columns shown: those of open groups, and the first of each folded
// group as its stand-in. Indices into columns.
std::vector<int> editorVisibleColumns(const std::vector<EditorColumn>& columns, const std::set<std::string>& folded);
