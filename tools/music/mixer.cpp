/*
 * Renders a song row by row into one stereo buffer. Each row applies chokes, starts its notes,
 * works out the ducking curve, renders the active voices into their instruments' channels and then
 * mixes those with echo and reverb. Voices and effects carry their state from row to row, so rows
 * must run in order.
 */
#include "mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "delay.h"
#include "instruments.h"
#include "reverb.h"
#include "timing.h"

enum {
    MAX_VOICES = 128,
    CHOKE_SAMPLES = 256,
    ECHO_ROWS = 12,  // a dotted eighth
};

struct Stereo {
    float left[MUSIC_ROW_SAMPLES];
    float right[MUSIC_ROW_SAMPLES];
};

struct Mixer {
    Voice voices[MAX_VOICES];
    Stereo channel[MUSIC_INSTRUMENT_COUNT];
    // Nonzero also marks the channels that need mixing now and clearing in the next row; the
    // others are still silent.
    int sounding[MUSIC_INSTRUMENT_COUNT];  // voices rendered into each channel this row
    Stereo voiceOut, dry, reverbSend, delaySend, echoes;
    float duck[MUSIC_ROW_SAMPLES];
    Delay delay;
    Reverb reverb;
    long lastKick;  // sample where the last kick started, or -1
    int stolen;
};

static void clear(Stereo* s)
{
    memset(s, 0, sizeof(*s));
}

// Returns the first idle voice. With all 128 busy it takes the one with the greatest age, which
// stops without a fade, and counts the theft.
static Voice* freeVoice(Mixer* m)
{
    Voice* oldest = &m->voices[0];
    for (Voice& v : m->voices) {
        if (!v.active)
            return &v;
        if (v.age > oldest->age)
            oldest = &v;
    }
    m->stolen++;
    return oldest;
}

// A legato note retunes the instrument's held voice, if it has one.
static bool glide(Mixer* m, const NoteEvent& e)
{
    for (Voice& v : m->voices) {
        // A voice past its gate is already in its tail and a choked one is fading out, so neither
        // is retuned; the caller then starts a new voice.
        if (!v.active || v.instrument != e.instrument || v.age > v.gate || v.choke)
            continue;
        // The tail after the gate keeps its length. With age 5000, gate 7056 and life 9056, a note
        // of two rows (3528 samples) moves the gate to 8528 and life to 10528.
        int tail = v.life - v.gate;
        v.gate = v.age + e.length * MUSIC_ROW_SAMPLES;
        v.life = v.gate + tail;
        v.noteAge = 0;
        v.note = e.note;
        v.targetHz = musicNoteHz(e.note);
        v.velocity = e.velocity;
        return true;
    }
    return false;
}

static void startVoice(Mixer* m, const NoteEvent& e, uint32_t seed)
{
    const Instrument& ins = musicInstruments[e.instrument];
    if (ins.legato && e.glide && glide(m, e))
        return;
    Voice* v = freeVoice(m);
    // The slot may hold a finished or stolen voice, whose age and choke must not leak into the new
    // note. The instrument's start call comes last, as it builds on the fields set here.
    memset(v, 0, sizeof(*v));
    v->instrument = e.instrument;
    v->active = 1;
    v->gate = e.length * MUSIC_ROW_SAMPLES;
    v->note = e.note;
    v->velocity = e.velocity;
    v->bright = e.bright;
    v->hz = v->targetHz = musicNoteHz(e.note);
    // Seeding from the event's index gives each note its own noise, yet the same song repeats it
    // exactly.
    v->noise.state = seed * 2654435761u + 0x9e3779b9u;
    ins.start(v);
}

static void renderVoice(Mixer* m, Voice* v)
{
    const Instrument& ins = musicInstruments[v->instrument];
    Stereo* channel = &m->channel[v->instrument];
    if (!v->choke) {
        ins.render(v, channel->left, channel->right, MUSIC_ROW_SAMPLES);
    } else {
        clear(&m->voiceOut);
        ins.render(v, m->voiceOut.left, m->voiceOut.right, MUSIC_ROW_SAMPLES);
        for (int i = 0; i < MUSIC_ROW_SAMPLES; i++) {
            // choke starts at 257, so the first gain is 256 / 256 = 1. It drops by one a sample
            // and rests at 1, gain 0, well before the row ends; 0 is kept for voices that are not
            // choked.
            float fade = (float)(v->choke - 1) / CHOKE_SAMPLES;
            if (v->choke > 1)
                v->choke--;
            channel->left[i] += m->voiceOut.left[i] * fade;
            channel->right[i] += m->voiceOut.right[i] * fade;
        }
    }
    if (v->age >= v->life || v->choke == 1)
        v->active = 0;
}

// How far the kick pushes the ducked channels down, 0..1, `since` samples after it.
static float duckShape(long since)
{
    // At 44.1 kHz the dip deepens over about 176 samples and recovers over 12348; halfway through
    // the recovery the push is 0.5 * 0.5 = 0.25.
    const float attack = 0.004f * MUSIC_RATE, recover = 0.28f * MUSIC_RATE;
    if (since < 0)
        return 0.0f;
    if (since < attack)
        return since / attack;
    float x = (since - attack) / recover;
    return x < 1.0f ? (1.0f - x) * (1.0f - x) : 0.0f;
}

static void mixChannels(Mixer* m)
{
    clear(&m->dry);
    clear(&m->reverbSend);
    clear(&m->delaySend);
    for (int c = 0; c < MUSIC_INSTRUMENT_COUNT; c++) {
        if (!m->sounding[c])
            continue;
        const Instrument& ins = musicInstruments[c];
        // Equal-power panning: at the centre both factors come to 1, and at full left they are
        // 1.414 and 0.
        float angle = (ins.pan + 1.0f) * 0.25f * 3.14159265f;
        float panLeft = std::cos(angle) * 1.41421356f, panRight = std::sin(angle) * 1.41421356f;
        const Stereo& ch = m->channel[c];
        for (int i = 0; i < MUSIC_ROW_SAMPLES; i++) {
            float g = ins.gain * (1.0f - ins.duck * m->duck[i]);
            float l = ch.left[i] * g * panLeft, r = ch.right[i] * g * panRight;
            m->dry.left[i] += l;
            m->dry.right[i] += r;
            m->reverbSend.left[i] += l * ins.reverb;
            m->reverbSend.right[i] += r * ins.reverb;
            m->delaySend.left[i] += l * ins.delay;
            m->delaySend.right[i] += r * ins.delay;
        }
    }
    clear(&m->echoes);
    musicDelayProcess(&m->delay, m->delaySend.left, m->delaySend.right, m->echoes.left, m->echoes.right, MUSIC_ROW_SAMPLES);
    for (int i = 0; i < MUSIC_ROW_SAMPLES; i++) {
        m->dry.left[i] += m->echoes.left[i];
        m->dry.right[i] += m->echoes.right[i];
        // Part of the echo also feeds the reverb, so the delay has to run first.
        m->reverbSend.left[i] += 0.3f * m->echoes.left[i];
        m->reverbSend.right[i] += 0.3f * m->echoes.right[i];
    }
    musicReverbProcess(&m->reverb, m->reverbSend.left, m->reverbSend.right, m->dry.left, m->dry.right, MUSIC_ROW_SAMPLES);
}

int musicRenderSong(const std::vector<NoteEvent>& events, const std::vector<int>& chokeRows, int rows, float* out)
{
    // The empty parentheses zero the whole mixer, so no voice is active and every channel starts
    // silent.
    std::unique_ptr<Mixer> m(new Mixer());
    musicDelayInit(&m->delay, ECHO_ROWS * MUSIC_ROW_SAMPLES, 0.42f);
    musicReverbInit(&m->reverb, 2.6f);
    m->lastKick = -1;
    size_t next = 0;
    for (int row = 0; row < rows; row++) {
        long rowStart = (long)row * MUSIC_ROW_SAMPLES;
        // Chokes come before the row's own notes, which therefore sound in full. The search needs
        // chokeRows in ascending order.
        if (std::binary_search(chokeRows.begin(), chokeRows.end(), row))
            for (Voice& v : m->voices)
                if (v.active)
                    v.choke = CHOKE_SAMPLES + 1;
        // An event placed after one of a later row would never match, and it would hold back all
        // events behind it.
        for (; next < events.size() && events[next].row == row; next++) {
            startVoice(m.get(), events[next], (uint32_t)next);
            if (events[next].instrument == MUSIC_KICK)
                m->lastKick = rowStart;
        }
        for (int i = 0; i < MUSIC_ROW_SAMPLES; i++)
            m->duck[i] = m->lastKick < 0 ? 0.0f : duckShape(rowStart + i - m->lastKick);
        for (int c = 0; c < MUSIC_INSTRUMENT_COUNT; c++)
            if (m->sounding[c]) {
                clear(&m->channel[c]);
                m->sounding[c] = 0;
            }
        for (Voice& v : m->voices)
            if (v.active) {
                m->sounding[v.instrument]++;
                renderVoice(m.get(), &v);
            }
        mixChannels(m.get());
        float* frame = out + rowStart * 2;
        for (int i = 0; i < MUSIC_ROW_SAMPLES; i++) {
            frame[2 * i] = m->dry.left[i];
            frame[2 * i + 1] = m->dry.right[i];
        }
    }
    return m->stolen;
}
