/*
 * Writes the notes of one bar for each kind of part, appending them to the vector that the Bar
 * points to. Groove, bass and melody go through the text notation, while the other parts compute
 * rows and velocities directly from chords, step patterns or loops. Rows are absolute: each writer
 * adds its offset to bar.row. The groove and the roll leave out the rows from MUSIC_FILL_ROW on
 * when bar.fill is set, which is the space that musicPartFill writes into.
 */
#include "parts.h"

#include <cstdint>

#include "instruments.h"
#include "notation.h"
#include "timing.h"

float musicProgress(const Bar& bar)
{
    // In a section of four bars the second gives 1/3. A section of one bar counts as its own last
    // bar, which also avoids dividing by 0.
    return bar.length > 1 ? (float)bar.index / (float)(bar.length - 1) : 1.0f;
}

static void add(const Bar& bar, int row, int length, int instrument, float note, float velocity, float bright)
{
    bar.out->push_back({row, length, instrument, note, velocity, bright, 0});
}

// A fixed small variation per row, so repeated hats do not sound stamped.
static float humanise(int row)
{
    // Unsigned multiplication wraps, so large rows are fine. The low ten bits become a factor from
    // 0.9 to 1.0 that depends on the row alone, so each render repeats the same variation.
    uint32_t h = (uint32_t)row * 2654435761u;
    h ^= h >> 15;
    return 0.9f + 0.1f * (float)(h & 1023) / 1023.0f;
}

void musicPartGroove(const Bar& bar, const Groove& groove, float velocity, float kickBoom)
{
    // Collected apart from bar.out, so that the loop below filters and varies this groove's hits
    // and leaves notes of other parts alone.
    std::vector<NoteEvent> notes;
    musicWriteDrums(&notes, bar.row, groove.kick, MUSIC_KICK, velocity, kickBoom);
    musicWriteDrums(&notes, bar.row, groove.snare, MUSIC_SNARE, velocity, 0.0f);
    musicWriteDrums(&notes, bar.row, groove.clap, MUSIC_CLAP, velocity, 0.0f);
    musicWriteDrums(&notes, bar.row, groove.hat, MUSIC_HAT, velocity, 0.0f);
    musicWriteDrums(&notes, bar.row, groove.openHat, MUSIC_OPEN_HAT, velocity, 0.0f);
    for (NoteEvent& n : notes) {
        if (bar.fill && n.row >= bar.row + MUSIC_FILL_ROW)
            continue;
        // Only the closed hat is varied; the other drums keep the velocity their pattern gives.
        if (n.instrument == MUSIC_HAT)
            n.velocity *= humanise(n.row);
        bar.out->push_back(n);
    }
}

void musicPartPad(const Bar& bar, const Chord& chord, float velocity, float bright)
{
    for (int v = 0; v < 4; v++)
        add(bar, bar.row, MUSIC_PATTERN_ROWS, MUSIC_PAD, (float)chord.voice[v], velocity, bright);
}

void musicPartArp(const Bar& bar, const Chord& chord, float velocity, float bright)
{
    for (int s = 0; s < 16; s++) {
        int tone = ARP_ORDER[s];
        // The low two bits pick one of the four chord voices, and tones from 4 up play it an
        // octave higher: tone 6 is voice 2 plus 12.
        int note = chord.voice[tone & 3] + (tone >= 4 ? 12 : 0);
        // Steps on the beat are loudest, the eighths between them softer and the remaining
        // sixteenths softest: steps 0, 2 and 1 get 1.0, 0.8 and 0.65.
        float accent = s % 4 == 0 ? 1.0f : s % 2 == 0 ? 0.8f : 0.65f;
        add(bar, bar.row + s * MUSIC_STEP_ROWS, 2, MUSIC_PLUCK, (float)note, velocity * accent, bright);
    }
}

void musicPartKeys(const Bar& bar, const Chord& chord, float velocity, float bright)
{
    for (int s = 0; s < 16; s++) {
        if (KEYS_RHYTHM[s] != 'x')
            continue;
        int length = 1;
        // The bound is tested first, which keeps the index inside the rhythm and ends the last
        // chord with the bar.
        while (s + length < 16 && KEYS_RHYTHM[s + length] == '.')
            length++;
        // The chord is released one step early to leave a gap before the next: "x..x" spans three
        // steps and sounds for two.
        for (int v = 0; v < 4; v++)
            add(bar, bar.row + s * MUSIC_STEP_ROWS, (length - 1) * MUSIC_STEP_ROWS, MUSIC_KEYS, (float)chord.voice[v], velocity * (s == 0 ? 1.0f : 0.8f), bright);
    }
}

void musicPartBass(const Bar& bar, const char* line, int instrument, int root, float velocity, float bright)
{
    musicWriteBass(bar.out, bar.row, line, instrument, root, velocity, bright);
}

void musicPartMelody(const Bar& bar, const char* line, int instrument, float velocity, float bright, int transpose)
{
    musicWriteMelody(bar.out, bar.row, line, instrument, velocity, bright, transpose);
}

void musicPartRoll(const Bar& bar, int rows, float from, float to)
{
    int end = bar.fill ? (int)MUSIC_FILL_ROW : (int)MUSIC_PATTERN_ROWS;
    for (int r = 0; r < end; r += rows) {
        // The swell is measured over the whole pattern, so a roll cut short by a fill stops about
        // halfway to `to` instead of rising faster. `rows` must be above 0 for the loop to
        // advance.
        float x = (float)r / MUSIC_PATTERN_ROWS;
        add(bar, bar.row + r, rows, MUSIC_SNARE, 0.0f, from + (to - from) * x, 0.0f);
    }
}

void musicPartRiser(const Bar& bar, int bars, float velocity)
{
    // The event may be longer than its bar, so one call in the riser's first bar covers all of
    // `bars`.
    add(bar, bar.row, bars * MUSIC_PATTERN_ROWS, MUSIC_RISER, 0.0f, velocity, 0.0f);
}

// Before a stop: a roll of thirty-second notes up to the silence. Otherwise a
// beat of sixteenth-note snares and a beat of toms falling in pitch.
void musicPartFill(const Bar& bar, int beforeStop)
{
    int start = bar.row + MUSIC_FILL_ROW;
    if (beforeStop) {
        // Eight hits at offsets 0 to 14, rising from 0.55 to 0.97. The last one ends exactly where
        // the stop's silence starts.
        for (int r = 0; r < MUSIC_STOP_ROW - MUSIC_FILL_ROW; r += 2)
            add(bar, start + r, 2, MUSIC_SNARE, 0.0f, 0.55f + 0.03f * r, 0.0f);
        return;
    }
    static const float TOMS[4] = {52.0f, 48.0f, 45.0f, 41.0f};
    add(bar, start, 4, MUSIC_KICK, 0.0f, 0.9f, 0.4f);
    // Four snares rise from 0.6 to 0.9 over the first 16 rows, then the toms take the next 16,
    // which completes the half bar.
    for (int r = 0; r < 16; r += 4)
        add(bar, start + r, 4, MUSIC_SNARE, 0.0f, 0.6f + 0.025f * r, 0.0f);
    for (int t = 0; t < 4; t++)
        add(bar, start + 16 + 4 * t, 4, MUSIC_TOM, TOMS[t], 0.85f, 0.0f);
}

void musicPartCrash(const Bar& bar, float velocity)
{
    add(bar, bar.row, MUSIC_BEAT_ROWS, MUSIC_CRASH, 0.0f, velocity, 0.0f);
}

void musicPartImpact(const Bar& bar, float velocity)
{
    add(bar, bar.row, MUSIC_BEAT_ROWS, MUSIC_IMPACT, 0.0f, velocity, 0.0f);
}

// The last chord: Fm9 on pad and piano over a low F, held for two bars.
void musicPartFinalChord(const Bar& bar)
{
    const Chord& fm9 = MAIN_CHORDS[0];
    // Longer than one pattern, so these notes run on past the bar they are written in.
    int hold = 2 * MUSIC_PATTERN_ROWS;
    for (int v = 0; v < 4; v++) {
        add(bar, bar.row, hold, MUSIC_PAD, (float)fm9.voice[v], 0.9f, 0.5f);
        add(bar, bar.row, hold, MUSIC_KEYS, (float)fm9.voice[v], 0.8f, 0.5f);
    }
    add(bar, bar.row, hold, MUSIC_BASS, (float)fm9.root, 0.9f, 0.2f);
    add(bar, bar.row, 4, MUSIC_BELL, 77.0f, 0.7f, 0.6f);  // F5
    musicPartCrash(bar, 1.0f);
    musicPartImpact(bar, 1.0f);
}
