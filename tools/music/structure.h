// The song's structure: named sections over pattern ranges, the notable hits,
// and the row where the show ends. Read from the text file beside the sources
// (its own comments describe the format); the sequencer follows it.
#pragma once
#include <string>
#include <vector>

enum {
    MUSIC_HIT_DROP,   // impact, crash and the full band on the first row
    MUSIC_HIT_CRASH,  // a crash on the first row
    MUSIC_HIT_FILL,   // a drum fill over the second half
    MUSIC_HIT_STOP,   // everything cut at the last beat
    MUSIC_HIT_END,    // the final hit, left to ring out
    MUSIC_HIT_KINDS
};

enum {
    MUSIC_FILL_ROW = 32,  // where a fill starts within its pattern
    MUSIC_STOP_ROW = 48,  // where a stop's silence starts within its pattern
};

struct Section {
    std::string name;
    int first, last;  // patterns, inclusive
};

struct Hit {
    int kind;
    int pattern;
};

struct SongStructure {
    std::vector<Section> sections;
    std::vector<Hit> hits;
    int endRow;
};

extern const char* const musicHitNames[MUSIC_HIT_KINDS];

// Parses and checks the text read from source (a file name, for the
// messages); on failure returns false with "SOURCE:LINE: what is wrong".
bool musicParseStructure(const std::string& text, const std::string& source, SongStructure* song,
                         std::string* error);
// The same on a file; a file that cannot be read is named with the reason.
bool musicReadStructure(const char* path, SongStructure* song, std::string* error);

const Section* musicSectionAt(const SongStructure& song, int pattern);
bool musicHasHit(const SongStructure& song, int kind, int pattern);
