/*
 * Turns the chosen drum line into rows the cursor and the cues can use. editorLineHits grades the
 * hits of a range against the loudest of the same drum in their pattern, and editorStepRow
 * searches it window by window for the next hit. Both count on the strip's drums being in row
 * order, since they find their start by binary search. The remaining functions cycle the settings
 * and name them for the status line.
 */
#include "rhythm.h"

#include <algorithm>

#include "sync/music.h"
#include "sync/rows.h"
#include "sync/text.h"

static const char* const LINE_NAMES[] = {"kick", "snare", "clap", "hats", "all hits"};

// Every N rows: N the edit step, at least 1.
static int everyRows(const EditorRhythm& r)
{
    // The edit step may be 0, and the result is used as a divisor.
    return std::max(r.step, 1);
}

std::string editorLineText(const EditorRhythm& r)
{
    // Handled before the table, which has no name for this line.
    if (r.line == EDITOR_LINE_EVERY)
        return everyRows(r) == 1 ? "every row" : "every " + std::to_string(everyRows(r)) + " rows";
    return LINE_NAMES[r.line];
}

int editorLineOfDrum(int drum)
{
    switch (drum) {
    case EDITOR_KICK: return EDITOR_LINE_KICK;
    case EDITOR_SNARE: return EDITOR_LINE_SNARE;
    case EDITOR_CLAP: return EDITOR_LINE_CLAP;
    default: return EDITOR_LINE_HATS;
    }
}

// The loudest hit of each drum in the pattern of row.
static std::vector<float> loudest(const MusicStrip& m, int row)
{
    // One slot for each EditorDrum, which works because EDITOR_HAT is the last of them.
    std::vector<float> top(EDITOR_HAT + 1, 0.0f);
    int start = row - row % QUOB_ROWS_PER_PATTERN;
    auto h = std::lower_bound(m.drums.begin(), m.drums.end(), start,
                              [](const EditorDrumHit& d, int at) { return d.row < at; });
    for (; h != m.drums.end() && h->row < start + QUOB_ROWS_PER_PATTERN; ++h)
        top[h->drum] = std::max(top[h->drum], h->velocity);
    return top;
}

std::vector<EditHit> editorLineHits(const MusicStrip& m, const EditorRhythm& r, int from, int to)
{
    std::vector<EditHit> hits;
    if (r.line == EDITOR_LINE_EVERY) {
        // Counted from each pattern's first row, so that a pattern repeats.
        for (int row = std::max(from, 0); row < to; row++)
            if (row % QUOB_ROWS_PER_PATTERN % everyRows(r) == 0)
                hits.push_back(EditHit{row, true});
        return hits;
    }
    auto first = std::lower_bound(m.drums.begin(), m.drums.end(), from,
                                  [](const EditorDrumHit& h, int row) { return h.row < row; });
    std::vector<float> top;
    int pattern = -1;
    for (auto h = first; h != m.drums.end() && h->row < to; ++h) {
        if (r.line != EDITOR_LINE_ALL && editorLineOfDrum(h->drum) != r.line)
            continue;
        if (h->row / QUOB_ROWS_PER_PATTERN != pattern) {
            pattern = h->row / QUOB_ROWS_PER_PATTERN;
            // Taken over the whole pattern, even the part outside [from, to), so that a hit gets
            // the same grade whatever range is asked for.
            top = loudest(m, h->row);
        }
        // With a loudest hit of 0.8, one of 0.76 gives 0.95 and is full, 0.48 gives 0.6 and is
        // half, and 0.3 gives 0.375 and is dropped.
        float strength = h->velocity / top[h->drum];
        if (strength < 0.5f)
            continue;
        // Drums that fall on one row make a single hit, full if one of them is.
        if (!hits.empty() && hits.back().row == h->row)
            hits.back().full |= strength >= 0.9f;
        else
            hits.push_back(EditHit{h->row, strength >= 0.9f});
    }
    return hits;
}

int editorStepRow(const MusicStrip& m, const EditorRhythm& r, int row)
{
    if (!r.toHit)
        return row + r.step;
    // The hits of one pattern at a time, so that a long silence costs no more
    // than the rows it spans.
    for (int from = row + 1; from <= QUOB_SHOW_END_ROW; from += QUOB_ROWS_PER_PATTERN) {
        // Starting at row + 1 keeps a hit on the row itself from holding the cursor there.
        std::vector<EditHit> hits = editorLineHits(m, r, from, from + QUOB_ROWS_PER_PATTERN);
        if (!hits.empty())
            return hits[0].row;
    }
    return row;
}

void editorRhythmStep(EditorRhythm* r, int direction, bool halveOrDouble)
{
    // Doubling 0 would stay at 0, hence the floor of 1; halving 1 gives 0. The clamp then turns 48
    // doubled, 96, into 64.
    int step = halveOrDouble ? (direction > 0 ? std::max(r->step * 2, 1) : r->step / 2) : r->step + direction;
    r->step = std::clamp(step, 0, (int)EDITOR_MAX_STEP);
}

void editorRhythmLine(EditorRhythm* r, int direction)
{
    r->line = (r->line + EDITOR_LINE_COUNT + (direction > 0 ? 1 : -1)) % EDITOR_LINE_COUNT;
}

void editorRhythmInterpolation(EditorRhythm* r)
{
    // EDITOR_AS_BEFORE is -1, so adding 1 leads on to interpolation 0; the cycle needs SYNC_SQUARE
    // to be the highest.
    r->interpolation = r->interpolation == SYNC_SQUARE ? EDITOR_AS_BEFORE : r->interpolation + 1;
}

std::string editorRhythmStatus(const EditorRhythm& r)
{
    std::string step = r.toHit ? "next " + editorLineText(r) : std::to_string(r.step);
    std::string keys = r.interpolation == EDITOR_AS_BEFORE ? "as before" : sync_interpolation_name(r.interpolation);
    return "step " + step + "   rhythm " + editorLineText(r) + "   new keys " + keys;
}
