/*
 * Parses the text description of a song into sections, hits and an end row, and answers lookups on
 * the result. Each line is checked by itself in parseLine as it is read, while checkSong tests
 * what depends on the whole text once the last line is in. Parsing stops at the first error, which
 * leaves the song partly filled, so use it only after a true return.
 */
#include "structure.h"

#include <cstdlib>
#include <sstream>

#include "support/file_read.h"
#include "timing.h"

// Indexed by the MUSIC_HIT_ values, so the order must match that enum.
const char* const musicHitNames[MUSIC_HIT_KINDS] = {"drop", "crash", "fill", "stop", "end"};

static int hitKind(const std::string& name)
{
    for (int k = 0; k < MUSIC_HIT_KINDS; k++)
        if (name == musicHitNames[k])
            return k;
    return -1;
}

// A place in the file being parsed, for messages: "SOURCE:LINE: ".
struct Place {
    // A reference, so a Place must not outlive the string it was made from.
    const std::string& source;
    int line;
};

// Returns false in every case, so that callers can report and leave in one statement.
static bool fail(std::string* error, const Place& at, const std::string& message)
{
    *error = at.source + ":" + std::to_string(at.line) + ": " + message;
    return false;
}

// The last pattern that lies within the file.
static const int lastFilePattern = (MUSIC_FILE_ROWS - 1) / MUSIC_PATTERN_ROWS;

// Reads one non-empty line (comments removed) into the song.
static bool parseLine(std::istringstream& words, const Place& line, SongStructure* song, std::string* error)
{
    std::string keyword, rest;
    words >> keyword;
    if (keyword == "section") {
        Section s;
        if (!(words >> s.name >> s.first >> s.last))
            return fail(error, line, "expected: section <name> <first pattern> <last pattern>");
        // Sections must follow each other without gaps or overlaps, starting at pattern 0: after
        // one that ends at 3, the next has to start at 4.
        int expected = song->sections.empty() ? 0 : song->sections.back().last + 1;
        if (s.first != expected)
            return fail(error, line, "section " + s.name + " must start at pattern " + std::to_string(expected));
        if (s.last < s.first)
            return fail(error, line, "section " + s.name + " ends before it starts");
        if (s.last > lastFilePattern)
            return fail(error, line,
                        "section " + s.name + " ends past the file's last pattern, " + std::to_string(lastFilePattern));
        song->sections.push_back(s);
    } else if (keyword == "hit") {
        std::string kind;
        Hit h;
        if (!(words >> kind >> h.pattern))
            return fail(error, line, "expected: hit <kind> <pattern>");
        h.kind = hitKind(kind);
        if (h.kind < 0)
            return fail(error, line, "unknown hit kind " + kind);
        song->hits.push_back(h);
    } else if (keyword == "end") {
        // A later "end" line replaces the value of an earlier one.
        if (!(words >> song->endRow))
            return fail(error, line, "expected: end <row>");
    } else {
        return fail(error, line, "unknown keyword " + keyword);
    }
    // Shared by all three keywords: a leftover word after the expected fields is an error.
    if (words >> rest)
        return fail(error, line, "unexpected " + rest);
    return true;
}

static bool checkSong(const SongStructure& song, const Place& lines, std::string* error)
{
    if (song.sections.empty())
        return fail(error, lines, "no sections");
    int lastPattern = song.sections.back().last;
    if (song.endRow <= 0)
        return fail(error, lines, "the end row must be given, and above 0");
    if (song.endRow > MUSIC_FILE_ROWS)
        return fail(error, lines, "the end row is past the end of the file");
    // The end row is exclusive, hence the minus 1. With 64-row patterns and a last pattern of 3,
    // rows 193 to 256 are accepted.
    if ((song.endRow - 1) / MUSIC_PATTERN_ROWS != lastPattern)
        return fail(error, lines, "the end row must fall in the last pattern, " + std::to_string(lastPattern));
    // Checked here and not in parseLine, because a hit may be listed before the section that
    // contains it.
    for (const Hit& h : song.hits)
        if (h.pattern < 0 || h.pattern > lastPattern)
            return fail(error, lines, std::string("hit ") + musicHitNames[h.kind] + " at pattern " + std::to_string(h.pattern) + " is outside the song");
    return true;
}

bool musicParseStructure(const std::string& text, const std::string& source, SongStructure* song,
                         std::string* error)
{
    *song = SongStructure();
    // 0 means that no end row has been given, which checkSong rejects.
    song->endRow = 0;
    std::istringstream input(text);
    std::string raw;
    int line = 0;
    while (std::getline(input, raw)) {
        line++;
        // Without a "#", find returns npos and substr keeps the whole line.
        std::string content = raw.substr(0, raw.find('#'));
        // The "\r" makes blank lines count as blank in files with Windows line endings too.
        if (content.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        std::istringstream words(content);
        if (!parseLine(words, Place{source, line}, song, error))
            return false;
    }
    return checkSong(*song, Place{source, line > 0 ? line : 1}, error);
}

bool musicReadStructure(const char* path, SongStructure* song, std::string* error)
{
    int32_t size = 0;
    QuobFileError fileError;
    char* text = quobTryLoadFile(path, 0, &size, &fileError);
    if (!text) {
        *error = fileError.message;
        return false;
    }
    // The string copies the loaded bytes by their size, so the buffer can be freed whether or not
    // parsing succeeds.
    bool parsed = musicParseStructure(std::string(text, (size_t)size), path, song, error);
    free(text);
    return parsed;
}

// The result points into song.sections and is valid only while that vector is unchanged. Patterns
// outside the sections give nullptr.
const Section* musicSectionAt(const SongStructure& song, int pattern)
{
    for (const Section& s : song.sections)
        if (pattern >= s.first && pattern <= s.last)
            return &s;
    return nullptr;
}

bool musicHasHit(const SongStructure& song, int kind, int pattern)
{
    for (const Hit& h : song.hits)
        if (h.kind == kind && h.pattern == pattern)
            return true;
    return false;
}
