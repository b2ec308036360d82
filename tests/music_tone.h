// The 10-second test tone as the soundtrack, on the audio device of this run.
#pragma once
#include "sync/music.h"

inline HSTREAM openTone()
{
    quobAudioInit(nullptr, 44100);  // refused, and harmless, when already open
    quobAudioStreamFree(quobMusic);
    quobMusic = quobAudioStreamCreateFile(QUOB_TEST_TONE);
    quobAudioStart();
    return quobMusic;
}
