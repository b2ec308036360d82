// The text form of sync tracks: every text the parser accepts must print back
// to a text that parses to the same track files, and every track's file bytes
// must read back to the same keys. The same holds for the tracks that cues
// expand to, whose names must also be fit for file names; a text without cues
// expands to what the plain parser reads. The binary reader of the dump
// command gets the raw input as well.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "sync/cues.h"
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
    std::vector<SyncTextTrack> plain, cued;
    std::string error;
    bool plainRead = sync_parse_text(text, "fuzz.txt", &plain, &error);
    if (plainRead)
        checkRoundTrip(plain);
    else
        FUZZ_CHECK(error.rfind("fuzz.txt:", 0) == 0);
    if (sync_parse_cued_text(text, "fuzz.txt", &cued, &error)) {
        for (const SyncTextTrack& t : cued)
            FUZZ_CHECK(sync_name_problem(t.name).empty());
        checkRoundTrip(cued);
        if (plainRead)
            FUZZ_CHECK(sync_format_text(cued) == sync_format_text(plain));
    } else {
        FUZZ_CHECK(!plainRead && error.rfind("fuzz.txt:", 0) == 0);
    }
    SyncTextTrack fromBytes;
    sync_parse_track_bytes(text, &fromBytes, &error);
    return 0;
}
