// The song-structure parser, and the sequencer that plays every structure the
// parser accepts.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "sequence.h"
#include "structure.h"
#include "timing.h"

// Parses the input as a song: a refusal must give an error starting with the file name, while an
// accepted song goes through section and hit lookups, then the sequencer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SongStructure song;
    std::string error;
    if (!musicParseStructure(std::string((const char*)data, size), "fuzz.txt", &song, &error)) {
        FUZZ_CHECK(error.rfind("fuzz.txt:", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(song.endRow > 0 && song.endRow <= MUSIC_FILE_ROWS);
    // Runs one pattern past each end: with a last pattern of 7, -1 and 8 must find no section.
    for (int pattern = -1; pattern <= song.sections.back().last + 1; pattern++) {
        const Section* s = musicSectionAt(song, pattern);
        FUZZ_CHECK((s != nullptr) == (pattern >= 0 && pattern <= song.sections.back().last));
        for (int kind = 0; kind < MUSIC_HIT_KINDS; kind++)
            musicHasHit(song, kind, pattern);
    }
    std::vector<NoteEvent> events;
    musicSequence(song, &events, &error);
    return 0;
}
