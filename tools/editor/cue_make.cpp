#include "cue_make.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <cstdlib>
#include <map>

#include "nudge.h"
#include "sync/rows.h"

using PatternRows = std::bitset<QUOB_ROWS_PER_PATTERN>;

// A pattern's hits, and which of them are full.
struct PatternHits {
    PatternRows hit, full;

    bool operator==(const PatternHits& o) const { return hit == o.hit && full == o.full; }
    PatternHits operator&(const PatternRows& rows) const { return PatternHits{hit & rows, full & rows}; }
};

// A pattern's hits as a rhythm in sixteenths, as the text's rhythms are
// written, or in finer steps where a hit falls between them.
static std::string rhythmOf(const PatternHits& hits)
{
    int step = QUOB_ROWS_PER_PATTERN / 16;
    for (int r = 0; r < QUOB_ROWS_PER_PATTERN; r++)
        while (hits.hit[r] && r % step)
            step /= 2;
    std::string rhythm;
    for (int r = 0; r < QUOB_ROWS_PER_PATTERN; r += step)
        rhythm += hits.full[r] ? 'X' : hits.hit[r] ? 'x' : '.';
    return rhythm;
}

std::vector<EditRhythmRun> editRhythmRuns(const std::vector<EditHit>& hits, int from, int to)
{
    std::vector<EditRhythmRun> runs;
    std::vector<PatternHits> runsHits;
    PatternRows runCovers;
    size_t h = 0;
    for (long long p = std::max(from, 0) / QUOB_ROWS_PER_PATTERN; p * QUOB_ROWS_PER_PATTERN < to; p++) {
        long long base = p * QUOB_ROWS_PER_PATTERN;
        int start = (int)std::max<long long>(from, base), end = (int)std::min<long long>(to, base + QUOB_ROWS_PER_PATTERN);
        PatternHits hit;
        PatternRows covers;
        for (int r = start; r < end; r++)
            covers.set(r - base);
        for (; h < hits.size() && hits[h].row < end; h++)
            if (hits[h].row >= start) {
                hit.hit.set(hits[h].row - base);
                hit.full[hits[h].row - base] = hits[h].full;
            }
        // A pattern joins the run when the two have the same hits where both
        // cover rows.
        if (!runs.empty() && (hit & runCovers) == (runsHits.back() & covers)) {
            runs.back().to = end;
            runsHits.back().hit |= hit.hit;
            runsHits.back().full |= hit.full;
            runCovers |= covers;
            continue;
        }
        runs.push_back(EditRhythmRun{start, end, ""});
        runsHits.push_back(hit);
        runCovers = covers;
    }
    std::vector<EditRhythmRun> written;
    for (size_t i = 0; i < runs.size(); i++)
        if (runsHits[i].hit.any())
            written.push_back(EditRhythmRun{runs[i].from, runs[i].to, rhythmOf(runsHits[i])});
    return written;
}

static std::string rangeText(int from, int to)
{
    return sync_format_row(from) + ".." + sync_format_row(to);
}

// The line before which a new cue of the track goes: after the last cue of
// the track that starts at or before from (before its first when none does),
// else after the track's block, else at the end of the text.
static int cuePlace(const SyncDocument& doc, const std::string& track, int from)
{
    int after = -1, first = -1;
    for (const SyncDocCue& c : doc.cues)
        if (c.track == track) {
            first = first < 0 ? c.line : first;
            if (c.from <= from)
                after = std::max(after, c.line);
        }
    if (after >= 0 || first >= 0)
        return after >= 0 ? after + 1 : first;
    int t = sync_doc_find_track(doc, track);
    if (t < 0)
        return (int)doc.lines.size();
    int last = doc.tracks[t].line;
    for (const SyncDocKey& k : doc.tracks[t].keys)
        last = std::max(last, k.line);
    return last + 1;
}

// The words of a new line, each at the column of the same word of the cue
// line beside it (one space at least), else one space apart.
static std::string cueText(const SyncDocument& doc, int place, const std::vector<std::string>& words)
{
    SyncLineWords beside;
    for (int at : {place - 1, place})
        if (at >= 0 && at < (int)doc.lines.size()) {
            SyncLineWords read = sync_line_words(sync_line_body(doc.lines[at]));
            if (!read.words.empty() && read.words[0] == words[0]) {
                beside = read;
                break;
            }
        }
    std::string line;
    for (size_t i = 0; i < words.size(); i++) {
        size_t column = i < beside.columns.size() ? beside.columns[i] : 0;
        if (i > 0)
            line.append(column > line.size() ? column - line.size() : 1, ' ');
        line += words[i];
    }
    return line;
}

static void addCueLine(const SyncDocument& doc, const std::string& track, int from,
                       const std::vector<std::string>& words, SyncDocEdit* edit, std::string* said)
{
    int place = cuePlace(doc, track, from);
    std::string line = cueText(doc, place, words);
    edit->inserted[place].push_back(line);
    *said += (said->empty() ? "" : "; ") + line;
}

// Refused where a cue of the track writes any of rows [from, to).
static bool clearOfCues(const SyncDocument& doc, const std::string& track, int from, int to, std::string* why)
{
    for (const SyncDocCue& c : doc.cues)
        if (c.track == track && c.from < to && from < c.to) {
            *why = "the cue on line " + std::to_string(c.line + 1) + " (" + c.text + ") writes rows " +
                   sync_format_row(c.from) + " to " + sync_format_row(c.to - 1) + " of " + track +
                   ": nudge it, or remove it with Delete first";
            return false;
        }
    return true;
}

// Half the rows between most hits (the median gap, so that a fill's roll
// does not shorten the rest), 8 rows at most, 1 at least.
static int decayFor(const std::vector<EditHit>& hits)
{
    std::vector<int> gaps;
    for (size_t i = 1; i < hits.size(); i++)
        gaps.push_back(hits[i].row - hits[i - 1].row);
    if (gaps.empty())
        return 8;
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    return std::clamp(gaps[gaps.size() / 2] / 2, 1, 8);
}

static bool noHits(const std::vector<EditRhythmRun>& runs, int first, int last, std::string* why)
{
    if (!runs.empty())
        return false;
    *why = "no hits of the rhythm in rows " + sync_format_row(first) + " to " + sync_format_row(last);
    return true;
}

std::string editGroove(const std::vector<EditRhythmRun>& runs)
{
    std::map<std::string, long long> rows;
    for (const EditRhythmRun& run : runs)
        rows[run.rhythm] += run.to - run.from;
    auto most = std::max_element(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == rows.end() ? "" : most->first;
}

bool editMakePulses(EditSession* s, const std::vector<std::string>& tracks, int first, int last,
                    const std::vector<EditHit>& hits, bool groove, std::string* why, std::string* said)
{
    said->clear();
    return editApply(s, why, [&](const SyncDocument& doc, SyncDocEdit* edit) {
        std::vector<EditRhythmRun> runs = editRhythmRuns(hits, first, last + 1);
        if (noHits(runs, first, last, why))
            return false;
        if (groove)
            runs = {EditRhythmRun{first, last + 1, editGroove(runs)}};
        std::string decay = std::to_string(decayFor(hits));
        for (const std::string& track : tracks) {
            *why = sync_name_problem(track);
            if (!why->empty() || !clearOfCues(doc, track, first, last + 1, why))
                return false;
            std::string amount = sync_format_value((float)editNudgeStep(doc, track, EDIT_NUDGE_COARSE));
            for (const EditRhythmRun& run : runs)
                addCueLine(doc, track, run.from, {"pulse", track, rangeText(run.from, run.to), amount, decay, run.rhythm},
                           edit, said);
        }
        return true;
    });
}

// The fewest rows between two hits of a rhythm, across the pattern's end too.
static int closestApart(const std::string& rhythm)
{
    int step = QUOB_ROWS_PER_PATTERN / (int)rhythm.size(), closest = QUOB_ROWS_PER_PATTERN, last = -1, firstHit = -1;
    for (int i = 0; i < (int)rhythm.size(); i++)
        if (rhythm[i] != '.') {
            if (last >= 0)
                closest = std::min(closest, (i - last) * step);
            firstHit = firstHit < 0 ? i : firstHit;
            last = i;
        }
    return std::min(closest, (firstHit + (int)rhythm.size() - last) * step);
}

// The word after the last one the words cues before row show.
static int nextWord(const SyncDocument& doc, int row)
{
    int next = 0;
    for (const SyncDocCue& c : doc.cues) {
        SyncLineWords read = sync_line_words(c.text);
        if (read.words[0] == "words" && c.from <= row)
            next = std::max(next, atoi(sync_word(read.words, 2).c_str()) + 1);
    }
    return next;
}

bool editMakeWords(EditSession* s, int first, int last, const std::vector<EditHit>& hits, std::string* why,
                   std::string* said)
{
    said->clear();
    return editApply(s, why, [&](const SyncDocument& doc, SyncDocEdit* edit) {
        std::vector<EditRhythmRun> runs = editRhythmRuns(hits, first, last + 1);
        if (noHits(runs, first, last, why) || !clearOfCues(doc, "word", first, last + 1, why))
            return false;
        std::string rhythm = editGroove(runs);
        int slide = std::max(1, std::min(3, closestApart(rhythm) - 1));
        // One word a hit after the first row, each with room for its slide.
        long long count = 1 + std::count_if(hits.begin(), hits.end(), [&](const EditHit& h) { return h.row > first && h.row + slide <= last; });
        count = std::max(1LL, std::min(count, (last + 1LL - first) / (slide + 1)));
        int word = nextWord(doc, first);
        addCueLine(doc, "word", first,
                   {"words", std::to_string(word), std::to_string(word + count - 1), rangeText(first, last + 1),
                    std::to_string(slide), rhythm},
                   edit, said);
        return true;
    });
}

std::vector<int> editCuesIn(const SyncDocument& doc, const std::vector<std::string>& tracks, int first, int last)
{
    std::vector<int> cues;
    for (int i = 0; i < (int)doc.cues.size(); i++) {
        const SyncDocCue& c = doc.cues[i];
        if (c.from <= last && first < c.to && std::find(tracks.begin(), tracks.end(), c.track) != tracks.end())
            cues.push_back(i);
    }
    return cues;
}

bool editRemoveCues(EditSession* s, const std::vector<int>& cues, std::string* why)
{
    return editApply(s, why, [&](const SyncDocument& doc, SyncDocEdit* edit) {
        for (int c : cues)
            edit->removed.insert(doc.cues[c].line);
        return !cues.empty();
    });
}

std::string editCueNames(const SyncDocument& doc, const std::vector<int>& cues)
{
    std::string names;
    for (int c : cues)
        names += (names.empty() ? "line " : ", line ") + std::to_string(doc.cues[c].line + 1) + " (" +
                 doc.cues[c].text + ")";
    return names;
}
