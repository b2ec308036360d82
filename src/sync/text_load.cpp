#include "sync/text_load.h"

#include "support/file_read.h"
#include "sync/cues.h"
#include "sync/text.h"
#include "sync/track_notes.h"

static const SyncTextTrack* sync_text_track(const std::vector<SyncTextTrack>& tracks, const char* name)
{
    for (const SyncTextTrack& t : tracks)
        if (t.name == name)
            return &t;
    return nullptr;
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
    std::vector<std::string> read;
    for (int i = 0; i < d->trackCount; i++)
        read.push_back(d->trackList[i]->name);
    *notes = sync_track_notes(tracks, read, path).unread;
    return 0;
}
