// Writes a short MP3 test signal: a quiet sine tone, 44.1 kHz stereo, encoded
// with fixed settings so that the same arguments give the same bytes. Given
// spans of seconds, the tone sounds only within them and the rest is silent:
// marks that a test can find in what it hears. A span sounds at the level
// given after '@' (of full scale; 0.2 without), and where spans overlap the
// last one given holds.
//
//     make_tone OUTPUT.mp3 SECONDS [FREQUENCY [FROM-TO[@LEVEL] ...]]
#include <lame/lame.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

struct Span {
    double from, to, level;
};

// The tone's level at a frame: 0.2 without spans.
static double levelAt(const std::vector<Span>& spans, int frame, int rate)
{
    double level = spans.empty() ? 0.2 : 0.0;
    for (const Span& span : spans)
        if (frame >= span.from * rate && frame < span.to * rate)
            level = span.level;
    return level;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: make_tone OUTPUT.mp3 SECONDS [FREQUENCY [FROM-TO[@LEVEL] ...]]\n");
        return 2;
    }
    const int rate = 44100;
    double seconds = atof(argv[2]);
    double frequency = argc > 3 ? atof(argv[3]) : 440.0;
    int frames = (int)(seconds * rate);
    std::vector<Span> spans;
    for (int i = 4; i < argc; i++) {
        Span span = {0, 0, 0.2};
        int read = sscanf(argv[i], "%lf-%lf@%lf", &span.from, &span.to, &span.level);
        if (read < 2 || !(span.from < span.to) || !(span.level >= 0 && span.level <= 1)) {
            fprintf(stderr, "make_tone: bad span \"%s\": give FROM-TO in seconds, @LEVEL from 0 to 1\n", argv[i]);
            return 2;
        }
        spans.push_back(span);
    }

    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, 2);
    lame_set_brate(lame, 128);
    lame_set_quality(lame, 7);
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0)
        return 1;

    FILE* out = fopen(argv[1], "w+b");  // the tag frame is written back at the start
    if (!out)
        return 1;
    const int block = 4096;
    std::vector<short> left(block), right(block);
    std::vector<unsigned char> mp3(block * 2 + 7200);
    for (int done = 0; done < frames; done += block) {
        int n = frames - done < block ? frames - done : block;
        for (int i = 0; i < n; i++) {
            double v = levelAt(spans, done + i, rate) * sin(2.0 * 3.141592653589793 * frequency * (done + i) / rate);
            left[i] = right[i] = (short)lrint(v * 32767.0);
        }
        int bytes = lame_encode_buffer(lame, left.data(), right.data(), n, mp3.data(), (int)mp3.size());
        fwrite(mp3.data(), 1, (size_t)bytes, out);
    }
    int bytes = lame_encode_flush(lame, mp3.data(), (int)mp3.size());
    fwrite(mp3.data(), 1, (size_t)bytes, out);
    lame_mp3_tags_fid(lame, out);
    fclose(out);
    lame_close(lame);
    return 0;
}
