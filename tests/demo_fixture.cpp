/*
 * Fills the show's global resource pointers with tiny textures, a mesh and a silent music stream,
 * so that its frames can be drawn in a test. demoTestResources makes them once per process, by way
 * of demoTestShaders, which sets up the GL context that everything after it needs. The tracks are
 * different: they are thrown away and set afresh on each call, so a test sets its own tracks after
 * that call.
 */
#include "demo_fixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "demo/resources.h"
#include "demo/shaders.h"
#include "demo/targets.h"
#include "gl_fixture.h"
#include "platform/audio.h"
#include "support/memory.h"
#include "sync/music.h"

// The caller owns both the GL name and the struct, and the texture is left bound. Needs a current
// GL context.
Texture* demoTestTexture(int r, int g, int b, int a)
{
    Texture* tex = (Texture*)quobMalloc(sizeof(Texture));
    *tex = Texture{0, 1, 1, 1, 1, 1, 0};
    const unsigned char texel[4] = {(unsigned char)r, (unsigned char)g, (unsigned char)b, (unsigned char)a};
    glGenTextures(1, &tex->name);
    glBindTexture(GL_TEXTURE_2D, tex->name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    return tex;
}

// A track with its one key; the deque keeps each where it was made.
struct ConstantTrack {
    TrackKey key;
    SyncTrack track;
};
static std::deque<ConstantTrack> constantTracks;

// The track points at the key beside it, so neither may move. Adding to the end of a deque leaves
// earlier elements in place, where a growing vector would move them.
SyncTrack* demoConstantTrack(float value)
{
    ConstantTrack& made = constantTracks.emplace_back();
    made.key = TrackKey{0, value, SYNC_HOLD};
    made.track = SyncTrack{(char*)"constant", &made.key, 1};
    return &made.track;
}

void demoTestShaders()
{
    glTestContext();
    static bool loaded = false;
    if (loaded)
        return;
    std::filesystem::path previous = std::filesystem::current_path();
    // The shaders are loaded with the build directory as the current one; the old one is put back
    // so that relative paths elsewhere keep their meaning.
    std::filesystem::current_path(QUOB_BUILD_DIR);
    demoLoadShaders();
    std::filesystem::current_path(previous);
    grainTexture = demoTestTexture(128, 128, 128);
    loaded = true;
}

static Texture* colourTexture(const std::array<int, 3>& c)
{
    return demoTestTexture(c[0], c[1], c[2]);
}

// A finger of one triangle in the plane z = 0.
static MeshList* testFinger()
{
    int32_t* indices = (int32_t*)quobMalloc(3 * sizeof(int32_t));
    Vec3* positions = (Vec3*)quobMalloc(3 * sizeof(Vec3));
    for (int i = 0; i < 3; i++)
        indices[i] = i;
    // The corners run counter-clockwise seen from positive z.
    positions[0] = Vec3{-1, -1, 0};
    positions[1] = Vec3{1, -1, 0};
    positions[2] = Vec3{0, 1, 0};
    MeshList* list = (MeshList*)quobMalloc(sizeof(MeshList));
    list->count = 1;
    list->meshes = (Mesh**)quobMalloc(sizeof(Mesh*));
    list->meshes[0] = quobBuildLoadedMesh(indices, positions, nullptr, nullptr, nullptr, nullptr, 3, 1, 0);
    return list;
}

static void makeResources()
{
    using namespace demoTestColours;
    demoTestShaders();
    demoCreateTargets();
    noiseTexture = demoTestTexture(100, 100, 100);
    for (int i = 0; i < DEMO_PHOTO_COUNT; i++)
        photos[i] = demoTestTexture(photoRed(i), 0, 0);
    gump1Image = colourTexture(gump1);
    gump2Image = colourTexture(gump2);
    wearebackImage = colourTexture(weareback);
    transmissionImage = colourTexture(transmission);
    thumbImage = colourTexture(thumb);
    creds2Image = colourTexture(creds2);
    fingerMesh = testFinger();
    ASSERT_TRUE(quobAudioInitSilent(44100));
    quobMusic = quobAudioStreamCreateFile(QUOB_BUILD_DIR "/data/demobiisi_v33.mp3");
    ASSERT_NE(quobMusic, 0u);
}

void demoTestResources()
{
    static bool made = false;
    if (!made) {
        makeResources();
        made = true;
    }
    // Cleared before the deque, so quobTracks holds no pointer to a destroyed track.
    quobTracks = DemoTracks{};
    constantTracks.clear();
    quobTracks.word = demoConstantTrack(-1);
    quobTracks.effectBr = demoConstantTrack(1);
}
