#include "sync/text_doc.h"

#include <algorithm>
#include <utility>

#include "sync/cues.h"

// ---------------------------------------------------------------- lines

static void splitLines(const std::string& text, std::vector<std::string>* lines, bool* finalNewline)
{
    lines->clear();
    lines->reserve(std::count(text.begin(), text.end(), '\n') + 1);
    for (size_t at = 0; at < text.size();) {
        size_t end = std::min(text.find('\n', at), text.size());
        lines->push_back(text.substr(at, end - at));
        at = end + 1;
    }
    *finalNewline = !text.empty() && text.back() == '\n';
}

std::string sync_doc_text(const SyncDocument& doc)
{
    size_t size = doc.lines.size();
    for (const std::string& line : doc.lines)
        size += line.size();
    std::string text;
    text.reserve(size);
    for (size_t i = 0; i < doc.lines.size(); i++) {
        text += doc.lines[i];
        if (i + 1 < doc.lines.size() || doc.finalNewline)
            text += '\n';
    }
    return text;
}

std::string sync_line_end(const std::string& line)
{
    return !line.empty() && line.back() == '\r' ? "\r" : "";
}

std::string sync_line_body(const std::string& line)
{
    return line.substr(0, line.size() - sync_line_end(line).size());
}

// ---------------------------------------------------------------- reading

// A cue's text: from its first word to the end of its last, without the
// comment.
static std::string cueText(const std::string& line)
{
    SyncLineWords read = sync_line_words(line);
    size_t end = read.columns.back() + read.words.back().size();
    return line.substr(read.columns[0], end - read.columns[0]);
}

// The document's tracks, keys and cues, from what the parser took each of
// its lines for.
static void readParts(const SyncDocument& doc, const SyncTextRead& read, std::vector<SyncDocTrack>* tracks,
                      std::vector<SyncDocCue>* cues)
{
    size_t key = 0, cue = 0;
    for (size_t i = 0; i < read.kinds.size(); i++) {
        if (read.kinds[i] == SYNC_LINE_TRACK) {
            const SyncTextTrack& t = read.tracks[tracks->size()];
            tracks->push_back(SyncDocTrack{t.name, (int)i, {}});
            tracks->back().keys.reserve(t.keys.size());
            key = 0;
        } else if (read.kinds[i] == SYNC_LINE_KEY) {
            tracks->back().keys.push_back(SyncDocKey{read.tracks[tracks->size() - 1].keys[key++], (int)i});
        } else if (read.kinds[i] == SYNC_LINE_CUE) {
            SyncCueReach reach;
            sync_cue_reach(read.cues[cue++].words, &reach);
            cues->push_back(SyncDocCue{(int)i, cueText(doc.lines[i]), reach.track, reach.from, reach.to});
        }
    }
}

bool sync_doc_read(SyncDocument* doc, std::string* error)
{
    SyncTextRead read;
    if (!sync_read_lines(doc->lines, doc->source, true, &read, error))
        return false;
    std::vector<SyncDocTrack> tracks;
    std::vector<SyncDocCue> cues;
    readParts(*doc, read, &tracks, &cues);
    if (!sync_apply_cues(read.cues, doc->source, &read.tracks, error))
        return false;
    doc->tracks = std::move(tracks);
    doc->cues = std::move(cues);
    doc->expanded = std::move(read.tracks);
    return true;
}

bool sync_doc_parse(const std::string& text, const std::string& source, SyncDocument* doc, std::string* error)
{
    SyncDocument read;
    read.source = source;
    splitLines(text, &read.lines, &read.finalNewline);
    if (!sync_doc_read(&read, error))
        return false;
    *doc = std::move(read);
    return true;
}

int sync_doc_find_track(const SyncDocument& doc, const std::string& name)
{
    for (size_t i = 0; i < doc.tracks.size(); i++)
        if (doc.tracks[i].name == name)
            return (int)i;
    return -1;
}

// The first of the keys at or after row.
static std::vector<SyncDocKey>::const_iterator keyFrom(const std::vector<SyncDocKey>& keys, long long row)
{
    return std::lower_bound(keys.begin(), keys.end(), row,
                            [](const SyncDocKey& k, long long r) { return k.key.row < r; });
}

int sync_doc_find_key(const SyncDocument& doc, int track, int row)
{
    const std::vector<SyncDocKey>& keys = doc.tracks[track].keys;
    auto at = keyFrom(keys, row);
    return at != keys.end() && at->key.row == row ? (int)(at - keys.begin()) : -1;
}

int sync_doc_cue_at(const SyncDocument& doc, const std::string& track, int row)
{
    for (int i = (int)doc.cues.size() - 1; i >= 0; i--)
        if (doc.cues[i].track == track && doc.cues[i].from <= row && row < doc.cues[i].to)
            return i;
    return -1;
}

// ---------------------------------------------------------------- changes

// At the end of a text without a final line feed, the last line changes
// when lines follow it or it goes: the line last before gets the end of the
// text's lines, the line last after goes without it.
static bool endChanges(const SyncDocument& doc, const SyncDocEdit& edit)
{
    int count = (int)doc.lines.size();
    return !doc.finalNewline && count > 0 &&
           (edit.inserted.lower_bound(count) != edit.inserted.end() || edit.removed.count(count - 1));
}

// The old lines an edit changes, first..last (last is first - 1 when it only
// inserts before first).
static void changedRange(const SyncDocument& doc, const SyncDocEdit& edit, int* first, int* last)
{
    int count = (int)doc.lines.size();
    *first = count;
    *last = -1;
    for (const auto& r : edit.rewritten)
        *first = std::min(*first, r.first), *last = std::max(*last, r.first);
    for (int r : edit.removed)
        *first = std::min(*first, r), *last = std::max(*last, r);
    for (const auto& i : edit.inserted)
        *first = std::min(*first, std::min(i.first, count)), *last = std::max(*last, std::min(i.first, count) - 1);
    // At the end the region takes in the line that will be last.
    int kept = count - 1;
    while (kept > 0 && edit.removed.count(kept))
        kept--;
    if (endChanges(doc, edit))
        *first = std::min(*first, kept), *last = count - 1;
    *last = std::max(*last, *first - 1);
}

// The lines first..last become with the edit, the end of the text's first
// line on the new ones.
static std::vector<std::string> changedLines(const SyncDocument& doc, const SyncDocEdit& edit, int first, int last)
{
    int count = (int)doc.lines.size();
    std::string end = doc.lines.empty() ? "" : sync_line_end(doc.lines[0]);
    bool atEnd = endChanges(doc, edit);
    std::vector<std::string> out;
    for (int i = first; i <= last + 1; i++) {
        // At the end come the lines before the end, then the added tracks'.
        auto added = edit.inserted.lower_bound(i), after = edit.inserted.upper_bound(i < count ? i : count + 1);
        if (atEnd && added != after && i == count && !out.empty() && sync_line_end(out.back()).empty())
            out.back() += end;
        for (; added != after; added++)
            for (const std::string& line : added->second)
                out.push_back(line + end);
        auto rewritten = edit.rewritten.find(i);
        if (i <= last && !edit.removed.count(i))
            out.push_back(rewritten != edit.rewritten.end() ? rewritten->second : doc.lines[i]);
    }
    if (atEnd && !out.empty())
        out.back() = sync_line_body(out.back());
    return out;
}

// The change from lines a to lines b (first, a's and b's lines, the final
// line feeds to fill in), leaving out the lines they share at the start and
// at the end.
static SyncDocChange difference(int first, const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    size_t head = 0, tail = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        head++;
    while (head + tail < a.size() && head + tail < b.size() && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        tail++;
    SyncDocChange change;
    change.first = first + (int)head;
    change.before.assign(a.begin() + head, a.end() - tail);
    change.after.assign(b.begin() + head, b.end() - tail);
    return change;
}

SyncDocChange sync_doc_apply(SyncDocument* doc, const SyncDocEdit& edit)
{
    int first, last;
    changedRange(*doc, edit, &first, &last);
    std::vector<std::string> before(doc->lines.begin() + first, doc->lines.begin() + last + 1);
    SyncDocChange change = difference(first, before, changedLines(*doc, edit, first, last));
    change.finalNewlineBefore = change.finalNewlineAfter = doc->finalNewline;
    sync_doc_restore(doc, change, SYNC_DOC_AFTER);
    return change;
}

SyncDocChange sync_doc_replace(SyncDocument* doc, SyncDocument now)
{
    SyncDocChange change = difference(0, doc->lines, now.lines);
    change.finalNewlineBefore = doc->finalNewline;
    change.finalNewlineAfter = now.finalNewline;
    *doc = std::move(now);
    return change;
}

void sync_doc_restore(SyncDocument* doc, const SyncDocChange& change, SyncDocSide side)
{
    const std::vector<std::string>&out = side == SYNC_DOC_AFTER ? change.before : change.after,
                                   &in = side == SYNC_DOC_AFTER ? change.after : change.before;
    std::vector<std::string>& lines = doc->lines;
    lines.erase(lines.begin() + change.first, lines.begin() + change.first + out.size());
    lines.insert(lines.begin() + change.first, in.begin(), in.end());
    doc->finalNewline = side == SYNC_DOC_AFTER ? change.finalNewlineAfter : change.finalNewlineBefore;
}

bool sync_doc_unchanged(const SyncDocChange& change)
{
    return change.before.empty() && change.after.empty() && change.finalNewlineBefore == change.finalNewlineAfter;
}
