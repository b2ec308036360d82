// Writes a short MP3 test signal: a quiet sine tone, 44.1 kHz stereo, encoded
// with fixed settings so that the same arguments give the same bytes.
//
//     make_tone OUTPUT.mp3 SECONDS [FREQUENCY]
#include <lame/lame.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: make_tone OUTPUT.mp3 SECONDS [FREQUENCY]\n");
        return 2;
    }
    const int rate = 44100;
    double seconds = atof(argv[2]);
    double frequency = argc > 3 ? atof(argv[3]) : 440.0;
    int frames = (int)(seconds * rate);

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
            double v = 0.2 * sin(2.0 * 3.141592653589793 * frequency * (done + i) / rate);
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
