/*
 * Reads and writes sync tracks in two forms, lines of text and the bytes of a track file. Text is
 * cut into lines, and readLines splits each into words, decides its kind and hands it to addTrack
 * or addKey, stopping at the first wrong line. Bytes pass sync_file_problem before
 * sync_parse_track_bytes takes them apart. Both readers hold a track's rows to strictly increasing
 * order; the writers put out the keys as given. Inside the text reader an empty reason means
 * success.
 */
#include "sync/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>

// Indexed by interpolation number, so the order here must follow those numbers. Each name must
// also be known to interpolationFromName, or written text would not read back.
static const char* interpolationNames[] = {"hold", "lerp", "ease", "square"};

// Several spellings share a type, but only those in interpolationNames are written: "linear" read
// in comes out again as "lerp". An unknown name gives -1, which sync_parse_key tests for.
static int interpolationFromName(const std::string& name)
{
    static const struct {
        const char* name;
        int type;
    } names[] = {{"hold", SYNC_HOLD}, {"lerp", SYNC_LERP}, {"linear", SYNC_LERP}, {"ease", SYNC_EASE},
                 {"smooth", SYNC_EASE}, {"square", SYNC_SQUARE}, {"ramp", SYNC_SQUARE}};
    for (const auto& n : names)
        if (name == n.name)
            return n.type;
    return -1;
}

// Fills words and columns in step, one start column for each word. "  0:16 0.5 # up" gives "0:16"
// at 2, "0.5" at 7 and the comment at 11. The result is cleared first, so a caller can reuse one
// for many lines.
void sync_split_words(std::string_view line, SyncLineWords* read)
{
    read->words.clear();
    read->columns.clear();
    // Without a '#' this is npos, and the min below then takes the whole line. A '#' inside a word
    // ends that word too.
    read->comment = line.find('#');
    size_t end = std::min(line.size(), read->comment);
    // White space as isspace takes it in the C locale, here without a call a
    // byte: this loop reads every byte of a text.
    auto space = [&](size_t at) { return line[at] == ' ' || (line[at] >= '\t' && line[at] <= '\r'); };
    for (size_t at = 0; at < end;) {
        if (space(at)) {
            at++;
            continue;
        }
        size_t start = at;
        while (at < end && !space(at))
            at++;
        read->words.emplace_back(line.substr(start, at - start));
        read->columns.push_back(start);
    }
}

SyncLineWords sync_line_words(std::string_view line)
{
    SyncLineWords read;
    sync_split_words(line, &read);
    return read;
}

// The views point into text, which must outlive them unchanged. A newline ends a line and does not
// start another: "a\n" is one line, "a\n\nb" three.
std::vector<std::string_view> sync_text_lines(const std::string& text)
{
    std::vector<std::string_view> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = std::min(text.find('\n', at), text.size());
        lines.emplace_back(text.data() + at, end - at);
        at = end + 1;
    }
    return lines;
}

// Stands in an empty word for a missing one, so callers need no bounds checks. The splitter makes
// no empty words, so there empty means absent.
const std::string& sync_word(const std::vector<std::string>& words, size_t i)
{
    static const std::string none;
    return i < words.size() ? words[i] : none;
}

// *why must be empty on entry, since the result is whether it still is. *key is written to even
// when the line turns out wrong.
bool sync_parse_key(const std::vector<std::string>& words, TrackKey* key, std::string* why)
{
    const std::string &valueWord = sync_word(words, 1), &typeWord = sync_word(words, 2), &extra = sync_word(words, 3);
    char* end = nullptr;
    key->value = strtof(valueWord.c_str(), &end);
    key->interpolation = typeWord.empty() ? SYNC_HOLD : interpolationFromName(typeWord);
    if (!sync_parse_row(sync_word(words, 0), &key->row, why))
        return false;
    // strtof stops at the first character it can't use, so "0.5x" leaves *end at 'x'. A missing
    // value would read as 0 and needs its own test; "nan", "inf" and an overflowing "1e99" fail
    // the finite test.
    if (valueWord.empty() || *end || !std::isfinite(key->value))
        *why = "bad value \"" + valueWord + "\"";
    else if (key->interpolation < 0)
        *why = "unknown interpolation \"" + typeWord + "\"";
    else if (!extra.empty())
        *why = "unexpected \"" + extra + "\"";
    return why->empty();
}

std::string sync_name_problem(const std::string& name)
{
    // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
    auto allowed = [](char c) { return isalnum((unsigned char)c) || c == '.' || c == '_' || c == '-'; };
    if (!name.empty() && std::all_of(name.begin(), name.end(), allowed))
        return "";
    return "bad track name \"" + name + "\" (letters, digits, '.', '_' and '-' only)";
}

bool sync_parse_track_line(const std::vector<std::string>& words, std::string* name, std::string* why)
{
    *name = sync_word(words, 1);
    if (name->empty() || words.size() > 2)
        *why = "\"track\" takes one name";
    else
        *why = sync_name_problem(*name);
    return why->empty();
}

// Whatever is not known by its first word counts as a key, so a misspelt "trak" is later reported
// as a bad row.
int sync_line_kind(const std::vector<std::string>& words)
{
    std::string_view first = sync_word(words, 0);
    if (first.empty())
        return SYNC_LINE_NONE;
    if (first == "track")
        return SYNC_LINE_TRACK;
    return first == "pulse" || first == "words" ? SYNC_LINE_CUE : SYNC_LINE_KEY;
}

// A "track NAME" line: a new track, unless the line is wrong.
static std::string addTrack(const std::vector<std::string>& words, int number, std::vector<SyncTextTrack>* tracks,
                            std::map<std::string, int>* lineOfName)
{
    std::string name, why;
    if (!sync_parse_track_line(words, &name, &why))
        return why;
    // The map keeps the line of the first definition, for the message about a second one.
    auto known = lineOfName->find(name);
    if (known != lineOfName->end())
        return "track \"" + name + "\" is already defined on line " + std::to_string(known->second);
    (*lineOfName)[name] = number;
    tracks->push_back(SyncTextTrack{name, {}, number});
    return "";
}

// A key line: the next key of the last track, unless the line is wrong.
static std::string addKey(const std::vector<std::string>& words, std::vector<SyncTextTrack>* tracks)
{
    TrackKey key;
    std::string why;
    if (tracks->empty())
        return "a key before the first \"track\" line";
    if (!sync_parse_key(words, &key, &why))
        return why;
    std::vector<TrackKey>& keys = tracks->back().keys;
    // An equal row is refused as well as an earlier one. The message gives plain rows: 0:16 after
    // 1:00 reads "row 16 does not follow row 64".
    if (!keys.empty() && key.row <= keys.back().row)
        return "row " + std::to_string(key.row) + " does not follow row " + std::to_string(keys.back().row);
    keys.push_back(key);
    return "";
}

// The lines of a text as views or as strings of their own (a document's).
template <typename Lines>
static bool readLines(const Lines& lines, const std::string& source, bool cues, SyncTextRead* read,
                      std::string* error)
{
    std::map<std::string, int> lineOfName;
    SyncLineWords line;
    // One kind for each line; after an error the wrong line and those behind it stay
    // SYNC_LINE_NONE.
    read->kinds.assign(lines.size(), SYNC_LINE_NONE);
    for (size_t i = 0; i < lines.size(); i++) {
        sync_split_words(lines[i], &line);
        int kind = sync_line_kind(line.words), number = (int)i + 1;
        // Where cues are not taken, a "pulse" or "words" line goes to addKey, which refuses it as
        // a key.
        if (kind == SYNC_LINE_CUE && !cues)
            kind = SYNC_LINE_KEY;
        std::string why;
        if (kind == SYNC_LINE_TRACK)
            why = addTrack(line.words, number, &read->tracks, &lineOfName);
        else if (kind == SYNC_LINE_KEY)
            why = addKey(line.words, &read->tracks);
        else if (kind == SYNC_LINE_CUE)
            read->cues.push_back(SyncCueLine{number, line.words});
        if (!why.empty()) {
            *error = source + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        read->kinds[i] = (unsigned char)kind;
    }
    if (read->tracks.empty()) {
        *error = source + ":1: no \"track\" line";
        return false;
    }
    return true;
}

bool sync_read_lines(const std::vector<std::string_view>& lines, const std::string& source, bool cues,
                     SyncTextRead* read, std::string* error)
{
    return readLines(lines, source, cues, read, error);
}

bool sync_read_lines(const std::vector<std::string>& lines, const std::string& source, bool cues,
                     SyncTextRead* read, std::string* error)
{
    return readLines(lines, source, cues, read, error);
}

// Appends to *tracks only once the whole text has been read, so an error leaves the list as it
// was. Duplicate names are looked for within this text alone.
bool sync_parse_text(const std::string& text, const std::string& source, std::vector<SyncTextTrack>* tracks,
                     std::string* error)
{
    SyncTextRead read;
    if (!sync_read_lines(sync_text_lines(text), source, false, &read, error))
        return false;
    tracks->insert(tracks->end(), std::make_move_iterator(read.tracks.begin()),
                   std::make_move_iterator(read.tracks.end()));
    return true;
}

// The shortest decimal that reads back as the same float: 0.7, not 0.699999988.
std::string sync_format_value(float value)
{
    char text[32];
    // Nine digits are enough for any finite float. 0.7 is done at six, as %g drops trailing zeros;
    // a third needs eight, 0.33333334.
    for (int digits = 6; digits <= 9; digits++) {
        snprintf(text, sizeof text, "%.*g", digits, value);
        if (strtof(text, nullptr) == value)
            break;
    }
    return text;
}

const char* sync_interpolation_name(int interpolation)
{
    return interpolationNames[interpolation & 3];
}

// Writes what the text reader takes: a key at row 16 becomes "0:16", its value and its
// interpolation name, set apart by tabs. The interpolation is written even for hold, which a
// reader would assume.
std::string sync_format_text(const std::vector<SyncTextTrack>& tracks)
{
    std::string out;
    for (const SyncTextTrack& t : tracks) {
        out += "track " + t.name + "\n";
        for (const TrackKey& k : t.keys)
            out += "    " + sync_format_row(k.row) + "\t" + sync_format_value(k.value) + "\t" +
                   sync_interpolation_name(k.interpolation) + "\n";
        out += "\n";
    }
    return out;
}

// Shifting the unsigned value puts the low byte first on every machine, as getI32 expects.
static void putI32(std::string* out, int32_t v)
{
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; i++)
        out->push_back((char)(u >> (8 * i)));
}

// A key count, then 9 bytes a key: row, value, interpolation. Two keys make 22 bytes.
std::string sync_track_bytes(const SyncTextTrack& track)
{
    std::string out;
    putI32(&out, (int32_t)track.keys.size());
    for (const TrackKey& k : track.keys) {
        int32_t bits;
        // The float's bits are copied, not converted, so the value comes back exactly.
        memcpy(&bits, &k.value, 4);
        putI32(&out, k.row);
        putI32(&out, bits);
        out.push_back((char)(signed char)k.interpolation);
    }
    return out;
}

static int32_t getI32(const unsigned char* p)
{
    // Each byte is widened to unsigned before its shift; as an int, a top byte of 128 or more
    // would overflow at << 24.
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

// Returns why, filled in, at the first problem, or null when the bytes hold together.
const char* sync_file_problem(const unsigned char* bytes, long size, char* why, size_t whySize)
{
    if (size < 4) {
        snprintf(why, whySize, "%ld bytes, too short for a key count", size);
        return why;
    }
    long count = getI32(bytes);
    // Dividing first bounds the count, so 9 * count can't overflow where long has 32 bits. The
    // last test catches leftover bytes: 23 bytes pass the division with two keys, but two keys
    // need 22.
    if (count < 0 || count > (size - 4) / 9 || 4 + 9 * count != size) {
        snprintf(why, whySize, "key count %ld does not match the file's %ld bytes (4 + 9 per key)", count, size);
        return why;
    }
    for (long i = 0; i < count; i++) {
        const unsigned char* key = bytes + 4 + 9 * i;
        // Read as signed, a byte of 0xff is -1 and falls below SYNC_HOLD.
        int type = (signed char)key[8];
        if (type < SYNC_HOLD || type > SYNC_SQUARE) {
            snprintf(why, whySize, "key %ld has interpolation type %d (0 to 3 allowed)", i, type);
            return why;
        }
        if (i > 0 && getI32(key) <= getI32(key - 9)) {
            snprintf(why, whySize, "key %ld at row %d does not follow row %d", i, (int)getI32(key),
                     (int)getI32(key - 9));
            return why;
        }
    }
    return nullptr;
}

bool sync_parse_track_bytes(const std::string& bytes, SyncTextTrack* track, std::string* error)
{
    const unsigned char* p = (const unsigned char*)bytes.data();
    char why[160];
    // This check must come first: the loop below steps 9 bytes at a time with no bounds tests of
    // its own. On an error the track's keys are left untouched.
    if (sync_file_problem(p, (long)bytes.size(), why, sizeof why)) {
        *error = why;
        return false;
    }
    track->keys.clear();
    for (size_t at = 4; at < bytes.size(); at += 9) {
        int32_t bits = getI32(p + at + 4);
        TrackKey k;
        k.row = getI32(p + at);
        memcpy(&k.value, &bits, 4);
        k.interpolation = (signed char)p[at + 8];
        track->keys.push_back(k);
    }
    return true;
}
