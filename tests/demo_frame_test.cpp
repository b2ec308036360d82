#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "common/display.h"
#include "common/winproc.h"
#include "demo/demo.h"
#include "demo/layers.h"
#include "demo_fixture.h"
#include "gl_read.h"
#include "platform/window.h"
#include "shell/startup.h"
#include "sync/music.h"

using Colour = std::array<int, 3>;
namespace colours = demoTestColours;
static const Colour black = {0, 0, 0};

// The middle of the finished frame on the window, after a frame at this row.
static Colour frameAt(double row)
{
    quobMusicSetRow(quobMusic, row);
    demoFrame();
    glFinish();
    // The pixel is taken from the back buffer; (128, 128) is the middle of the 256 x 256 test
    // context.
    glReadBuffer(GL_BACK);
    std::array<int, 4> p = glPixel(128, 128);
    return {p[0], p[1], p[2]};
}

// Integer division gives 127 for 255, which lies within expectColour's tolerance of 2.
static Colour half(const Colour& c)
{
    return {c[0] / 2, c[1] / 2, c[2] / 2};
}

// Within a step of the grain and of rounding.
static void expectColour(const Colour& got, const Colour& want, const char* what)
{
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(got[i], want[i], 2) << what << ", channel " << i;
}

// Each case draws two frames: the first leaves a known picture, gump1 from scene 2 or black from
// scene 0, and the second shows whether the tested number draws, clears or leaves it alone.
TEST(DemoFrame, SceneIsTheFloorOfFxnumAndOtherNumbersKeepThePicture)
{
    demoTestResources();
    struct Case {
        float before, fxnum;
        Colour want;
        const char* what;
    } cases[] = {
        {0, 2.999f, colours::gump1, "2.999 is the stills scene"},
        {2, 0, black, "scene 0 clears"},
        {2, 4, colours::gump1, "4 runs no scene and clears nothing"},
        {2, -1, colours::gump1, "-1 runs no scene and clears nothing"},
        {0, 4, black, "the black of the frame before stays"},
    };
    for (const Case& c : cases) {
        quobTracks.fxnum = demoConstantTrack(c.before);
        frameAt(100);
        quobTracks.fxnum = demoConstantTrack(c.fxnum);
        expectColour(frameAt(101), c.want, c.what);
    }
}

TEST(DemoFrame, OverlaysThreeToSixOutsideTheCloudScene)
{
    demoTestResources();
    quobTracks.gump = demoConstantTrack(1);
    struct Case {
        float leiska;
        Colour want;
    } cases[] = {
        {0, black},
        {1, black},  // the credits pictures belong to the cloud scene
        {2, black},
        {3, colours::weareback},
        {4, half(colours::transmission)},
        {5, half(colours::thumb)},
        {6, half(colours::creds2)},
        {7, black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leiska);
        quobTracks.leiska = demoConstantTrack(c.leiska);
        expectColour(frameAt(200), c.want, "overlay");
    }
}

TEST(DemoFrame, SharpAndGlowBrightness)
{
    demoTestResources();
    quobTracks.fxnum = demoConstantTrack(2);
    quobTracks.glowMult = demoConstantTrack(1);
    struct Case {
        float effect, glow;
        Colour want;
        const char* what;
    } cases[] = {
        {1, 0, colours::gump1, "the sharp picture alone"},
        {0.5f, 0, half(colours::gump1), "at half brightness"},
        {0, 0, black, "both at 0: black"},
        {0, 1, colours::gump1, "the glow levels alone, a flat picture's three levels added"},
    };
    for (const Case& c : cases) {
        quobTracks.effectBr = demoConstantTrack(c.effect);
        quobTracks.glowBr = demoConstantTrack(c.glow);
        expectColour(frameAt(300), c.want, c.what);
    }
}

// With 64 rows to a pattern, pattern 119.5 is row 7648 and row 7647.9 is 119.498. The count is
// global, so it is put back to 0 for the tests that follow.
TEST(DemoFrame, RaisesTheQuitCountFromPattern119AndAHalf)
{
    demoTestResources();
    quobQuitCount = 0;
    frameAt(7647.9);
    EXPECT_EQ(quobQuitCount, 0) << "pattern 119.498";
    frameAt(7648);
    EXPECT_EQ(quobQuitCount, 1) << "once for the frame at row 7648";
    frameAt(7660);
    EXPECT_EQ(quobQuitCount, 2) << "and once for every later frame";
    quobQuitCount = 0;
}

// Start-up handles no messages: keys pressed meanwhile wait in the queue, and
// the loop takes every one of them before it renders its first frame. Every
// frame draws from the noise layer's own generator, so its state tells whether
// a frame ran.
TEST(MainLoop, AnEscapeQueuedDuringLoadingEndsTheRunBeforeAnyFrame)
{
    demoTestResources();
    // Row 7660 is past 7648, where every frame raises the quit count. A frame drawn by mistake
    // would therefore also break the check for exactly 1 below.
    quobMusicSetRow(quobMusic, 7660);
    quobQuitCount = 0;
    // The order matters: the Down key goes in first and moves the music from row 7660 to 7661,
    // which proves that messages ahead of the Escape are handled and not dropped.
    quobPostMessage(quobWindow, WM_KEYDOWN, VK_DOWN, 0);
    quobPostMessage(quobWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    unsigned noiseState = demoNoiseState;
    quobMainLoop();
    EXPECT_EQ(demoNoiseState, noiseState) << "no frame was rendered";
    EXPECT_EQ(quobQuitCount, 1);
    EXPECT_EQ(quobLastMessage.wParam, (WPARAM)VK_ESCAPE) << "the run ended on the Escape";
    EXPECT_EQ(std::floor(quobMusicRow(quobMusic)), 7661) << "the key before it was handled too";
    quobQuitCount = 0;
}
