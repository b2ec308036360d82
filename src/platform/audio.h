// Sound output and the soundtrack stream.
//
// One output device at a fixed rate, and MP3 file streams scanned whole when
// they are opened so that positions and seeks are sample-exact. Positions are
// in bytes of 16-bit stereo frames at the stream's rate (4 bytes per frame).
// The position is what is audible now: it follows the play position that the
// device reports where the system gives one (waveOut), else the device's
// buffer requests, and moves smoothly between them; it never runs backwards
// while playing, stands still while paused, and is exact right after a seek
// (until the device reports playing past it). Seeks and pauses drop the sound
// already queued where the system can. Without a sound card the device is
// silent and its clock runs in real time. Call everything from one thread.
#pragma once
#include <cstdint>

#include "platform/win.h"

typedef uint32_t HSTREAM;

enum QuobAudioActivity {
    QUOB_AUDIO_STOPPED = 0,
    QUOB_AUDIO_PLAYING = 1,
    QUOB_AUDIO_STALLED = 2,
    QUOB_AUDIO_PAUSED = 3,
};

// Opens the default output device at the frequency, or a silent device when
// there is none (with a note on stderr). 0 on a real failure.
int quobAudioInit(HWND window, int frequency);
// The silent device alone, whatever output exists (headless rendering).
int quobAudioInitSilent(int frequency);
// 1 when the device is the silent stand-in.
int quobAudioIsSilent();
void quobAudioStart();
void quobAudioUpdate();
void quobAudioFree();

// Opens and scans an MP3 file; 0 when it cannot be opened or decoded, with
// the reason in quobAudioError.
HSTREAM quobAudioStreamCreateFile(const char* path);
// Why the last stream failed to open, in a few words ("is a directory", the
// decoder's own message); empty when nothing failed.
const char* quobAudioError();
// Lengthens the stream with silence to at least this many bytes: playback and
// the clock run on through it as through the music.
void quobAudioExtendWithSilence(HSTREAM stream, int64_t bytes);
void quobAudioStreamFree(HSTREAM stream);
// Plays from the current position, or from the start with restart set.
int quobAudioPlay(HSTREAM stream, int restart);
int quobAudioPause(HSTREAM stream);
QuobAudioActivity quobAudioIsActive(HSTREAM stream);
int64_t quobAudioGetPosition(HSTREAM stream);
// The position that the output device itself reports playing, for measuring
// the clock against it: -1 while paused or stopped, and where the system
// reports no play position (SDL).
int64_t quobAudioGetDevicePosition(HSTREAM stream);
int64_t quobAudioGetLength(HSTREAM stream);
// Moves to a byte position, clamped to the stream; playback state is kept.
int quobAudioSetPosition(HSTREAM stream, int64_t bytes);
// Plays the bytes [start, end) over and over (none when end <= start): music
// that plays from before the end goes back to the start as the end is
// reached, sample for sample, and the position goes back with it; music moved
// past the end plays on. Moves keep the loop; setting it moves to the
// position (dropping what is queued, as a move does).
int quobAudioSetLoop(HSTREAM stream, int64_t startBytes, int64_t endBytes);
double quobAudioBytes2Seconds(HSTREAM stream, int64_t bytes);
// The byte position of the frame nearest to that time.
int64_t quobAudioSeconds2Bytes(HSTREAM stream, double seconds);
