/*
 * Turns a relative nudge into one edit of the document. editNudge runs inside editApply, and per
 * track it first looks for cues in the rows: if it finds some, their text is rewritten by
 * nudgeCue; if not, and decay is not asked for, nudgeKeys moves the track's own keys. The step
 * comes from the spread of the track's values, rounded by editRoundStep, so a track of large
 * values moves further than one of small ones. The text gathered in said also tells whether
 * anything was there to move.
 */
#include "nudge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cue_make.h"
#include "sync/rows.h"

double editRoundStep(double value)
{
    // Written as a negated test so that NaN fails it too, since log10 below needs a positive
    // finite value.
    if (!(value > 0) || !std::isfinite(value))
        return 1;
    // The nearest is judged by ratio: 0.7 has power 0.1 and gives 0.5, as 0.7 / 0.5 is 1.4 while 1
    // / 0.7 is 1.43. On a tie the smaller stays.
    double power = std::pow(10.0, std::floor(std::log10(value))), best = power;
    for (double m : {2.0, 5.0, 10.0})
        if (std::fabs(std::log(value / (m * power))) < std::fabs(std::log(value / best)))
            best = m * power;
    return best;
}

// The values of the track's keys in the text, else those its cues make.
static std::vector<float> trackValues(const SyncDocument& doc, const std::string& track)
{
    std::vector<float> values;
    int t = sync_doc_find_track(doc, track);
    if (t >= 0)
        for (const SyncDocKey& k : doc.tracks[t].keys)
            values.push_back(k.key.value);
    // The expansion is read only while no value was found, so a track with keys in the text is
    // measured by those alone.
    for (size_t e = 0; values.empty() && e < doc.expanded.size(); e++)
        if (doc.expanded[e].name == track)
            for (const TrackKey& k : doc.expanded[e].keys)
                values.push_back(k.value);
    return values;
}

double editTrackRange(const SyncDocument& doc, const std::string& track)
{
    std::vector<float> values = trackValues(doc, track);
    if (values.empty())
        return 1;
    auto [low, high] = std::minmax_element(values.begin(), values.end());
    // Subtracted as doubles, so that two floats of opposite sign near their limit do not overflow.
    double range = (double)*high - *low;
    if (range > 0 && std::isfinite(range))
        return range;
    // With one key, or equal keys, the spread is 0 and the size of the value stands in: keys all
    // at -3 give 3.
    double size = std::max(std::fabs((double)*low), std::fabs((double)*high));
    return size > 0 && std::isfinite(size) ? size : 1;
}

double editNudgeStep(const SyncDocument& doc, const std::string& track, int size)
{
    // Only the coarse step is rounded; the others divide it, so the three stay a factor of ten
    // apart. Keys from 0.2 to 1.4 spread 1.2, a tenth is 0.12, and the steps are 0.1, 0.01 and
    // 0.001.
    double coarse = editRoundStep(editTrackRange(doc, track) / 10);
    return size == EDIT_NUDGE_COARSE ? coarse : size == EDIT_NUDGE_NORMAL ? coarse / 10 : coarse / 100;
}

int editDecayStep(int size)
{
    return size == EDIT_NUDGE_COARSE ? 4 : 1;
}

static std::string number(double value)
{
    char text[32];
    snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string editNudgeSteps(const SyncDocument& doc, const std::string& track)
{
    return "step " + number(editNudgeStep(doc, track, EDIT_NUDGE_NORMAL)) + " (fine " +
           number(editNudgeStep(doc, track, EDIT_NUDGE_FINE)) + ", coarse " +
           number(editNudgeStep(doc, track, EDIT_NUDGE_COARSE)) + ")";
}

// The cue's text with word i replaced (appended when the text has fewer);
// the words after it keep their columns where the spaces allow.
static std::string replaceWord(const std::string& text, size_t i, const std::string& word)
{
    SyncLineWords read = sync_line_words(text);
    if (i >= read.words.size())
        return text + " " + word;
    size_t at = read.columns[i], end = at + read.words[i].size();
    std::string rest = text.substr(end);
    size_t gap = rest.find_first_not_of(' ');
    long wider = (long)word.size() - (long)read.words[i].size();
    // The gap shrinks by what the word grew, or grows by what it shrank, but keeps one space so
    // that words do not join. Putting 0.25 for 0.5 before three spaces leaves two.
    if (gap != std::string::npos && gap > 0)
        rest = std::string((size_t)std::max(1L, (long)gap - wider), ' ') + rest.substr(gap);
    return text.substr(0, at) + word + rest;
}

// A cue's text with the word a nudge moves moved: a pulse's amount (by the
// track's step) or decay, a words cue's last word (one a step, ten a coarse
// one, never before its first) or slide (6 when it leaves it out).
static std::string nudgeCue(const SyncDocument& doc, const SyncDocCue& cue, int direction, int size, bool decay)
{
    // The text must hold at least one word, as the first is read without a check.
    SyncLineWords read = sync_line_words(cue.text);
    bool pulse = read.words[0] == "pulse";
    size_t word = pulse ? (decay ? 4 : 3) : (decay ? 4 : 2);
    const std::string& was = sync_word(read.words, word);
    if (pulse && !decay) {
        double amount = atof(was.c_str()) + direction * editNudgeStep(doc, cue.track, size);
        return replaceWord(cue.text, word, sync_format_value((float)amount));
    }
    long whole = was.empty() ? 6 : atol(was.c_str());
    // The floor is 1 for a decay or slide, and the cue's first number for its last: from 3 to 5, a
    // coarse nudge down would reach -5 and stops at 3.
    long least = decay ? 1 : atol(sync_word(read.words, 1).c_str());
    long moved = whole + direction * (decay ? editDecayStep(size) : size == EDIT_NUDGE_COARSE ? 10 : 1);
    return replaceWord(cue.text, word, std::to_string(std::max(least, moved)));
}

// Moves the keys of rows first..last of the track; the count moved.
static int nudgeKeys(const SyncDocument& doc, const std::string& track, int first, int last, double step,
                     SyncDocEdit* edit)
{
    int t = sync_doc_find_track(doc, track);
    std::vector<TrackKey> moved;
    // A track missing from the text has a negative t, which ends the loop at once and leaves moved
    // empty, so t is not used as an index.
    for (size_t k = 0; t >= 0 && k < doc.tracks[t].keys.size(); k++) {
        const TrackKey& key = doc.tracks[t].keys[k].key;
        if (first <= key.row && key.row <= last)
            moved.push_back(TrackKey{key.row, (float)((double)key.value + step), key.interpolation});
    }
    if (!moved.empty())
        sync_doc_replace_keys(doc, t, first, last, moved, edit);
    return (int)moved.size();
}

// Indexed by EditNudgeSize, so the order must match that enum.
static const char* const SIZE_NAMES[] = {"fine", "normal", "coarse"};

bool editNudge(EditSession* s, const std::vector<std::string>& tracks, int first, int last, int direction, int size,
               bool decay, std::string* why, std::string* said)
{
    said->clear();
    return editApply(s, why, [&](const SyncDocument& doc, SyncDocEdit* edit) {
        std::string sign = direction > 0 ? "+" : "-";
        for (const std::string& track : tracks) {
            // Asked for one track at a time, so that a selection may mix tracks moved through cues
            // with tracks moved by keys.
            std::vector<int> cues = editCuesIn(doc, {track}, first, last);
            for (int c : cues) {
                std::string text = nudgeCue(doc, doc.cues[c], direction, size, decay);
                // One cue that cannot be set refuses the whole nudge, with the reason
                // sync_doc_set_cue left in why.
                if (!sync_doc_set_cue(doc, c, text, edit, why))
                    return false;
                *said += (said->empty() ? "" : "; ") + text;
            }
            // Keys under a cue come from its text, so they are left to it; with decay there is
            // nothing to do to plain keys.
            if (!cues.empty() || decay)
                continue;
            double step = editNudgeStep(doc, track, size);
            int keys = nudgeKeys(doc, track, first, last, direction * step, edit);
            if (keys)
                *said += (said->empty() ? "" : "; ") + track + " " + sign + number(step) + " on " +
                         std::to_string(keys) + (keys == 1 ? " key" : " keys");
        }
        if (said->empty()) {
            std::string rows = first == last ? "row " + sync_format_row(first)
                                             : "rows " + sync_format_row(first) + " to " + sync_format_row(last);
            *why = decay ? "no cue in " + rows + " to nudge its decay" : "no key or cue in " + rows + " to nudge";
            return false;
        }
        *said = std::string(SIZE_NAMES[size]) + " nudge: " + *said;
        return true;
    });
}
