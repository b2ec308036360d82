/*
 * Loading joins names and keys by position. The device's track names are listed first, the text is
 * parsed into one key list for each name, and the lists are then set on the tracks by the same
 * index. Only that last step writes to the device, and a failed read returns before it.
 */
#include "sync/text_load.h"

#include "support/file_read.h"
#include "sync/cues.h"
#include "sync/text.h"
#include "sync/track_notes.h"

static SyncTextTrack* sync_text_track(std::vector<SyncTextTrack>& tracks, const std::string& name)
{
    // The pointer returned points into tracks, so it holds only while that vector is not resized.
    for (SyncTextTrack& t : tracks)
        if (t.name == name)
            return &t;
    return nullptr;
}

int sync_read_text(const char* path, const std::vector<std::string>& names, SyncTextLoad* load, std::string* error)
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
    load->notes = sync_track_notes(tracks, names, path).unread;
    // Starts every name with an empty list, which also drops what a reused load held; a name not
    // found keeps it and passes zero keys on.
    load->keys.assign(names.size(), {});
    for (size_t i = 0; i < names.size(); i++)
        if (SyncTextTrack* t = sync_text_track(tracks, names[i]))
            load->keys[i] = std::move(t->keys);
    return 0;
}

std::vector<std::string> sync_track_names(const SyncDevice* d)
{
    std::vector<std::string> names;
    for (int i = 0; i < d->trackCount; i++)
        names.push_back(d->trackList[i]->name);
    return names;
}

void sync_apply_text(SyncDevice* d, const SyncTextLoad& load)
{
    for (int i = 0; i < d->trackCount && i < (int)load.keys.size(); i++)
        sync_set_keys(d->trackList[i], load.keys[i].data(), (int)load.keys[i].size());
}

int sync_load_text(SyncDevice* d, const char* path, std::string* error, std::vector<std::string>* notes)
{
    SyncTextLoad load;
    if (sync_read_text(path, sync_track_names(d), &load, error))
        return 1;
    sync_apply_text(d, load);
    *notes = load.notes;
    return 0;
}
