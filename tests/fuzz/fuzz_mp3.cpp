// The soundtrack stream: opening and scanning an MP3 file, its length, and
// positions set and read anywhere in it and outside it (on the silent device).
#include "fuzz_support.h"
#include "platform/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = quobAudioInitSilent(44100);
    FUZZ_CHECK(ready);
    HSTREAM stream = quobAudioStreamCreateFile(fuzzScratchFile(data, size, ".mp3"));
    if (!stream) {
        FUZZ_CHECK(quobAudioError()[0] != 0);
        return 0;
    }
    int64_t length = quobAudioGetLength(stream);
    FUZZ_CHECK(length > 0);
    for (double seconds : {-1.0, 0.0, 0.5, quobAudioBytes2Seconds(stream, length) / 2, 1e6}) {
        quobAudioSetPosition(stream, quobAudioSeconds2Bytes(stream, seconds));
        int64_t at = quobAudioGetPosition(stream);
        FUZZ_CHECK(at >= 0 && at <= length);
    }
    quobAudioExtendWithSilence(stream, length * 2);
    FUZZ_CHECK(quobAudioGetLength(stream) == length * 2);
    quobAudioStreamFree(stream);
    return 0;
}
