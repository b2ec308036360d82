/*
 * Names given by a text and names read are compared exactly, in both directions. A given name that
 * is not read gets a note of its own, with a suggestion if its edit distance to a read name is
 * small enough. Read names that are not given are gathered into a single line.
 */
#include "sync/track_notes.h"

#include <algorithm>
#include <cstdint>

// Single-character insertions, deletions and replacements from a to b.
static size_t sync_edit_distance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); j++)
        row[j] = j;
    // One row is overwritten in place, so diagonal keeps the previous row's value at j - 1. From
    // "ab" to "b" the row goes 0 1, then 1 1, then 2 1: distance 1.
    for (size_t i = 1; i <= a.size(); i++) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); j++) {
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string sync_nearest_name(const std::vector<std::string>& names, const std::string& name)
{
    std::string nearest;
    size_t best = SIZE_MAX;
    for (const std::string& known : names) {
        size_t distance = sync_edit_distance(name, known);
        // "camra" against "camera" passes, as 1 * 3 <= 6. The strict comparison with best keeps
        // the earlier name on a tie.
        if (distance * 3 <= std::max(name.size(), known.size()) && distance < best) {
            best = distance;
            nearest = known;
        }
    }
    return nearest;
}

static bool sync_has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

SyncTrackNotes sync_track_notes(const std::vector<SyncTextTrack>& tracks, const std::vector<std::string>& read,
                                const std::string& source)
{
    SyncTrackNotes notes;
    std::vector<std::string> given;
    for (const SyncTextTrack& t : tracks) {
        // Recorded before the skip, because the search for missing names below needs the read ones
        // too.
        given.push_back(t.name);
        if (sync_has(read, t.name))
            continue;
        std::string note = source + ":" + std::to_string(t.line) + ": track \"" + t.name +
                           "\" is read by nothing in the show";
        std::string nearest = sync_nearest_name(read, t.name);
        notes.unread.push_back(nearest.empty() ? note : note + "; did you mean \"" + nearest + "\"?");
    }
    std::string missing;
    for (const std::string& name : read)
        if (!sync_has(given, name))
            missing += (missing.empty() ? "" : ", ") + name;
    if (!missing.empty())
        notes.unwritten = "the show reads these tracks, which the text leaves out (they read 0): " + missing;
    return notes;
}
