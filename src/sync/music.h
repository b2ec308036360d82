// The music clock: the soundtrack is the show's only clock, counted in rows
// (sync/rows.h).
#pragma once
#include <string>
#include <vector>

#include "platform/audio.h"
#include "sync/data.h"
#include "sync/rows.h"

// The soundtrack, and the row where the show ends (pattern 119.5): the
// soundtrack must last at least that long.
#define QUOB_SOUNDTRACK "data/demobiisi_v33.mp3"
enum { QUOB_SHOW_END_ROW = 7648 };

// The tracks the show reads, bound once at start-up.
struct DemoTracks {
    SyncTrack* camRot;
    SyncTrack* camDist;
    SyncTrack* camXOffset;
    SyncTrack* camYOffset;
    SyncTrack* camZOffset;
    SyncTrack* camFov;
    SyncTrack* camTilt;
    SyncTrack* tgtX;
    SyncTrack* tgtY;
    SyncTrack* tgtZ;
    SyncTrack* fxnum;
    SyncTrack* gump;
    SyncTrack* noisebr;
    SyncTrack* imagebr;
    SyncTrack* imagenum;
    SyncTrack* blockpow;
    SyncTrack* sinpow;
    SyncTrack* linepow;
    SyncTrack* colorsep;
    SyncTrack* contrast;
    SyncTrack* obubr;
    SyncTrack* word;
    SyncTrack* backbr;
    SyncTrack* deformPow;
    SyncTrack* deformFrq;
    SyncTrack* deformRet;
    SyncTrack* effectBr;
    SyncTrack* glowBr;
    SyncTrack* glowMinus;
    SyncTrack* glowMult;
    SyncTrack* leiska;
};

extern HSTREAM quobMusic;
extern SyncDevice* quobSync;
extern DemoTracks quobTracks;

// Binds every track of the show on the device, in the show's fixed order.
void quobBindTracks(SyncDevice* device, DemoTracks* tracks);
// The names of the tracks the show reads, in that order, each once.
std::vector<std::string> quobShowTrackNames();

// Opens the audio device, the soundtrack and the sync tracks, and starts playing.
void quobMusicStart();
// The same on the silent device, without playing: for rendering chosen rows,
// set with quobMusicSetRow.
void quobMusicOpenSilent();
void quobMusicStop();
// Moves the music to a fractional row (the frame nearest to it).
void quobMusicSetRow(HSTREAM stream, double row);
// The music loops over rows [start, end), wrapping where its sound is made
// (quobAudioSetLoop); end <= start: no loop.
void quobMusicSetLoop(HSTREAM stream, int start, int end);
// The audible row: seconds * QUOB_ROWS_PER_SECOND + 0.001.
double quobMusicRow(HSTREAM stream);
// Pauses when pause is non-zero, else resumes without restarting.
void quobMusicPause(HSTREAM stream, int pause);
void quobMusicSeekRow(HSTREAM stream, int row);
int quobMusicIsPlaying(HSTREAM stream);
// The developer keys, read from the last window message: Space pauses and
// resumes, Page Up / Page Down move 16 rows, Up / Down move one row.
void quobTransportKeys();
