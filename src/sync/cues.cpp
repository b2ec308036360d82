#include "sync/cues.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>

#include "support/check.h"
#include "sync/rows.h"
#include "sync/track.h"

float sync_text_value(const SyncTextTrack& track, double row)
{
    SyncTrack view = {nullptr, const_cast<TrackKey*>(track.keys.data()), (int)track.keys.size()};
    return sync_value(&view, row);
}

// A track's keys by row while cues apply: a cue reads the curve and replaces
// the keys of its rows in time that grows with its rows, not with the track.
using SyncKeyMap = std::map<int, TrackKey>;

// The tracks that cues apply to, with their keys by row, and the number of
// keys the cues so far may have made.
struct SyncCueTracks {
    std::vector<SyncTextTrack>* tracks;
    std::map<std::string, size_t> indexOfName;
    std::vector<SyncKeyMap> keys;
    long long madeKeys;
    int line;  // of the cue being applied: where a track it makes is started
};

// The curve's value at a row: sync_value on the keys around it gives what it
// gives on the whole track.
static float curveValue(const SyncKeyMap& keys, int row)
{
    TrackKey around[2];
    int count = 0;
    auto after = keys.upper_bound(row);
    if (after != keys.begin())
        around[count++] = std::prev(after)->second;
    if (after != keys.end())
        around[count++] = after->second;
    SyncTrack view = {nullptr, around, count};
    return sync_value(&view, row);
}

// How the curve runs on from a row: the interpolation of the last key at or
// before it (hold before the first key, where the curve is flat).
static int interpolationAt(const SyncKeyMap& keys, int row)
{
    auto after = keys.upper_bound(row);
    return after == keys.begin() ? SYNC_HOLD : std::prev(after)->second.interpolation;
}

// Generated keys in increasing rows; a key at the row of the last one
// replaces it, a key before it is dropped.
struct KeyList {
    std::vector<TrackKey> keys;

    void add(int row, float value, int interpolation)
    {
        if (!keys.empty() && row < keys.back().row)
            return;
        if (!keys.empty() && row == keys.back().row)
            keys.pop_back();
        keys.push_back(TrackKey{row, value, interpolation});
    }
    // The track's own curve at a row.
    void follow(const SyncKeyMap& base, int row) { add(row, curveValue(base, row), interpolationAt(base, row)); }
};

// Replaces the track's keys in [from, to) by the made ones, all within those
// rows; at `to` the track's own curve takes over again.
static void splice(SyncKeyMap* keys, int from, int to, const std::vector<TrackKey>& made)
{
    TrackKey resume = {to, curveValue(*keys, to), interpolationAt(*keys, to)};
    keys->emplace(to, resume);
    auto end = keys->erase(keys->lower_bound(from), keys->lower_bound(to));
    for (const TrackKey& k : made)
        keys->emplace_hint(end, k.row, k);
}

static bool parseRange(const std::string& word, int* from, int* to)
{
    std::string first, last, why;
    return sync_split_range(word, &first, &last) && sync_parse_row(first, from, &why) &&
           sync_parse_row(last, to, &why) && *from >= 0 && *to > *from;
}

bool sync_cue_reach(const std::vector<std::string>& words, SyncCueReach* reach)
{
    if (sync_line_kind(words) != SYNC_LINE_CUE)
        return false;
    const std::string& kind = words[0];
    reach->track = kind == "pulse" ? sync_word(words, 1) : "word";
    reach->range = sync_word(words, kind == "pulse" ? 2 : 3);
    reach->from = reach->to = 0;
    reach->rangeGood = parseRange(reach->range, &reach->from, &reach->to);
    return true;
}

// A number within the float range, as every key value must be.
static bool parseNumber(const std::string& word, double* value)
{
    char* end = nullptr;
    *value = strtod(word.c_str(), &end);
    return !word.empty() && *end == 0 && std::fabs(*value) <= FLT_MAX;
}

// A whole number from low to high, written as any number ("12", "1e3").
static bool parseWhole(const std::string& word, int low, int high, int* value)
{
    double number;
    if (!parseNumber(word, &number) || number < low || number > high || number != std::floor(number))
        return false;
    *value = (int)number;
    return true;
}

// The keys of the named track, made without keys if there is none yet.
static SyncKeyMap* cueTrack(SyncCueTracks* cued, const std::string& name)
{
    auto known = cued->indexOfName.emplace(name, cued->tracks->size());
    if (known.second) {
        cued->tracks->push_back(SyncTextTrack{name, {}, cued->line});
        cued->keys.emplace_back();
    }
    return &cued->keys[known.first->second];
}

// How many of the rhythm's hits fall in [from, to), counted without making them.
static long long countHits(const std::string& rhythm, int from, int to)
{
    long long count = 0;
    long long step = 64 / (long long)rhythm.size();
    for (size_t i = 0; i < rhythm.size(); i++) {
        // The hits of step i lie at rows pattern * 64 + offset; the sums stay
        // at or above 0, where division rounds down.
        long long offset = (long long)i * step;
        if (rhythm[i] != '.')
            count += (to - offset + 63) / 64 - (from - offset + 63) / 64;
    }
    return count;
}

// A cue may make up to keys more keys: within the bounds of one cue and of
// all cues of a file (made counts those of the cues before).
static std::string reserveKeys(long long keys, long long count, const char* what, long long* made)
{
    if (keys > SYNC_KEYS_PER_CUE)
        return "too many keys: up to " + std::to_string(keys) + " for " + std::to_string(count) + " " + what +
               ", more than the " + std::to_string(SYNC_KEYS_PER_CUE) + " a cue may make";
    *made += keys;
    if (*made > SYNC_CUE_KEYS_PER_FILE)
        return "too many keys: up to " + std::to_string(*made) + " for the cues so far, more than the " +
               std::to_string(SYNC_CUE_KEYS_PER_FILE) + " a file may make";
    return "";
}

// Why a rhythm is not one: "" when it is.
static std::string rhythmProblem(const std::string& rhythm)
{
    if (rhythm.empty() || 64 % rhythm.size() || rhythm.find_first_not_of(".xX") != std::string::npos)
        return "bad rhythm \"" + rhythm + "\": '.', 'x' and 'X' in 1, 2, 4, 8, 16, 32 or 64 steps";
    return "";
}

// The rows of the rhythm's hits in [from, to), each with its strength.
static std::vector<std::pair<int, float>> rhythmHits(const std::string& rhythm, int from, int to)
{
    std::vector<std::pair<int, float>> hits;
    if (rhythm.find_first_not_of('.') == std::string::npos)
        return hits;
    long long step = 64 / (long long)rhythm.size();
    // In 64 bits: the last pattern may reach past the int range.
    for (long long pattern = from / 64; pattern * 64 < to; pattern++)
        for (size_t i = 0; i < rhythm.size(); i++) {
            long long row = pattern * 64 + (long long)i * step;
            if (row >= from && row < to && rhythm[i] != '.')
                hits.push_back({(int)row, rhythm[i] == 'X' ? 1.0f : 0.5f});
        }
    return hits;
}

static std::string pulse(const std::vector<std::string>& words, const SyncCueReach& reach, SyncCueTracks* cued)
{
    const std::string &name = reach.track, &amountWord = sync_word(words, 3), &decayWord = sync_word(words, 4),
                      &rhythm = sync_word(words, 5), &extra = sync_word(words, 6);
    int from = reach.from, to = reach.to, decay;
    double amount;
    std::string badName = sync_name_problem(name);
    if (!badName.empty())
        return badName;
    if (!reach.rangeGood)
        return "bad range \"" + reach.range + "\"";
    if (!parseNumber(amountWord, &amount))
        return "bad amount \"" + amountWord + "\": a number within the float range";
    if (!parseWhole(decayWord, 1, INT_MAX, &decay))
        return "bad decay \"" + decayWord + "\": whole rows from 1 to " + std::to_string(INT_MAX);
    std::string badRhythm = rhythmProblem(rhythm);
    if (!badRhythm.empty())
        return badRhythm;
    if (!extra.empty())
        return "unexpected \"" + extra + "\"";
    // Each hit makes up to three keys: the curve before it, its top and the
    // end of its fall; the cue's first row and its end one each.
    long long hitCount = countHits(rhythm, from, to);
    std::string tooMany = reserveKeys(3 * hitCount + 2, hitCount, "hits", &cued->madeKeys);
    if (!tooMany.empty())
        return tooMany;

    SyncKeyMap* base = cueTrack(cued, name);
    std::vector<std::pair<int, float>> hits = rhythmHits(rhythm, from, to);
    KeyList made;
    made.follow(*base, from);
    for (size_t i = 0; i < hits.size(); i++) {
        int hit = hits[i].first;
        int last = i + 1 < hits.size() ? hits[i + 1].first - 1 : to - 1;
        int end = (int)std::min((long long)hit + decay, (long long)last);
        double value = curveValue(*base, hit) + amount * hits[i].second;
        if (!(std::fabs(value) <= FLT_MAX))
            return "bad amount \"" + amountWord + "\": the hit at row " + std::to_string(hit) +
                   " goes beyond the float range";
        if (hit - 1 > made.keys.back().row)
            made.add(hit - 1, curveValue(*base, hit - 1), SYNC_HOLD);
        made.add(hit, (float)value, SYNC_LERP);
        if (end > hit)
            made.follow(*base, end);
    }
    QUOB_ASSERT(hits.size() == (size_t)hitCount && made.keys.size() < (size_t)(3 * hitCount + 2));
    splice(base, from, to, made.keys);
    return "";
}

// The rows where words 1 to count - 1 start to slide in, spread evenly over
// [from, to) as far as whole rows allow.
static std::vector<int> evenStarts(int from, int to, int count)
{
    double share = (double)(to - from) / count;
    std::vector<int> starts;
    for (int i = 1; i < count; i++)
        starts.push_back(from + (int)std::lround(i * share));
    return starts;
}

// The same on the rhythm's hits: each word takes the hit nearest its even
// start, after the hit of the word before and leaving one for each word
// after it. hits are the rows where a slide may start, in order.
static std::vector<int> startsOnHits(int from, int to, int count, const std::vector<int>& hits)
{
    std::vector<int> even = evenStarts(from, to, count), starts;
    long next = 0, last = (long)hits.size() - 1;
    for (int i = 0; i + 1 < count; i++) {
        auto at = std::lower_bound(hits.begin(), hits.end(), even[i]);
        long pick = at - hits.begin();
        if (pick > 0 && (pick > last || even[i] - hits[pick - 1] <= hits[pick] - even[i]))
            pick--;
        pick = std::max(next, std::min(pick, last - (count - 2 - i)));
        starts.push_back(hits[pick]);
        next = pick + 1;
    }
    return starts;
}

// The fewest rows between two hits of the rhythm, across the pattern's end
// too; 64 for a single hit, more for none.
static int closestHits(const std::string& rhythm)
{
    int step = 64 / (int)rhythm.size(), closest = 65, last = -1, firstHit = -1;
    for (int i = 0; i < (int)rhythm.size(); i++) {
        if (rhythm[i] == '.')
            continue;
        if (last >= 0)
            closest = std::min(closest, (i - last) * step);
        else
            firstHit = i;
        last = i;
    }
    return last < 0 ? closest : std::min(closest, (firstHit + (int)rhythm.size() - last) * step);
}

// The hits of the rhythm where a slide may start: after the first word shows
// at from, and with the slide over before to.
static std::vector<int> slideHits(const std::string& rhythm, int from, int to, int slide)
{
    std::vector<int> rows;
    for (const auto& hit : rhythmHits(rhythm, from + 1, to))
        if ((long long)hit.first + slide < to)
            rows.push_back(hit.first);
    return rows;
}

static std::string scroll(const std::vector<std::string>& words, const SyncCueReach& reach, SyncCueTracks* cued)
{
    const std::string &firstWord = sync_word(words, 1), &lastWord = sync_word(words, 2),
                      &slideWord = sync_word(words, 4), &rhythm = sync_word(words, 5), &extra = sync_word(words, 6);
    int first, last, from = reach.from, to = reach.to, slide = 6;
    // Word numbers are key values: floats hold every whole number up to 2^24.
    const int lastWordNumber = 1 << 24;
    if (!parseWhole(firstWord, 0, lastWordNumber, &first))
        return "bad first word \"" + firstWord + "\": a whole number from 0 to " + std::to_string(lastWordNumber);
    if (!parseWhole(lastWord, first, lastWordNumber, &last))
        return "bad last word \"" + lastWord + "\": a whole number from the first word to " +
               std::to_string(lastWordNumber);
    if (!reach.rangeGood)
        return "bad range \"" + reach.range + "\"";
    if (!slideWord.empty() && !parseWhole(slideWord, 1, INT_MAX, &slide))
        return "bad slide \"" + slideWord + "\": whole rows from 1 to " + std::to_string(INT_MAX);
    if (!rhythm.empty() && !rhythmProblem(rhythm).empty())
        return rhythmProblem(rhythm);
    int apart = rhythm.empty() ? 0 : closestHits(rhythm);
    if (!rhythm.empty() && slide >= apart)
        return "the slide of " + std::to_string(slide) + " rows does not fit between the rhythm's hits " +
               std::to_string(apart) + " rows apart";
    if (!extra.empty())
        return "unexpected \"" + extra + "\"";
    int count = last - first + 1;
    if ((double)(to - from) / count < slide + 1.0)
        return "too many words for the rows: " + std::to_string(count) + " words in " + std::to_string(to - from);
    // Each word makes a key where it shows and one where its slide starts,
    // the cue's end one more.
    std::string tooMany = reserveKeys(2LL * count, count, "words", &cued->madeKeys);
    if (!tooMany.empty())
        return tooMany;

    std::vector<int> starts;
    if (rhythm.empty()) {
        for (int start : evenStarts(from, to, count))
            starts.push_back(start - slide);
    } else {
        // The hits are gathered to choose from: as many as a cue may make keys.
        long long hitCount = countHits(rhythm, from + 1, to);
        if (hitCount > SYNC_KEYS_PER_CUE)
            return "too many hits: " + std::to_string(hitCount) + " in the rows, more than the " +
                   std::to_string(SYNC_KEYS_PER_CUE) + " a cue may use";
        std::vector<int> hits = slideHits(rhythm, from, to, slide);
        if ((long long)hits.size() < count - 1LL)
            return "too many words for the rhythm: " + std::to_string(count) + " words on " +
                   std::to_string(hits.size()) + " hits";
        starts = startsOnHits(from, to, count, hits);
    }
    KeyList made;
    made.add(from, (float)first, SYNC_HOLD);
    for (int i = 1; i < count; i++) {
        made.add(starts[i - 1], (float)(first + i - 1), SYNC_EASE);
        made.add(starts[i - 1] + slide, (float)(first + i), SYNC_HOLD);
    }
    splice(cueTrack(cued, "word"), from, to, made.keys);
    return "";
}

bool sync_apply_cues(const std::vector<SyncCueLine>& cues, const std::string& source,
                     std::vector<SyncTextTrack>* tracks, std::string* error)
{
    if (cues.empty())
        return true;
    SyncCueTracks cued = {tracks, {}, {}, 0, 0};
    for (size_t i = 0; i < tracks->size(); i++) {
        cued.indexOfName.emplace((*tracks)[i].name, i);
        cued.keys.emplace_back();
        for (const TrackKey& k : (*tracks)[i].keys)
            cued.keys.back().emplace_hint(cued.keys.back().end(), k.row, k);
    }
    for (const SyncCueLine& cue : cues) {
        SyncCueReach reach;
        sync_cue_reach(cue.words, &reach);
        cued.line = cue.line;
        std::string why = cue.words[0] == "pulse" ? pulse(cue.words, reach, &cued) : scroll(cue.words, reach, &cued);
        if (!why.empty()) {
            *error = source + ":" + std::to_string(cue.line) + ": " + why;
            return false;
        }
    }
    for (size_t i = 0; i < tracks->size(); i++) {
        (*tracks)[i].keys.clear();
        for (const auto& k : cued.keys[i])
            (*tracks)[i].keys.push_back(k.second);
    }
    return true;
}

bool sync_parse_cued_text(const std::string& text, const std::string& source, std::vector<SyncTextTrack>* tracks,
                          std::string* error)
{
    SyncTextRead read;
    if (!sync_read_lines(sync_text_lines(text), source, true, &read, error) ||
        !sync_apply_cues(read.cues, source, &read.tracks, error))
        return false;
    tracks->insert(tracks->end(), std::make_move_iterator(read.tracks.begin()),
                   std::make_move_iterator(read.tracks.end()));
    return true;
}
