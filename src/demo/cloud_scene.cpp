#include "demo/cloud_scene.h"

#include <cmath>

#include "common/display.h"
#include "demo/passes.h"
#include "demo/resources.h"
#include "demo/shaders.h"
#include "demo/targets.h"
#include "demo/track_camera.h"
#include "glcaps/caps.h"
#include "particles/particles.h"
#include "platform/sys.h"
#include "render/flags.h"
#include "render/shader.h"
#include "render/state.h"
#include "support/random.h"
#include "sync/music.h"
#include "sync/track.h"

static RenderTarget* cloudCurrent = nullptr;
static RenderTarget* cloudNext = nullptr;
static float dustRandom[DEMO_DUST_RANDOM];
static Vec3 dustPositions[DEMO_DUST_COUNT];
static float dustSizes[DEMO_DUST_COUNT];
static Color4 dustColours[DEMO_DUST_COUNT];
static DemoCloudClock cloudClock;

void demoCloudTick(DemoCloudClock* clock, uint32_t now)
{
    if (clock->lastTime == 0) {
        clock->frameStep = 0.666f;
        clock->frameFactor = 0.666f;
    } else {
        clock->frameStep = (float)((int32_t)(now - clock->lastTime) / 25.0);
    }
    clock->frameFactor = (float)(0.9 * clock->frameFactor + 0.1 * clock->frameStep);
    clock->lastTime = now;
}

void demoDustShell(const float random[DEMO_DUST_RANDOM], Vec3* positions, float* sizes, Color4* colours)
{
    auto d = [random](int k) { return random[k % DEMO_DUST_RANDOM]; };
    for (int i = 0; i < DEMO_DUST_COUNT; i++) {
        float r = d(i);
        Vec3 dir = {d(i + 274) - d(i + 726), d(i + 826) - d(i + 555), d(i + 421) - d(i + 777)};
        float len = sqrtf(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
        dir = len > 0 ? Vec3{dir.x / len, dir.y / len, dir.z / len} : Vec3{0, 1, 0};
        positions[i] = Vec3{dir.x * r * 4000, dir.y * r * 4000, dir.z * r * 4000};
        sizes[i] = r * r * 400 + 2;
        colours[i] = Color4{(1 - r) * 0.3f, (1 - r) * 0.5f, (1 - r) * 0.45f, 0};
    }
}

static void demoCloudFirstCall()
{
    cloudCurrent = cloudPositionsA;
    cloudNext = cloudPositionsB;
    for (float& r : dustRandom)
        r = quobRandf();
}

// A software renderer bins a whole draw before it rasterises it, a few
// hundred bytes a point: one draw of the million points would hold some 300 MB
// of bins at once. There they go in eight draws, each finished before the next
// is binned; in the same order, they make the same picture. A GPU takes them
// in one call, where a finish would drain its pipeline eight times a frame.
enum { DEMO_CLOUD_BATCH = DEMO_CLOUD_POINTS / 8 };

DemoCloudDraw demoCloudDraw = DEMO_CLOUD_ONE_CALL;

void demoChooseCloudDraw()
{
    demoCloudDraw = quobSoftwareRenderer() ? DEMO_CLOUD_FINISHED_BATCHES : DEMO_CLOUD_ONE_CALL;
}

const char* demoCloudDrawName(DemoCloudDraw draw)
{
    return draw == DEMO_CLOUD_FINISHED_BATCHES ? "in eight finished batches (a software renderer)" : "in one call";
}

void demoDrawPoints(int count)
{
    if (demoCloudDraw == DEMO_CLOUD_ONE_CALL) {
        glDrawArrays(GL_POINTS, 0, count);
        return;
    }
    for (int first = 0; first < count; first += DEMO_CLOUD_BATCH) {
        glDrawArrays(GL_POINTS, first, count - first < DEMO_CLOUD_BATCH ? count - first : DEMO_CLOUD_BATCH);
        glFinish();
    }
}

// The dust shell in the fog, the first thing drawn after the clear: a depth
// test could refuse none of it, and it writes no depth, so it goes without.
static void demoDrawDust(const Camera* cam, float brightness)
{
    quobFog(&quobClearColor, 0.0f, 6000.0f);
    glUseProgramObjectARB(dustShader);
    glUniform1iARB(glGetUniformLocationARB(dustShader, "spritetex"), 0);
    quobDrawParticles(pallo2Image, dustPositions, dustSizes, dustColours, DEMO_DUST_COUNT, cam, 3.0f, brightness,
                      QUOB_SCREEN | QUOB_NODEPTH);
    glUseProgramObjectARB(0);
}

// The million points as sprites: positions fetched from the current position
// texture at each point's texel; colour to buffer 0, distance to buffer 1.
static void demoDrawCloudPoints()
{
    glDisable(GL_FOG);
    glColor4f(1, 1, 1, 1);
    quobSetMode(0);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.2f);
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE_ARB);
    glEnable(GL_POINT_SPRITE_ARB);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glTexEnvi(GL_POINT_SPRITE_ARB, GL_COORD_REPLACE_ARB, GL_TRUE);

    glUseProgramObjectARB(vtfssaoShader);
    quobBindSampler(vtfssaoShader, "spritetex", palloImage->name, 0, GL_TEXTURE_2D, 0);
    quobBindSampler(vtfssaoShader, "vertextex", cloudCurrent->colorTex, 1, GL_TEXTURE_2D,
                    QUOB_NEAREST | QUOB_CLAMP | QUOB_NOMIPMAP);
    glUniform1fARB(glGetUniformLocationARB(vtfssaoShader, "psize"), (float)(quobDisplay.width / 320));
    glUniform3fARB(glGetUniformLocationARB(vtfssaoShader, "lpos"), 0, 0, 0);
    glUniform1fARB(glGetUniformLocationARB(vtfssaoShader, "bri"), 2.0f);
    glUniform1fARB(glGetUniformLocationARB(vtfssaoShader, "darken"), 1.0f);

    glBindBufferARB(GL_ARRAY_BUFFER_ARB, cloudVertexBuffer);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glEnableClientState(GL_VERTEX_ARRAY);
    glClientActiveTextureARB(GL_TEXTURE1_ARB);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, cloudTexcoordBuffer);
    glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, cloudColourBuffer);
    glColorPointer(4, GL_FLOAT, 0, nullptr);
    glEnableClientState(GL_COLOR_ARRAY);
    demoDrawPoints(DEMO_CLOUD_POINTS);

    glUseProgramObjectARB(0);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_VERTEX_PROGRAM_POINT_SIZE_ARB);
    glDisable(GL_POINT_SPRITE_ARB);
}

void demoBlurCloudDepth()
{
    quobPushFBO(occlusionTargetA);
    demoDepthBlurPass(cloudTarget->colorTex2, 1.0f / cloudTarget->width, 0, cloudTarget->width / 80, 64.0f);
    quobPopFBO();
    quobPushFBO(occlusionTargetB);
    demoDepthBlurPass(occlusionTargetA->colorTex, 0, 1.0f / occlusionTargetA->width, occlusionTargetA->width / 80,
                      64.0f);
    quobPopFBO();
}

// "leiska" 1: the first credits picture in the scene; 2: the second, at 0.4.
static void demoCreditsPicture(double rows)
{
    int n = quobTrackInt(quobTracks.leiska, rows);
    if (n != 1 && n != 2)
        return;
    const Texture* picture = n == 1 ? devereveImage : credsImage;
    glColor4f(1, 1, 1, n == 1 ? 1.0f : 0.4f);
    glUseProgramObjectARB(alphafadeShader);
    quobBindSampler(alphafadeShader, "t_color", picture->name, 0, GL_TEXTURE_2D, QUOB_NOMIPMAP);
    glUniform1fARB(glGetUniformLocationARB(alphafadeShader, "limit"), quobTrackValue(quobTracks.gump, rows));
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(-16, 16, 32);
    glTexCoord2f(1, 1);
    glVertex3f(16, 16, 32);
    glTexCoord2f(1, 0);
    glVertex3f(16, -16, 32);
    glTexCoord2f(0, 0);
    glVertex3f(-16, -16, 32);
    glEnd();
    glUseProgramObjectARB(0);
}

static void demoCloudStep(float t, double rows)
{
    float force = quobTrackValue(quobTracks.deformPow, rows) * cloudClock.frameFactor;
    quobPushFBO(cloudNext);
    demoDeformPass(cloudCurrent, thinkerTarget, force, quobTrackValue(quobTracks.deformFrq, rows), t,
                   quobTrackValue(quobTracks.deformRet, rows));
    quobPopFBO();
    RenderTarget* written = cloudNext;
    cloudNext = cloudCurrent;
    cloudCurrent = written;
}

// What every frame of the scene starts with: the set-up of the first call,
// then the frame clock.
static void demoCloudBegin()
{
    if (!cloudCurrent)
        demoCloudFirstCall();
    demoCloudTick(&cloudClock, quobSysMilliseconds());
}

void demoCloudSkip(float t, double rows)
{
    demoCloudBegin();
    demoCloudStep(t, rows);
}

void demoCloudScene(float t, double rows)
{
    demoCloudBegin();

    quobPushFBO(cloudTarget);
    quobResetState(&quobClearColor);
    Camera cam = demoTrackCamera();
    cam.zNear = 1.0f;
    cam.zFar = 6000.0f;
    quobApplyCamera(&cam);
    float bb = quobTrackValue(quobTracks.backbr, rows);
    demoDustShell(dustRandom, dustPositions, dustSizes, dustColours);
    demoDrawDust(&cam, 0.5f * bb);
    demoDrawCloudPoints();
    quobPopFBO();

    demoBlurCloudDepth();
    demoOcclusionPass(cloudTarget, occlusionTargetB, enviImage, 1.0f, 1.0f);
    quobSetMode(QUOB_ALPHAADD | QUOB_NODEPTH | QUOB_NOCULL);
    demoCreditsPicture(rows);
    demoCloudStep(t, rows);
}
