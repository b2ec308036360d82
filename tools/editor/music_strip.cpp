/*
 * Gathers what is drawn beside the rows: drum hits and sections from the song's structure, and a
 * loudness peak per row from the soundtrack. Opening reads the structure at once and leaves the
 * slow decoding to a thread, which writes the peaks before it sets ready, so they are to be read
 * only after that. The strip must stay at its address until closing has joined the thread.
 */
#include "music_strip.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>

#include "instruments.h"
#include "sequence.h"
#include "sync/rows.h"

std::vector<float> musicRowPeaks(const short* samples, long frames, int rate)
{
    double perRow = rate / QUOB_ROWS_PER_SECOND;
    // Rounded up so that a last, partial row has its own peak: with 4410 frames a row, 10000
    // frames make 3 rows.
    std::vector<float> peaks((size_t)std::ceil(frames / perRow), 0.0f);
    for (long f = 0; f < frames; f++) {
        float level = std::max(std::abs(samples[2 * f]), std::abs(samples[2 * f + 1])) / 32768.0f;
        float& peak = peaks[(size_t)(f / perRow)];
        peak = std::max(peak, level);
    }
    return peaks;
}

// The whole file as 16-bit stereo; empty when it cannot be decoded.
static std::vector<short> decodeSoundtrack(const std::string& path, int* rate)
{
    std::vector<short> pcm;
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    long sampleRate = 0;
    int channels = 0, encoding = 0;
    // Clearing the formats first leaves 44100 Hz 16-bit stereo as the only output, which the
    // two-samples-a-frame arithmetic relies on.
    if (!h || mpg123_format_none(h) != MPG123_OK || mpg123_format(h, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16) ||
        mpg123_open(h, path.c_str()) != MPG123_OK || mpg123_getformat(h, &sampleRate, &channels, &encoding)) {
        mpg123_delete(h);
        return pcm;
    }
    unsigned char buffer[65536];
    size_t done = 0;
    int status;
    // At most 20 minutes: a file that claims more is not the soundtrack.
    const size_t limit = (size_t)sampleRate * 2 * 1200;
    while ((status = mpg123_read(h, buffer, sizeof buffer, &done)) == MPG123_OK || status == MPG123_NEW_FORMAT) {
        const short* s = (const short*)buffer;
        // done counts bytes, so a full buffer of 65536 adds 32768 samples.
        pcm.insert(pcm.end(), s, s + done / 2);
        if (pcm.size() > limit)
            break;
    }
    mpg123_close(h);
    mpg123_delete(h);
    *rate = (int)sampleRate;
    return pcm;
}

static void readDrums(MusicStrip* m)
{
    std::vector<NoteEvent> events;
    std::string error;
    if (!musicSequence(m->song, &events, &error)) {
        m->problem = error;
        return;
    }
    for (const NoteEvent& e : events) {
        int drum = e.instrument == MUSIC_KICK ? EDITOR_KICK : e.instrument == MUSIC_SNARE ? EDITOR_SNARE
                   : e.instrument == MUSIC_CLAP ? EDITOR_CLAP
                   : e.instrument == MUSIC_HAT || e.instrument == MUSIC_OPEN_HAT ? EDITOR_HAT : -1;
        if (drum >= 0)
            m->drums.push_back(EditorDrumHit{e.row, drum, e.velocity});
    }
}

void musicStripOpen(MusicStrip* m, const std::string& structurePath, const std::string& soundtrackPath)
{
    // A structure that cannot be read leaves a problem and no drums, but the peaks are still
    // decoded.
    std::string error;
    if (musicReadStructure(structurePath.c_str(), &m->song, &error))
        readDrums(m);
    else
        m->problem = error;
    mpg123_init();
    m->decoder = std::thread([m, soundtrackPath] {
        int rate = 44100;
        std::vector<short> pcm = decodeSoundtrack(soundtrackPath, &rate);
        if (!pcm.empty())
            m->peaks = musicRowPeaks(pcm.data(), (long)pcm.size() / 2, rate);
        m->ready = true;
    });
}

void musicStripClose(MusicStrip* m)
{
    // Waits for the decoding to end; destroying a thread still joinable would terminate the
    // program.
    if (m->decoder.joinable())
        m->decoder.join();
}

const Section* musicStripSection(const MusicStrip& m, int row)
{
    return musicSectionAt(m.song, row / 64);
}

int musicStripSectionStep(const MusicStrip& m, int row, int direction)
{
    // best == row means none found yet. With sections starting at rows 0, 256 and 512, row 300
    // steps forward to 512 and back to 256; past the last start, the row is returned unchanged.
    int best = row;
    for (const Section& s : m.song.sections) {
        int start = s.first * 64;
        if (direction > 0 && start > row && (best == row || start < best))
            best = start;
        if (direction < 0 && start < row && (best == row || start > best))
            best = start;
    }
    return best;
}
