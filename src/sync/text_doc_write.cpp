#include "sync/text_doc.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "sync/cues.h"

static const size_t npos = std::string::npos;

// ---------------------------------------------------------------- key lines

// Where a line starts a word after the one before it: the column, and the
// white space written before it.
struct KeyField {
    size_t column;
    std::string gap;

    bool operator==(const KeyField& other) const { return column == other.column && gap == other.gap; }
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
    thread_local SyncLineWords read;  // its room kept: an edit lays out every line of a block
    sync_split_words(line, &read);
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

// ---------------------------------------------------------------- layout votes

// Where a key line stands while an edit goes on: a line of the document is
// (its index, AT_LINE); a new line (the index of the line it goes before,
// the order it came in), before that line and after the new lines before it.
using LinePlace = std::pair<int, int>;
static const int AT_LINE = INT_MAX;

// The lines that write each value of a field of the layout, each value's
// places in order.
template <typename T>
struct FieldVotes {
    std::vector<std::pair<T, std::vector<LinePlace>>> values;

    void count(const T& value, LinePlace place, bool add)
    {
        auto known = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == value; });
        if (known == values.end())
            known = values.insert(values.end(), {value, {}});
        std::vector<LinePlace>& places = known->second;
        auto at = std::lower_bound(places.begin(), places.end(), place);
        if (add)
            places.insert(at, place);
        else if (at != places.end() && *at == place)
            places.erase(at);
    }
    // The value most lines write; on a tie the one whose last line comes
    // first, which is the first to reach that count reading the lines in
    // order. fallback when no line writes one.
    T most(const T& fallback) const
    {
        const std::pair<T, std::vector<LinePlace>>* best = nullptr;
        for (const auto& v : values)
            if (!v.second.empty() &&
                (!best || v.second.size() > best->second.size() ||
                 (v.second.size() == best->second.size() && v.second.back() < best->second.back())))
                best = &v;
        return best ? best->first : fallback;
    }
};

// What a set of key lines votes for, field by field.
struct LayoutVotes {
    FieldVotes<std::string> indents;
    FieldVotes<KeyField> values, interpolations;
    FieldVotes<bool> patternRows;
    int lines = 0;
};

// Counts a key line's layout in (add) or out of the votes.
static void countLayout(LayoutVotes* votes, const KeyLayout& layout, bool hasInterpolation, LinePlace place, bool add)
{
    votes->indents.count(layout.indent, place, add);
    votes->values.count(layout.value, place, add);
    if (hasInterpolation)
        votes->interpolations.count(layout.interpolation, place, add);
    votes->patternRows.count(layout.patternRows, place, add);
    votes->lines += add ? 1 : -1;
}

static void countLine(LayoutVotes* votes, const std::string& line, LinePlace place, bool add)
{
    bool hasInterpolation;
    KeyLayout layout = layoutOf(sync_line_body(line), &hasInterpolation);
    countLayout(votes, layout, hasInterpolation, place, add);
}

// A key line's text rewritten in the votes; false when it is laid out as it
// was (most often) and the votes stay.
static bool recountLine(LayoutVotes* votes, const std::string& was, const std::string& now, LinePlace place)
{
    bool wasInterpolates, nowInterpolates;
    KeyLayout before = layoutOf(sync_line_body(was), &wasInterpolates),
              after = layoutOf(sync_line_body(now), &nowInterpolates);
    if (before.indent == after.indent && before.value == after.value && wasInterpolates == nowInterpolates &&
        (!wasInterpolates || before.interpolation == after.interpolation) && before.patternRows == after.patternRows)
        return false;
    countLayout(votes, before, wasInterpolates, place, false);
    countLayout(votes, after, nowInterpolates, place, true);
    return true;
}

// The layout the lines vote for, field by field as most of them write it (a
// key whose value is too wide for its column moves the words after it, not
// the block's columns); where no key writes an interpolation, one goes a
// space after the value. The choreography's own without any line.
static KeyLayout votedLayout(const LayoutVotes& votes)
{
    if (!votes.lines)
        return defaultLayout();
    return KeyLayout{votes.indents.most({}), votes.values.most({}), votes.interpolations.most(KeyField{0, ""}),
                     votes.patternRows.most(false)};
}

// The keys of a track of the document, none for one the edit adds.
static const std::vector<SyncDocKey>& keysOf(const SyncDocument& doc, int track)
{
    static const std::vector<SyncDocKey> none;
    return track < (int)doc.tracks.size() ? doc.tracks[track].keys : none;
}

// The votes of a block's key lines that the edit keeps.
static LayoutVotes blockVotes(const SyncDocument& doc, int track, const SyncDocEdit& edit)
{
    LayoutVotes votes;
    for (const SyncDocKey& k : keysOf(doc, track))
        if (!edit.removed.count(k.line))
            countLine(&votes, doc.lines[k.line], {k.line, AT_LINE}, true);
    return votes;
}

// The layout of every key line of the text as the edit leaves it so far: a
// block without keys follows the whole text.
static KeyLayout textLayout(const SyncDocument& doc, const SyncDocEdit& edit)
{
    std::vector<bool> keyLine(doc.lines.size());
    for (const SyncDocTrack& t : doc.tracks)
        for (const SyncDocKey& k : t.keys)
            keyLine[k.line] = true;
    LayoutVotes votes;
    for (size_t i = 0; i <= doc.lines.size() + 1; i++) {
        auto added = edit.inserted.find((int)i);
        for (size_t n = 0; added != edit.inserted.end() && n < added->second.size(); n++)
            if (sync_line_kind(sync_line_words(added->second[n]).words) == SYNC_LINE_KEY)
                countLine(&votes, added->second[n], {(int)i, (int)n}, true);
        auto rewritten = edit.rewritten.find((int)i);
        if (i < doc.lines.size() && keyLine[i] && !edit.removed.count((int)i))
            countLine(&votes, rewritten != edit.rewritten.end() ? rewritten->second : doc.lines[i], {(int)i, AT_LINE},
                      true);
    }
    return votedLayout(votes);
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
    thread_local SyncLineWords read;  // its room kept: an edit may rewrite every line of a block
    sync_split_words(line, &read);
    std::string row = key.row == was.row ? read.words[0] : rowWord(key.row, layout.patternRows);
    std::string value = sameValue(key.value, was.value) ? read.words[1] : sync_format_value(key.value);
    std::string interpolation = key.interpolation == was.interpolation ? sync_word(read.words, 2)
                                                                       : sync_interpolation_name(key.interpolation);
    std::string out = keyText(layout, row, value, interpolation);
    putComment(&out, line, read);
    return out;
}

// A key's line rewritten for key, with the line's end kept.
static std::string rewriteKeyLine(const std::string& line, const TrackKey& was, const TrackKey& key,
                                  const KeyLayout& layout)
{
    return rewriteKey(sync_line_body(line), was, key, layout) + sync_line_end(line);
}

// ---------------------------------------------------------------- edits

// Each key an edit writes is laid out as if it were the edit's only one: in
// the columns of its block as the keys written before it left them (those of
// the whole text while the block has no key). The block's votes follow every
// line written.
struct BlockWrite {
    const SyncDocument* doc;
    SyncDocEdit* edit;
    LayoutVotes votes;
    KeyLayout layout;  // what the votes give, while fresh
    bool fresh;
};

static const KeyLayout& blockWriteLayout(BlockWrite* b)
{
    if (!b->fresh)
        b->layout = b->votes.lines ? votedLayout(b->votes) : textLayout(*b->doc, *b->edit);
    b->fresh = b->votes.lines > 0;  // the whole text's changes with every key written
    return b->layout;
}

// Rewrites a kept key's line for key.
static void writeKept(BlockWrite* b, const SyncDocKey& was, const TrackKey& key)
{
    const std::string& line = b->doc->lines[was.line];
    std::string now = rewriteKeyLine(line, was.key, key, blockWriteLayout(b));
    if (recountLine(&b->votes, line, now, {was.line, AT_LINE}))
        b->fresh = false;
    b->edit->rewritten[was.line] = now;
}

// A new key's line before line at (after the new lines already there).
static void writeNew(BlockWrite* b, int at, const TrackKey& key)
{
    std::string line = newKeyText(blockWriteLayout(b), key);
    std::vector<std::string>& added = b->edit->inserted[at];
    added.push_back(line);
    countLine(&b->votes, line, {at, (int)added.size() - 1}, true);
    b->fresh = false;
}

// Where a new key goes when no kept key is before it: before the block's
// first key, else right after the "track" line (for a track the edit adds,
// after the added lines, which end with its block).
static int firstKeyLine(const SyncDocument& doc, int track, const std::vector<SyncDocKey>& kept)
{
    if (!kept.empty())
        return kept[0].line;
    return track < (int)doc.tracks.size() ? doc.tracks[track].line + 1 : (int)doc.lines.size() + 1;
}

void sync_doc_replace_keys(const SyncDocument& doc, int track, int first, int last, const std::vector<TrackKey>& keys,
                           SyncDocEdit* edit)
{
    std::vector<SyncDocKey> kept;
    auto byRow = [](const TrackKey& a, const TrackKey& b) { return a.row < b.row; };
    for (const SyncDocKey& k : keysOf(doc, track)) {
        if (first <= k.key.row && k.key.row <= last && !std::binary_search(keys.begin(), keys.end(), k.key, byRow))
            edit->removed.insert(k.line);
        else
            kept.push_back(k);
    }
    BlockWrite b = {&doc, edit, keys.empty() ? LayoutVotes() : blockVotes(doc, track, *edit), {}, false};
    // A new key goes after the key before it, the new ones too (they come in
    // row order and follow each other).
    auto before = kept.begin();
    for (const TrackKey& key : keys) {
        while (before != kept.end() && before->key.row < key.row)
            before++;
        if (before != kept.end() && before->key.row == key.row)
            writeKept(&b, *before, key);
        else
            writeNew(&b, before != kept.begin() ? (before - 1)->line + 1 : firstKeyLine(doc, track, kept), key);
    }
}

void sync_doc_move_keys(const SyncDocument& doc, int track, long long from, int by, SyncDocEdit* edit)
{
    const std::vector<SyncDocKey>& keys = keysOf(doc, track);
    std::vector<SyncDocKey> moved;
    for (const SyncDocKey& k : keys)
        if (k.key.row >= from && !edit->removed.count(k.line))
            moved.push_back(k);
    // Each key to a row no other holds: down from the last, up from the first.
    if (by > 0)
        std::reverse(moved.begin(), moved.end());
    BlockWrite b = {&doc, edit, moved.empty() ? LayoutVotes() : blockVotes(doc, track, *edit), {}, false};
    for (const SyncDocKey& k : moved)
        writeKept(&b, k, TrackKey{k.key.row + by, k.key.value, k.key.interpolation});
}

// The text of the last line as the edit leaves it so far.
static std::string lastLine(const SyncDocument& doc, const SyncDocEdit& edit)
{
    for (auto atEnd = edit.inserted.rbegin(); atEnd != edit.inserted.rend() && atEnd->first >= (int)doc.lines.size();
         atEnd++)
        if (!atEnd->second.empty())
            return atEnd->second.back();
    for (int i = (int)doc.lines.size() - 1; i >= 0; i--) {
        if (edit.removed.count(i))
            continue;
        auto rewritten = edit.rewritten.find(i);
        return rewritten != edit.rewritten.end() ? rewritten->second : doc.lines[i];
    }
    return "";
}

int sync_doc_add_track(const SyncDocument& doc, const std::string& name, SyncDocEdit* edit)
{
    int known = sync_doc_find_track(doc, name);
    if (known >= 0)
        return known;
    auto added = std::find(edit->added.begin(), edit->added.end(), name);
    if (added != edit->added.end())
        return (int)doc.tracks.size() + (int)(added - edit->added.begin());
    std::vector<std::string>& end = edit->inserted[(int)doc.lines.size() + 1];
    SyncLineWords last = sync_line_words(lastLine(doc, *edit));
    if (!doc.lines.empty() && (!last.words.empty() || last.comment != npos))
        end.push_back("");
    end.push_back("track " + name);
    edit->added.push_back(name);
    return (int)doc.tracks.size() + (int)edit->added.size() - 1;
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

bool sync_doc_set_cue(const SyncDocument& doc, int cue, const std::string& text, SyncDocEdit* edit,
                      std::string* error)
{
    SyncCueReach reach;
    if (cue < 0 || cue >= (int)doc.cues.size()) {
        *error = "no cue number " + std::to_string(cue);
        return false;
    }
    if (text.find_first_of("\r\n") != npos || !sync_cue_reach(sync_line_words(text).words, &reach)) {
        *error = "\"" + text + "\" is not a cue: one line starting with \"pulse\" or \"words\"";
        return false;
    }
    const std::string& line = doc.lines[doc.cues[cue].line];
    edit->rewritten[doc.cues[cue].line] = cueLine(sync_line_body(line), text) + sync_line_end(line);
    return true;
}
