// Writes the soundtrack: quob_music <structure file> <output.mp3>
#include <cstdio>

#include "mp3.h"
#include "song.h"

int main(int argc, char** argv)
{
    // Exit status 2 means wrong arguments; 1 means that reading, rendering or writing failed.
    if (argc != 3) {
        fprintf(stderr, "usage: %s <structure file> <output.mp3>\n", argv[0]);
        return 2;
    }
    SongStructure song;
    SongRender render;
    std::string error;
    // Evaluation stops at the first step that fails, so no output is written unless reading and
    // rendering both succeeded. The PCM holds two floats per frame, hence the halving.
    if (!musicReadStructure(argv[1], &song, &error) || !musicRenderStructure(song, &render, &error) ||
        !musicWriteMp3(argv[2], render.pcm.data(), (long)render.pcm.size() / 2, &error)) {
        fprintf(stderr, "quob_music: %s\n", error.c_str());
        return 1;
    }
    printf("quob_music: %d notes, %.2f LUFS, peak %.2f dBFS, gain %.2f dB, limiting up to %.2f dB\n", render.notes,
           render.master.loudness, render.master.peak, render.master.gain, render.master.limiting);
    if (render.stolen)
        printf("quob_music: %d notes took the place of a sounding voice\n", render.stolen);
    return 0;
}
