// The sound output on SDL2.
#include "platform/audio_output.h"

#include <SDL.h>

#ifdef QUOB_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

enum { QUOB_OUTPUT_BUFFER_FRAMES = 1024 };

static SDL_AudioDeviceID device;
static QuobOutputFill fillBuffer;

static void quobOutputCallback(void*, Uint8* out, int bytes)
{
    fillBuffer(out, bytes);
}

#ifdef QUOB_HAVE_ALSA
static void quobAlsaQuiet(const char*, int, const char*, int, const char*, ...) {}
#endif

// ALSA prints its own error lines while SDL looks for a sound card (eight of
// them when there is none); the audio layer says in one line what it found.
static void quobQuietSoundDriver()
{
#ifdef QUOB_HAVE_ALSA
    snd_lib_error_set_handler(quobAlsaQuiet);
#endif
}

int quobOutputOpen(int frequency, QuobOutputFill fill, int* latencyFrames, const char** why)
{
    quobQuietSoundDriver();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *why = SDL_GetError();
        return 0;
    }
    fillBuffer = fill;
    SDL_AudioSpec want = {};
    want.freq = frequency;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = QUOB_OUTPUT_BUFFER_FRAMES;
    want.callback = quobOutputCallback;
    SDL_AudioSpec have;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        *why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    *latencyFrames = have.samples;
    return 1;
}

void quobOutputStart()
{
    SDL_PauseAudioDevice(device, 0);
}

void quobOutputClose()
{
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = 0;
}

void quobOutputLock()
{
    SDL_LockAudioDevice(device);
}

void quobOutputUnlock()
{
    SDL_UnlockAudioDevice(device);
}

uint64_t quobOutputTicks()
{
    return SDL_GetPerformanceCounter();
}

uint64_t quobOutputTicksPerSecond()
{
    return SDL_GetPerformanceFrequency();
}

int quobOutputPlayed(int64_t*)
{
    // SDL reports no play position: the stream's clock runs on its buffer requests.
    return 0;
}

void quobOutputFlush()
{
    // SDL drops nothing a callback device has taken: a seek is heard a buffer later.
}
