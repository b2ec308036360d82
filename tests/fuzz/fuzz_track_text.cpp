// The text form of sync tracks: every text the parser accepts must print back
// to a text that parses to the same track files, and every track's file bytes
// must read back to the same keys. The binary reader of the dump command gets
// the raw input as well.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "track_text.h"

static void checkRoundTrip(const std::vector<TextTrack>& tracks)
{
    std::vector<TextTrack> again;
    std::string error;
    FUZZ_CHECK(trackTextParse(trackTextFormat(tracks), "printed", &again, &error));
    FUZZ_CHECK(again.size() == tracks.size());
    for (size_t i = 0; i < tracks.size(); i++) {
        FUZZ_CHECK(again[i].name == tracks[i].name);
        FUZZ_CHECK(trackFileBytes(again[i]) == trackFileBytes(tracks[i]));
        TextTrack read;
        FUZZ_CHECK(trackFileRead(trackFileBytes(tracks[i]), &read, &error));
        FUZZ_CHECK(trackFileBytes(read) == trackFileBytes(tracks[i]));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text((const char*)data, size);
    std::vector<TextTrack> tracks;
    std::string error;
    if (trackTextParse(text, "fuzz.txt", &tracks, &error))
        checkRoundTrip(tracks);
    else
        FUZZ_CHECK(error.rfind("fuzz.txt:", 0) == 0);
    TextTrack fromBytes;
    trackFileRead(text, &fromBytes, &error);
    return 0;
}
