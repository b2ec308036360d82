#include "structure.h"

#include <fstream>
#include <sstream>

#include "timing.h"

const char* const musicHitNames[MUSIC_HIT_KINDS] = {"drop", "crash", "fill", "stop", "end"};

static int hitKind(const std::string& name)
{
    for (int k = 0; k < MUSIC_HIT_KINDS; k++)
        if (name == musicHitNames[k])
            return k;
    return -1;
}

static bool fail(std::string* error, int line, const std::string& message)
{
    *error = "structure line " + std::to_string(line) + ": " + message;
    return false;
}

// Reads one non-empty line (comments removed) into the song.
static bool parseLine(std::istringstream& words, int line, SongStructure* song, std::string* error)
{
    std::string keyword, rest;
    words >> keyword;
    if (keyword == "section") {
        Section s;
        if (!(words >> s.name >> s.first >> s.last))
            return fail(error, line, "expected: section <name> <first pattern> <last pattern>");
        int expected = song->sections.empty() ? 0 : song->sections.back().last + 1;
        if (s.first != expected)
            return fail(error, line, "section " + s.name + " must start at pattern " + std::to_string(expected));
        if (s.last < s.first)
            return fail(error, line, "section " + s.name + " ends before it starts");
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
        if (!(words >> song->endRow))
            return fail(error, line, "expected: end <row>");
    } else {
        return fail(error, line, "unknown keyword " + keyword);
    }
    if (words >> rest)
        return fail(error, line, "unexpected " + rest);
    return true;
}

static bool checkSong(const SongStructure& song, int lines, std::string* error)
{
    if (song.sections.empty())
        return fail(error, lines, "no sections");
    int lastPattern = song.sections.back().last;
    int endPattern = (song.endRow - 1) / MUSIC_PATTERN_ROWS;
    if (song.endRow <= 0 || endPattern != lastPattern)
        return fail(error, lines, "the end row must fall in the last pattern, " + std::to_string(lastPattern));
    if (song.endRow > MUSIC_FILE_ROWS)
        return fail(error, lines, "the end row is past the end of the file");
    for (const Hit& h : song.hits)
        if (h.pattern < 0 || h.pattern > lastPattern)
            return fail(error, lines, std::string("hit ") + musicHitNames[h.kind] + " at pattern " + std::to_string(h.pattern) + " is outside the song");
    return true;
}

bool musicParseStructure(const std::string& text, SongStructure* song, std::string* error)
{
    *song = SongStructure();
    song->endRow = 0;
    std::istringstream input(text);
    std::string raw;
    int line = 0;
    while (std::getline(input, raw)) {
        line++;
        std::string content = raw.substr(0, raw.find('#'));
        if (content.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        std::istringstream words(content);
        if (!parseLine(words, line, song, error))
            return false;
    }
    return checkSong(*song, line, error);
}

bool musicReadStructure(const char* path, SongStructure* song, std::string* error)
{
    std::ifstream file(path);
    if (!file) {
        *error = std::string("cannot read ") + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return musicParseStructure(text.str(), song, error);
}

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
