/*
 * Opens the soundtrack and the sync tracks, and turns the stream's position into rows and back,
 * through seconds and bytes. quobMusicStart and quobMusicOpenSilent both go through quobMusicOpen,
 * which fills the shared quobMusic, quobSync and quobTracks; one of them has to run before
 * quobTransportKeys or quobMusicStop. The calls that take a stream work on that stream alone.
 * quobMusicRow and quobMusicSetRow are the two directions of one conversion, so both must use the
 * same row rate.
 */
#include "sync/music.h"

#include <cmath>

#include "common/display.h"
#include "common/report.h"
#include "common/winproc.h"

HSTREAM quobMusic = 0;
SyncDevice* quobSync = nullptr;
DemoTracks quobTracks = {};

// Every track the show reads, by name, where it goes; "imagenum" is bound a
// second time, which finds the same track.
static const struct {
    // A pointer to member names the field and not an address, so the same table fills whichever
    // DemoTracks is passed to quobBindTracks.
    const char* name;
    SyncTrack* DemoTracks::*track;
} quobTrackBindings[] = {
    {"cam.rot", &DemoTracks::camRot},         {"cam.dist", &DemoTracks::camDist},
    {"cam.xoffset", &DemoTracks::camXOffset}, {"cam.yoffset", &DemoTracks::camYOffset},
    {"cam.zoffset", &DemoTracks::camZOffset}, {"cam.fov", &DemoTracks::camFov},
    {"cam.tilt", &DemoTracks::camTilt},       {"tgt.x", &DemoTracks::tgtX},
    {"tgt.y", &DemoTracks::tgtY},             {"tgt.z", &DemoTracks::tgtZ},
    {"fxnum", &DemoTracks::fxnum},            {"gump", &DemoTracks::gump},
    {"noisebr", &DemoTracks::noisebr},        {"imagebr", &DemoTracks::imagebr},
    {"imagenum", &DemoTracks::imagenum},      {"imagenum", &DemoTracks::imagenum},
    {"blockpow", &DemoTracks::blockpow},      {"sinpow", &DemoTracks::sinpow},
    {"linepow", &DemoTracks::linepow},        {"colorsep", &DemoTracks::colorsep},
    {"contrast", &DemoTracks::contrast},      {"obubr", &DemoTracks::obubr},
    {"word", &DemoTracks::word},              {"backbr", &DemoTracks::backbr},
    {"deform.pow", &DemoTracks::deformPow},   {"deform.frq", &DemoTracks::deformFrq},
    {"deform.ret", &DemoTracks::deformRet},   {"effect.br", &DemoTracks::effectBr},
    {"glow.br", &DemoTracks::glowBr},         {"glow.minus", &DemoTracks::glowMinus},
    {"glow.mult", &DemoTracks::glowMult},     {"leiska", &DemoTracks::leiska},
};

void quobBindTracks(SyncDevice* d, DemoTracks* t)
{
    for (const auto& b : quobTrackBindings)
        t->*b.track = sync_bind_track(d, b.name);
}

std::vector<std::string> quobShowTrackNames()
{
    std::vector<std::string> names;
    // Only the name just before is compared, so entries that share a name must stay next to each
    // other in the table, as the two "imagenum" ones do.
    for (const auto& b : quobTrackBindings)
        if (names.empty() || names.back() != b.name)
            names.push_back(b.name);
    return names;
}

// A soundtrack that ends before the show would stop the clock short of the
// end row, and the show would never end. It is refused; if the report returns,
// the stream runs on in silence to the end row.
static void quobMusicCheckLength(HSTREAM stream, const char* path)
{
    double seconds = quobAudioBytes2Seconds(stream, quobAudioGetLength(stream));
    // QUOB_ROWS_PER_SECOND is a double, so the fraction is kept: 7648 / 25.0 is 305.92 s.
    double needed = QUOB_SHOW_END_ROW / QUOB_ROWS_PER_SECOND;
    if (seconds >= needed)
        return;
    quobFatalf("error opening tune %s: it lasts %.2f s but the show needs %.2f s (row %d)", path, seconds, needed,
               (int)QUOB_SHOW_END_ROW);
    // The extra second puts the stream's end at 306.92 s, past the end row, so the clock can reach
    // that row and not stop right at it.
    quobAudioExtendWithSilence(stream, quobAudioSeconds2Bytes(stream, needed + 1.0));
}

static void quobMusicOpen(int silent)
{
    if (!(silent ? quobAudioInitSilent(44100) : quobAudioInit(quobWindow, 44100)))
        quobFatal("failed to init bass");
    quobMusic = quobAudioStreamCreateFile(QUOB_SOUNDTRACK);
    if (!quobMusic)
        quobFatalf("error opening tune %s: %s", QUOB_SOUNDTRACK, quobAudioError());
    else
        quobMusicCheckLength(quobMusic, QUOB_SOUNDTRACK);
    // The tracks are opened even after a failed tune, in case the report returns. Without a sync
    // device nothing is bound, and quobTracks keeps what it held.
    quobSync = sync_device_new("data/sync");
    if (!quobSync) {
        quobFatal("error initializing sync");
        return;
    }
    quobBindTracks(quobSync, &quobTracks);
}

void quobMusicStart()
{
    quobMusicOpen(0);
    quobAudioStart();
    quobAudioPlay(quobMusic, 0);
}

void quobMusicOpenSilent()
{
    quobMusicOpen(1);
}

void quobMusicSetRow(HSTREAM stream, double row)
{
    quobAudioSetPosition(stream, quobAudioSeconds2Bytes(stream, row / QUOB_ROWS_PER_SECOND));
}

// Rows 64 to 128 become 2.56 s to 5.12 s. An end at or before the start is passed on as it is, for
// quobAudioSetLoop to take as no loop.
void quobMusicSetLoop(HSTREAM stream, int start, int end)
{
    quobAudioSetLoop(stream, quobAudioSeconds2Bytes(stream, start / QUOB_ROWS_PER_SECOND),
                     quobAudioSeconds2Bytes(stream, end / QUOB_ROWS_PER_SECOND));
}

void quobMusicStop()
{
    quobAudioStreamFree(quobMusic);
    quobAudioFree();
}

// The added 0.001 keeps a position a hair below a whole row from counting as the row before: after
// a seek to row 100 that lands at 99.9998, this gives 100.0008, and the floor in quobTransportKeys
// finds 100.
double quobMusicRow(HSTREAM stream)
{
    int64_t bytes = quobAudioGetPosition(stream);
    return quobAudioBytes2Seconds(stream, bytes) * QUOB_ROWS_PER_SECOND + 0.001;
}

void quobMusicPause(HSTREAM stream, int pause)
{
    if (pause)
        quobAudioPause(stream);
    else
        quobAudioPlay(stream, 0);
}

void quobMusicSeekRow(HSTREAM stream, int row)
{
    quobMusicSetRow(stream, row);
}

int quobMusicIsPlaying(HSTREAM stream)
{
    return quobAudioIsActive(stream) == QUOB_AUDIO_PLAYING;
}

void quobTransportKeys()
{
    if (quobLastMessage.message != WM_KEYDOWN)
        return;
    int step;
    switch (quobLastMessage.wParam) {
    // Whether the music plays now is passed as the pause flag, which makes the key a toggle.
    case VK_SPACE: quobMusicPause(quobMusic, quobMusicIsPlaying(quobMusic)); return;
    case VK_PRIOR: step = -16; break;
    case VK_NEXT: step = 16; break;
    case VK_UP: step = -1; break;
    case VK_DOWN: step = 1; break;
    default: return;
    }
    // Steps count from the whole row, so a move also drops the fraction: Page Up at row 100.4 goes
    // to row 84.
    double target = floor(quobMusicRow(quobMusic)) + step;
    quobMusicSeekRow(quobMusic, (int)target);
}
