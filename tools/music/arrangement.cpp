// The arrangement: what each kind of section plays, bar by bar, and how the
// structure's hits, stops and end shape the notes.
#include <algorithm>

#include "instruments.h"
#include "parts.h"
#include "sequence.h"
#include "timing.h"

static const Chord& mainChord(const Bar& b)
{
    return MAIN_CHORDS[b.index % 4];
}

// Pad swelling and opening, the bell's motif, then a dim pluck.
static void intro(const Bar& b)
{
    float x = musicProgress(b);
    musicPartPad(b, mainChord(b), std::min(1.0f, 0.45f + 0.2f * b.index), 0.12f + 0.33f * x);
    if (b.index >= 4)
        musicPartMelody(b, MOTIF[b.index % 4], MUSIC_BELL, 0.6f, 0.5f, 0);
    if (b.index >= b.length - 2)
        musicPartArp(b, mainChord(b), 0.45f, 0.15f);
    if (b.index == b.length - 2)
        musicPartRiser(b, 2, 0.5f);
}

// Kick on every beat, the pluck opening up, hats, claps and offbeat bass
// joining every four bars, then a snare roll and a riser.
static void build(const Bar& b)
{
    const Chord& chord = mainChord(b);
    float x = musicProgress(b);
    int fromEnd = b.length - b.index;
    musicPartPad(b, chord, 0.7f, 0.4f + 0.15f * x);
    musicPartArp(b, chord, 0.7f, 0.2f + 0.65f * x);
    Groove groove = FOUR_FLOOR;
    if (b.index < 4)
        groove.hat = "................";
    if (b.index < 8)
        groove.clap = "................";
    musicPartGroove(b, groove, 0.8f, 0.35f);
    if (b.index >= 8)
        musicPartBass(b, OFFBEAT_BASS, MUSIC_BASS, chord.root, 0.7f, 0.35f + 0.3f * x);
    if (b.index < 8)
        musicPartMelody(b, MOTIF[b.index % 4], MUSIC_BELL, 0.5f, 0.4f, 0);
    if (fromEnd <= 4) {
        static const int ROLL_ROWS[4] = {2, 4, 8, 8};
        musicPartRoll(b, ROLL_ROWS[fromEnd - 1], 0.35f + 0.1f * (4 - fromEnd), 0.5f + 0.12f * (4 - fromEnd));
    }
    if (fromEnd == 4)
        musicPartRiser(b, 4, 1.0f);
}

// The half-time beat with the bass, pads, a quiet pluck and the lead: the hook
// twice, then the answer with the bell shadowing it an octave up.
static void drop(const Bar& b)
{
    const Chord& chord = mainChord(b);
    bool turn = b.index % 4 == 3;
    musicPartGroove(b, turn ? HALF_TIME_TURN : HALF_TIME, 1.0f, 0.6f);
    musicPartBass(b, HALF_TIME_BASS[turn], MUSIC_BASS, chord.root, 1.0f, 0.55f);
    musicPartPad(b, chord, 0.8f, 0.55f);
    musicPartArp(b, chord, 0.45f, 0.5f);
    const char* const* melody = b.index >= 16 ? ANSWER : HOOK;
    musicPartMelody(b, melody[b.index % 8], MUSIC_LEAD, 0.9f, 0.7f, 0);
    if (b.index >= 16)
        musicPartMelody(b, melody[b.index % 8], MUSIC_BELL, 0.3f, 0.6f, 12);
}

// No drums. First half: its own chords with piano and the bell's tune over a
// soft low bass; second half: the main chords and the hook on a dark lead.
static void breakdown(const Bar& b)
{
    bool second = b.index >= b.length / 2;
    const Chord& chord = second ? mainChord(b) : BREAK_CHORDS[b.index % 4];
    musicPartPad(b, chord, 0.65f, 0.35f + 0.1f * second);
    musicPartKeys(b, chord, 0.55f, 0.4f);
    musicPartBass(b, REESE_BASS[0], MUSIC_BASS, chord.root, 0.5f, 0.05f);
    if (!second)
        musicPartMelody(b, BREAK_TUNE[b.index % 8], MUSIC_BELL, 0.7f, 0.5f, 0);
    else
        musicPartMelody(b, HOOK[b.index % 8], MUSIC_LEAD, 0.7f, 0.3f + 0.2f * musicProgress(b), 0);
    if (second && b.index >= b.length - 4)
        musicPartArp(b, chord, 0.4f, 0.25f);
}

// Kick again, the snare roll getting denser, a riser over the whole section,
// and the hook opening up towards the finale.
static void rise(const Bar& b)
{
    const Chord& chord = mainChord(b);
    float x = musicProgress(b);
    musicPartPad(b, chord, 0.85f, 0.4f + 0.25f * x);
    musicPartArp(b, chord, 0.75f, 0.25f + 0.7f * x);
    musicPartGroove(b, FOUR_FLOOR, 0.9f, 0.35f);
    musicPartMelody(b, HOOK[b.index % 8], MUSIC_LEAD, 0.8f, 0.35f + 0.45f * x, 0);
    if (b.index >= b.length / 2)
        musicPartBass(b, OFFBEAT_BASS, MUSIC_BASS, chord.root, 0.85f, 0.5f);
    static const int ROLL_ROWS[4] = {16, 8, 4, 2};
    musicPartRoll(b, ROLL_ROWS[std::min(3, b.index * 4 / b.length)], 0.3f + 0.4f * x, 0.45f + 0.5f * x);
    if (b.index == 0)
        musicPartRiser(b, b.length, 1.0f);
}

// Drum & bass at double time with the reese, full pluck and the lead taking
// turns with hook and answer; the bell doubles it an octave up in the second
// half. Three bars before the middle the kick drops out and the reese closes,
// so that the second half lands again.
static void finale(const Bar& b)
{
    const Chord& chord = mainChord(b);
    bool turn = b.index % 4 == 3;
    int breath = b.index >= b.length / 2 - 4 && b.index < b.length / 2 - 1 ? b.index - (b.length / 2 - 5) : 0;
    Groove groove = turn ? DOUBLE_TIME_TURN : DOUBLE_TIME;
    if (breath)
        groove.kick = "................";
    musicPartGroove(b, groove, breath ? 0.8f : 1.0f, 0.15f);
    musicPartBass(b, REESE_BASS[turn], MUSIC_REESE, chord.root, 1.0f, 0.6f - 0.13f * breath);
    musicPartPad(b, chord, 0.85f, 0.65f);
    musicPartArp(b, chord, 0.65f, 0.65f);
    const char* const* melody = b.index / 8 % 2 ? ANSWER : HOOK;
    musicPartMelody(b, melody[b.index % 8], MUSIC_LEAD, 1.0f, 0.85f, 0);
    if (b.index >= b.length / 2)
        musicPartMelody(b, melody[b.index % 8], MUSIC_BELL, 0.45f, 0.7f, 12);
}

// The band leaving: half-time beat, then kick and hats, then pad and motif.
static void outro(const Bar& b)
{
    const Chord& chord = mainChord(b);
    float fade = 1.0f - 0.5f * musicProgress(b);
    musicPartPad(b, chord, 0.85f * fade, 0.5f - 0.25f * musicProgress(b));
    musicPartArp(b, chord, 0.6f * fade, 0.5f - 0.3f * musicProgress(b));
    if (b.index < 4) {
        musicPartGroove(b, b.index == 3 ? HALF_TIME_TURN : HALF_TIME, 1.0f, 0.6f);
        musicPartBass(b, HALF_TIME_BASS[b.index == 3], MUSIC_BASS, chord.root, 1.0f, 0.5f);
    } else if (b.index < 8) {
        Groove thin = HALF_TIME;
        thin.snare = thin.clap = "................";
        musicPartGroove(b, thin, 0.85f, 0.6f);
    } else {
        musicPartMelody(b, MOTIF[b.index % 4], MUSIC_BELL, 0.55f, 0.5f, 0);
    }
}

struct Arrangement {
    const char* name;
    void (*write)(const Bar& bar);
};

static const Arrangement ARRANGEMENTS[] = {
    {"intro", intro}, {"build", build}, {"drop", drop}, {"breakdown", breakdown},
    {"rise", rise}, {"finale", finale}, {"outro", outro},
};

static const Arrangement* findArrangement(const std::string& name)
{
    for (const Arrangement& a : ARRANGEMENTS)
        if (name == a.name)
            return &a;
    return nullptr;
}

std::vector<int> musicChokeRows(const SongStructure& song)
{
    std::vector<int> rows;
    for (const Hit& h : song.hits)
        if (h.kind == MUSIC_HIT_STOP)
            rows.push_back(h.pattern * MUSIC_PATTERN_ROWS + MUSIC_STOP_ROW);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Nothing starts in a stop's silence, and notes held into it end where it starts;
// nothing sounds past the end row.
static void applyStopsAndEnd(const SongStructure& song, std::vector<NoteEvent>* events)
{
    std::vector<NoteEvent> kept;
    for (NoteEvent e : *events) {
        bool silenced = e.row >= song.endRow;
        for (int stop : musicChokeRows(song)) {
            int resume = stop - MUSIC_STOP_ROW + MUSIC_PATTERN_ROWS;
            if (e.row >= stop && e.row < resume)
                silenced = true;
            else if (e.row < stop && e.row + e.length > stop)
                e.length = stop - e.row;
        }
        e.length = std::min(e.length, song.endRow - e.row);
        if (!silenced)
            kept.push_back(e);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const NoteEvent& a, const NoteEvent& b) { return a.row < b.row; });
    *events = kept;
}

static int endPattern(const SongStructure& song)
{
    for (const Hit& h : song.hits)
        if (h.kind == MUSIC_HIT_END)
            return h.pattern;
    return song.sections.back().last;
}

static void writeHits(const SongStructure& song, const Bar& bar, int pattern)
{
    if (musicHasHit(song, MUSIC_HIT_FILL, pattern))
        musicPartFill(bar, musicHasHit(song, MUSIC_HIT_STOP, pattern));
    if (musicHasHit(song, MUSIC_HIT_DROP, pattern)) {
        musicPartImpact(bar, 1.0f);
        musicPartCrash(bar, 1.0f);
    }
    if (musicHasHit(song, MUSIC_HIT_CRASH, pattern))
        musicPartCrash(bar, 0.8f);
}

bool musicSequence(const SongStructure& song, std::vector<NoteEvent>* events, std::string* error)
{
    events->clear();
    for (const Section& s : song.sections)
        if (!findArrangement(s.name)) {
            *error = "no arrangement for a section named " + s.name;
            return false;
        }
    int last = endPattern(song);
    for (int p = 0; p <= last; p++) {
        const Section* section = musicSectionAt(song, p);
        const Arrangement* arrangement = findArrangement(section->name);
        Bar bar = {events, p * MUSIC_PATTERN_ROWS, p - section->first, section->last - section->first + 1,
                   musicHasHit(song, MUSIC_HIT_FILL, p)};
        if (p == last && musicHasHit(song, MUSIC_HIT_END, p))
            musicPartFinalChord(bar);
        else
            arrangement->write(bar);
        writeHits(song, bar, p);
    }
    applyStopsAndEnd(song, events);
    return true;
}
