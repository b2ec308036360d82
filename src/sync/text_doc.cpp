#include "sync/text_doc.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "sync/cues.h"

static const size_t npos = std::string::npos;

// ---------------------------------------------------------------- lines

static void splitLines(const std::string& text, std::vector<std::string>* lines, bool* finalNewline)
{
    lines->clear();
    for (size_t at = 0; at < text.size();) {
        size_t end = std::min(text.find('\n', at), text.size());
        lines->push_back(text.substr(at, end - at));
        at = end + 1;
    }
    *finalNewline = !text.empty() && text.back() == '\n';
}

std::string sync_doc_text(const SyncDocument& doc)
{
    std::string text;
    for (size_t i = 0; i < doc.lines.size(); i++)
        text += (i ? "\n" : "") + doc.lines[i];
    return doc.finalNewline ? text + "\n" : text;
}

// A line of a text written with CRLF ends in '\r', kept apart from what the
// line says so that a rewritten line keeps its end.
static std::string lineEnd(const std::string& line)
{
    return !line.empty() && line.back() == '\r' ? "\r" : "";
}

static std::string lineBody(const std::string& line)
{
    return line.substr(0, line.size() - lineEnd(line).size());
}

// New lines are inserted with the ends of the text's first line. At the end
// of a text without a final line feed the line that was last gets its end,
// and the new last line goes without one, as the text did.
static void insertLines(SyncDocument* doc, size_t at, std::vector<std::string> added)
{
    std::string end = doc->lines.empty() ? "" : lineEnd(doc->lines[0]);
    for (std::string& line : added)
        line += end;
    if (at == doc->lines.size() && !doc->finalNewline && at > 0) {
        if (lineEnd(doc->lines[at - 1]).empty())
            doc->lines[at - 1] += end;
        added.back() = lineBody(added.back());
    }
    doc->lines.insert(doc->lines.begin() + at, added.begin(), added.end());
}

static void removeLine(SyncDocument* doc, size_t at)
{
    doc->lines.erase(doc->lines.begin() + at);
    if (at == doc->lines.size() && !doc->finalNewline && at > 0)
        doc->lines[at - 1] = lineBody(doc->lines[at - 1]);
}

// ---------------------------------------------------------------- reading

// A cue's text: from its first word to the end of its last, without the
// comment.
static std::string cueText(const std::string& line, const SyncLineWords& read)
{
    size_t end = read.columns.back() + read.words.back().size();
    return line.substr(read.columns[0], end - read.columns[0]);
}

void sync_doc_reread(SyncDocument* doc)
{
    doc->tracks.clear();
    doc->cues.clear();
    for (int i = 0; i < (int)doc->lines.size(); i++) {
        SyncLineWords read = sync_line_words(doc->lines[i]);
        SyncCueReach reach;
        std::string name, why;
        TrackKey key;
        if (read.words.empty())
            continue;
        if (sync_cue_reach(read.words, &reach))
            doc->cues.push_back(SyncDocCue{i, cueText(doc->lines[i], read), reach.track, reach.from, reach.to});
        else if (read.words[0] == "track" && sync_parse_track_line(read.words, &name, &why))
            doc->tracks.push_back(SyncDocTrack{name, i, {}});
        else if (!doc->tracks.empty() && sync_parse_key(read.words, &key, &why))
            doc->tracks.back().keys.push_back(SyncDocKey{key, i});
    }
}

bool sync_doc_parse(const std::string& text, const std::string& source, SyncDocument* doc, std::string* error)
{
    std::vector<SyncTextTrack> tracks;
    if (!sync_parse_cued_text(text, source, &tracks, error))
        return false;
    SyncDocument read;
    read.source = source;
    splitLines(text, &read.lines, &read.finalNewline);
    sync_doc_reread(&read);
    *doc = std::move(read);
    return true;
}

bool sync_doc_expand(const SyncDocument& doc, std::vector<SyncTextTrack>* tracks, std::string* error)
{
    return sync_parse_cued_text(sync_doc_text(doc), doc.source, tracks, error);
}

int sync_doc_find_track(const SyncDocument& doc, const std::string& name)
{
    for (size_t i = 0; i < doc.tracks.size(); i++)
        if (doc.tracks[i].name == name)
            return (int)i;
    return -1;
}

int sync_doc_find_key(const SyncDocument& doc, int track, int row)
{
    const std::vector<SyncDocKey>& keys = doc.tracks[track].keys;
    for (size_t i = 0; i < keys.size(); i++)
        if (keys[i].key.row == row)
            return (int)i;
    return -1;
}

int sync_doc_cue_at(const SyncDocument& doc, const std::string& track, int row)
{
    for (int i = (int)doc.cues.size() - 1; i >= 0; i--)
        if (doc.cues[i].track == track && doc.cues[i].from <= row && row < doc.cues[i].to)
            return i;
    return -1;
}

// ---------------------------------------------------------------- key lines

// Where a line starts a word after the one before it: the column, and the
// white space written before it.
struct KeyField {
    size_t column;
    std::string gap;

    bool operator<(const KeyField& other) const
    {
        return column < other.column || (column == other.column && gap < other.gap);
    }
};

// How a key line is laid out: what stands before the row, where the value
// and the interpolation start, and whether rows are written "P:RR".
struct KeyLayout {
    std::string indent;
    KeyField value, interpolation;
    bool patternRows;
};

// A word's field; a gap with tabs is known by the gap alone, as tabs align
// by themselves whatever the column.
static KeyField fieldOf(const std::string& line, const SyncLineWords& read, size_t word, size_t at)
{
    size_t end = read.columns[word - 1] + read.words[word - 1].size();
    std::string gap = line.substr(end, at - end);
    return gap.find('\t') != npos ? KeyField{0, gap} : KeyField{at, ""};
}

// The layout of a key line; hasInterpolation tells whether it writes one.
static KeyLayout layoutOf(const std::string& line, bool* hasInterpolation)
{
    SyncLineWords read = sync_line_words(line);
    KeyLayout layout = {line.substr(0, read.columns[0]), fieldOf(line, read, 1, read.columns[1]), {0, ""},
                        read.words[0].find(':') != npos};
    *hasInterpolation = read.words.size() > 2;
    if (*hasInterpolation)
        layout.interpolation = fieldOf(line, read, 2, read.columns[2]);
    return layout;
}

// The choreography's own layout, for a text without any key to follow.
static const KeyLayout& defaultLayout()
{
    static bool hasInterpolation;
    static const KeyLayout layout = layoutOf("    0:00   0    hold", &hasInterpolation);
    return layout;
}

// The value most of values take (the first of them on a tie), fallback when
// there is none.
template <typename T>
static T mostCommon(const std::vector<T>& values, const T& fallback)
{
    std::map<T, int> counts;
    T best = fallback;
    int bestCount = 0;
    for (const T& v : values)
        if (++counts[v] > bestCount) {
            best = v;
            bestCount = counts[v];
        }
    return best;
}

// The layout of the block's keys, field by field as most of its lines write
// it (a key whose value is too wide for its column moves the words after it,
// not the block's columns); that of the whole text for a block without keys.
// Where no key writes an interpolation, one goes a space after the value.
static KeyLayout blockLayout(const SyncDocument& doc, int track)
{
    std::vector<std::string> indents;
    std::vector<KeyField> values, interpolations;
    std::vector<bool> patternRows;
    std::vector<int> lines;
    for (const SyncDocTrack& t : doc.tracks)
        if (&t == &doc.tracks[track] || doc.tracks[track].keys.empty())
            for (const SyncDocKey& k : t.keys)
                lines.push_back(k.line);
    for (int line : lines) {
        bool hasInterpolation;
        KeyLayout layout = layoutOf(lineBody(doc.lines[line]), &hasInterpolation);
        indents.push_back(layout.indent);
        values.push_back(layout.value);
        if (hasInterpolation)
            interpolations.push_back(layout.interpolation);
        patternRows.push_back(layout.patternRows);
    }
    if (lines.empty())
        return defaultLayout();
    return KeyLayout{mostCommon(indents, {}), mostCommon(values, {}), mostCommon(interpolations, KeyField{0, ""}),
                     mostCommon(patternRows, false)};
}

// Puts a word at its field's column, at least minimum spaces after the text
// before it, or after the field's gap of tabs.
static void putWord(std::string* out, const KeyField& field, const std::string& word, size_t minimum)
{
    if (!field.gap.empty())
        *out += field.gap;
    else
        out->append(std::max(minimum, field.column > out->size() ? field.column - out->size() : 0), ' ');
    *out += word;
}

// Keeps a line's comment at the column it had, two spaces at least after the
// words.
static void putComment(std::string* out, const std::string& line, const SyncLineWords& read)
{
    if (read.comment == npos)
        return;
    putWord(out, fieldOf(line, read, read.words.size(), read.comment), line.substr(read.comment), 2);
}

static std::string keyText(const KeyLayout& layout, const std::string& row, const std::string& value,
                           const std::string& interpolation)
{
    std::string out = layout.indent + row;
    putWord(&out, layout.value, value, 1);
    if (!interpolation.empty())
        putWord(&out, layout.interpolation, interpolation, 1);
    return out;
}

static std::string rowWord(int row, bool patternRows)
{
    return patternRows ? sync_format_row(row) : std::to_string(row);
}

static std::string newKeyText(const KeyLayout& layout, const TrackKey& key)
{
    return keyText(layout, rowWord(key.row, layout.patternRows), sync_format_value(key.value),
                   sync_interpolation_name(key.interpolation));
}

static bool sameValue(float a, float b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

// A key's line rewritten for the key it holds now, in the block's layout: a
// word that still means the same stays as written, the others are written
// anew; the comment stays where it was.
static std::string rewriteKey(const std::string& line, const TrackKey& was, const TrackKey& key,
                              const KeyLayout& layout)
{
    SyncLineWords read = sync_line_words(line);
    std::string row = key.row == was.row ? read.words[0] : rowWord(key.row, layout.patternRows);
    std::string value = sameValue(key.value, was.value) ? read.words[1] : sync_format_value(key.value);
    std::string interpolation = key.interpolation == was.interpolation ? sync_word(read.words, 2)
                                                                       : sync_interpolation_name(key.interpolation);
    std::string out = keyText(layout, row, value, interpolation);
    putComment(&out, line, read);
    return out;
}

// Where a new key at row goes: after the key before it, else before the
// block's first key, else right after the "track" line.
static size_t newKeyLine(const SyncDocTrack& t, int row)
{
    size_t at = t.keys.empty() ? t.line + 1 : t.keys[0].line;
    for (const SyncDocKey& k : t.keys)
        if (k.key.row < row)
            at = k.line + 1;
    return at;
}

// ---------------------------------------------------------------- edits

static void rewriteKeyLine(SyncDocument* doc, int track, const SyncDocKey& was, const TrackKey& key)
{
    std::string& line = doc->lines[was.line];
    line = rewriteKey(lineBody(line), was.key, key, blockLayout(*doc, track)) + lineEnd(line);
    sync_doc_reread(doc);
}

void sync_doc_set_key(SyncDocument* doc, int track, TrackKey key)
{
    int k = sync_doc_find_key(*doc, track, key.row);
    if (k >= 0) {
        rewriteKeyLine(doc, track, doc->tracks[track].keys[k], key);
        return;
    }
    std::string line = newKeyText(blockLayout(*doc, track), key);
    insertLines(doc, newKeyLine(doc->tracks[track], key.row), {line});
    sync_doc_reread(doc);
}

bool sync_doc_move_key(SyncDocument* doc, int track, int row, int newRow)
{
    int k = sync_doc_find_key(*doc, track, row);
    if (k < 0)
        return false;
    SyncDocKey was = doc->tracks[track].keys[k];
    rewriteKeyLine(doc, track, was, TrackKey{newRow, was.key.value, was.key.interpolation});
    return true;
}

bool sync_doc_delete_key(SyncDocument* doc, int track, int row)
{
    int k = sync_doc_find_key(*doc, track, row);
    if (k < 0)
        return false;
    removeLine(doc, doc->tracks[track].keys[k].line);
    sync_doc_reread(doc);
    return true;
}

int sync_doc_add_track(SyncDocument* doc, const std::string& name)
{
    int known = sync_doc_find_track(*doc, name);
    if (known >= 0)
        return known;
    std::vector<std::string> added;
    if (!doc->lines.empty()) {
        SyncLineWords last = sync_line_words(doc->lines.back());
        if (!last.words.empty() || last.comment != npos)
            added.push_back("");
    }
    added.push_back("track " + name);
    insertLines(doc, doc->lines.size(), added);
    sync_doc_reread(doc);
    return (int)doc->tracks.size() - 1;
}

static std::string trimmed(const std::string& text)
{
    const char* space = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(space);
    return first == npos ? "" : text.substr(first, text.find_last_not_of(space) + 1 - first);
}

// A cue line with new text: the old line's indent and, unless the text has a
// comment of its own, the old comment at its column.
static std::string cueLine(const std::string& old, const std::string& text)
{
    SyncLineWords was = sync_line_words(old), read = sync_line_words(text);
    std::string line = old.substr(0, was.columns[0]) + trimmed(text);
    if (read.comment == npos)
        putComment(&line, old, was);
    return line;
}

bool sync_doc_set_cue(SyncDocument* doc, int cue, const std::string& text, std::string* error)
{
    SyncCueReach reach;
    if (cue < 0 || cue >= (int)doc->cues.size()) {
        *error = "no cue number " + std::to_string(cue);
        return false;
    }
    if (text.find_first_of("\r\n") != npos || !sync_cue_reach(sync_line_words(text).words, &reach)) {
        *error = "\"" + text + "\" is not a cue: one line starting with \"pulse\" or \"words\"";
        return false;
    }
    std::string& line = doc->lines[doc->cues[cue].line];
    std::string was = line;
    line = cueLine(lineBody(was), text) + lineEnd(was);
    std::vector<SyncTextTrack> tracks;
    if (!sync_doc_expand(*doc, &tracks, error)) {
        line = was;
        return false;
    }
    sync_doc_reread(doc);
    return true;
}
