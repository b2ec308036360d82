#include "sync/music.h"

#include <cmath>

#include "common/display.h"
#include "common/report.h"
#include "common/winproc.h"

HSTREAM quobMusic = 0;
SyncDevice* quobSync = nullptr;
DemoTracks quobTracks = {};

static const double QUOB_ROWS_PER_SECOND = 25.0;

void quobBindTracks(SyncDevice* d, DemoTracks* t)
{
    const struct {
        const char* name;
        SyncTrack** track;
    } bindings[] = {
        {"cam.rot", &t->camRot},         {"cam.dist", &t->camDist},     {"cam.xoffset", &t->camXOffset},
        {"cam.yoffset", &t->camYOffset}, {"cam.zoffset", &t->camZOffset}, {"cam.fov", &t->camFov},
        {"cam.tilt", &t->camTilt},       {"tgt.x", &t->tgtX},           {"tgt.y", &t->tgtY},
        {"tgt.z", &t->tgtZ},             {"fxnum", &t->fxnum},          {"gump", &t->gump},
        {"noisebr", &t->noisebr},        {"imagebr", &t->imagebr},      {"imagenum", &t->imagenum},
        {"imagenum", &t->imagenum},      {"blockpow", &t->blockpow},    {"sinpow", &t->sinpow},
        {"linepow", &t->linepow},        {"colorsep", &t->colorsep},    {"contrast", &t->contrast},
        {"obubr", &t->obubr},            {"word", &t->word},            {"backbr", &t->backbr},
        {"deform.pow", &t->deformPow},   {"deform.frq", &t->deformFrq}, {"deform.ret", &t->deformRet},
        {"effect.br", &t->effectBr},     {"glow.br", &t->glowBr},       {"glow.minus", &t->glowMinus},
        {"glow.mult", &t->glowMult},     {"leiska", &t->leiska},
    };
    for (const auto& b : bindings)
        *b.track = sync_bind_track(d, b.name);
}

// A soundtrack that ends before the show would stop the clock short of the
// end row, and the show would never end. It is refused; if the report returns,
// the stream runs on in silence to the end row.
static void quobMusicCheckLength(HSTREAM stream, const char* path)
{
    double seconds = quobAudioBytes2Seconds(stream, quobAudioGetLength(stream));
    double needed = QUOB_SHOW_END_ROW / QUOB_ROWS_PER_SECOND;
    if (seconds >= needed)
        return;
    quobFatalf("error opening tune %s: it lasts %.2f s but the show needs %.2f s (row %d)", path, seconds, needed,
               (int)QUOB_SHOW_END_ROW);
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

void quobMusicStop()
{
    quobAudioStreamFree(quobMusic);
    quobAudioFree();
}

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
    case VK_SPACE: quobMusicPause(quobMusic, quobMusicIsPlaying(quobMusic)); return;
    case VK_PRIOR: step = -16; break;
    case VK_NEXT: step = 16; break;
    case VK_UP: step = -1; break;
    case VK_DOWN: step = 1; break;
    default: return;
    }
    double target = floor(quobMusicRow(quobMusic)) + step;
    quobMusicSeekRow(quobMusic, (int)target);
}
