/*
 * Builds the editor's column list from two lists of track names, then picks the indices to show
 * for a given set of folded groups. The second step looks only at neighbouring columns, so it
 * depends on the order the first one made.
 */
#include "columns.h"

#include <algorithm>

static std::string groupOf(const std::string& name)
{
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::vector<EditorColumn> editorColumns(const std::vector<std::string>& showTracks,
                                        const std::vector<std::string>& textTracks)
{
    std::vector<EditorColumn> columns;
    for (const std::string& name : showTracks)
        columns.push_back(EditorColumn{name, groupOf(name), true});
    // A track in both lists is already present as a read column, so it is skipped here.
    for (const std::string& name : textTracks)
        if (std::find(showTracks.begin(), showTracks.end(), name) == showTracks.end())
            columns.push_back(EditorColumn{name, groupOf(name), false});
    return columns;
}

std::vector<int> editorVisibleColumns(const std::vector<EditorColumn>& columns, const std::set<std::string>& folded)
{
    std::vector<int> visible;
    for (int i = 0; i < (int)columns.size(); i++) {
        bool folds = folded.count(columns[i].group) > 0;
        // With cam.rot, cam.pos, glow.a and cam folded, index 0 stays, 1 is hidden and 2 stays.
        bool first = i == 0 || columns[i - 1].group != columns[i].group;
        if (!folds || first)
            visible.push_back(i);
    }
    return visible;
}
