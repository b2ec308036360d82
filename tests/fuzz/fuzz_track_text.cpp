// The text form of sync tracks: every text the parser accepts must print back
// to a text that parses to the same track files, and every track's file bytes
// must read back to the same keys. The binary reader of the dump command gets
// the raw input as well.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "sync/text.h"

static void checkRoundTrip(const std::vector<SyncTextTrack>& tracks)
{
    std::vector<SyncTextTrack> again;
    std::string error;
    FUZZ_CHECK(sync_parse_text(sync_format_text(tracks), "printed", &again, &error));
    FUZZ_CHECK(again.size() == tracks.size());
    for (size_t i = 0; i < tracks.size(); i++) {
        FUZZ_CHECK(again[i].name == tracks[i].name);
        FUZZ_CHECK(sync_track_bytes(again[i]) == sync_track_bytes(tracks[i]));
        SyncTextTrack read;
        FUZZ_CHECK(sync_parse_track_bytes(sync_track_bytes(tracks[i]), &read, &error));
        FUZZ_CHECK(sync_track_bytes(read) == sync_track_bytes(tracks[i]));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text((const char*)data, size);
    std::vector<SyncTextTrack> tracks;
    std::string error;
    if (sync_parse_text(text, "fuzz.txt", &tracks, &error))
        checkRoundTrip(tracks);
    else
        FUZZ_CHECK(error.rfind("fuzz.txt:", 0) == 0);
    SyncTextTrack fromBytes;
    sync_parse_track_bytes(text, &fromBytes, &error);
    return 0;
}
