#include "sync/text_load.h"

#include <algorithm>
#include <cstdint>

#include "support/file_read.h"
#include "sync/cues.h"
#include "sync/text.h"

static const SyncTextTrack* sync_text_track(const std::vector<SyncTextTrack>& tracks, const char* name)
{
    for (const SyncTextTrack& t : tracks)
        if (t.name == name)
            return &t;
    return nullptr;
}

// Single-character insertions, deletions and replacements from a to b.
static size_t sync_edit_distance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); j++)
        row[j] = j;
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

std::string sync_nearest_track_name(const SyncDevice* d, const std::string& name)
{
    std::vector<std::string> names;
    for (int i = 0; i < d->trackCount; i++)
        names.push_back(d->trackList[i]->name);
    return sync_nearest_name(names, name);
}

std::string sync_nearest_name(const std::vector<std::string>& names, const std::string& name)
{
    std::string nearest;
    size_t best = SIZE_MAX;
    for (const std::string& known : names) {
        size_t distance = sync_edit_distance(name, known);
        if (distance * 3 <= std::max(name.size(), known.size()) && distance < best) {
            best = distance;
            nearest = known;
        }
    }
    return nearest;
}

static std::string sync_unknown_track_note(const SyncDevice* d, const char* path, const SyncTextTrack& t)
{
    std::string note = std::string(path) + ":" + std::to_string(t.line) + ": track \"" + t.name +
                       "\" is read by nothing in the show";
    std::string nearest = sync_nearest_track_name(d, t.name);
    return nearest.empty() ? note : note + "; did you mean \"" + nearest + "\"?";
}

int sync_load_text(SyncDevice* d, const char* path, std::string* error, std::vector<std::string>* notes)
{
    std::string text;
    QuobFileError fileError;
    if (!quobTryLoadString(path, &text, &fileError)) {
        *error = fileError.message;
        return 1;
    }
    std::vector<SyncTextTrack> tracks;
    if (!sync_parse_cued_text(text, path, &tracks, error))
        return 1;
    for (int i = 0; i < d->trackCount; i++) {
        const SyncTextTrack* t = sync_text_track(tracks, d->trackList[i]->name);
        sync_set_keys(d->trackList[i], t ? t->keys.data() : nullptr, t ? (int)t->keys.size() : 0);
    }
    notes->clear();
    for (const SyncTextTrack& t : tracks)
        if (sync_find_track(d, t.name.c_str()) < 0)
            notes->push_back(sync_unknown_track_note(d, path, t));
    return 0;
}
