/*
 * Loads and builds what the scenes draw from, as a table of named start-up steps, and offers a
 * warm-up draw of two loaded pictures. The capability checks lead the table because the extension
 * pointers are null until they have run. demoSetup calls the steps in table order and reports each
 * finished one to the hook, if set. demoWarmUp must come after it, since the image step loads the
 * pictures it draws.
 */
#include "demo/demo.h"

#include <cstdio>

#include "demo/cloud_scene.h"
#include "demo/resources.h"
#include "demo/scroller.h"
#include "demo/scroller_text.h"
#include "demo/setup.h"
#include "demo/shaders.h"
#include "demo/targets.h"
#include "glcaps/caps.h"
#include "image/jpeg.h"
#include "image/procedural.h"
#include "render/flags.h"
#include "text/outline_font.h"

void demoPhotoPath(int number, char path[DEMO_PHOTO_PATH_SIZE])
{
    // Pads to three digits: 7 gives data/trund007.jpg.
    snprintf(path, DEMO_PHOTO_PATH_SIZE, "data/trund%03i.jpg", number);
}

static void demoLoadPhotos()
{
    // Files count from 1 and slots from 0, so photos[0] holds trund001.
    for (int i = 1; i <= DEMO_PHOTO_COUNT; i++) {
        char path[DEMO_PHOTO_PATH_SIZE];
        demoPhotoPath(i, path);
        photos[i - 1] = quobLoadJpegTexture(path, nullptr, 0);
    }
}

// Each row names the global to fill, its colour file and an optional alpha file. Keep
// DEMO_IMAGE_COUNT equal to the rows: with too few, the remaining entries are zeroed and
// demoLoadImages would write through a null pointer.
const DemoImageFiles demoImageFiles[DEMO_IMAGE_COUNT] = {
    {&gump1Image, "data/gump_1.jpg", nullptr},
    {&gump2Image, "data/gump_2.jpg", "data/gump_4.jpg"},
    {&enviImage, "data/envi.jpg", nullptr},
    {&palloImage, "data/pallo.jpg", "data/pallo.jpg"},
    {&pallo2Image, "data/pallo2.jpg", nullptr},
    {&transmissionImage, "data/transmission.jpg", nullptr},
    {&devereveImage, "data/ruvezoze2_c.jpg", "data/ruvezoze2_a.jpg"},
    {&wearebackImage, "data/we-are-back_c.jpg", "data/we-are-back_a.jpg"},
    {&credsImage, "data/creds_c.jpg", "data/creds_a.jpg"},
    {&thumbImage, "data/thumb.jpg", nullptr},
    {&creds2Image, "data/creds2.jpg", nullptr},
};

static void demoLoadImages()
{
    for (const DemoImageFiles& image : demoImageFiles)
        *image.texture = quobLoadJpegTexture(image.colour, image.alpha, 0);
}

void (*demoSetupStepHook)(const char* step) = nullptr;

static void demoCapabilityChecks()
{
    quobInitPointSprite();
    quobInitVBO();
    quobCheckFloatTextures();
    quobCheckShaderLevel();
    demoChooseCloudDraw();
}

static void demoScrollerWords()
{
    demoSplitWords(demoScrollerText);
}

static void demoLoadFinger()
{
    fingerMesh = quobLoadOBJ(DEMO_FINGER_OBJ);
}

static void demoMakeTextures()
{
    grainTexture = quobMakeRandomTexture(256, 256, 0);
    noiseTexture = quobMakeNoiseTexture(512, 256, 0, 255, 0);
}

void demoSetup()
{
    const struct {
        const char* name;
        void (*run)();
    } steps[] = {
        {"capability checks", demoCapabilityChecks},
        {"thinker points", demoBuildThinkerTarget},
        {"particle cloud", demoBuildParticleCloud},
        {"outline font", demoCreateOutlineFont},
        {"scroller words", demoScrollerWords},
        {"render targets", demoCreateTargets},
        {"finger mesh", demoLoadFinger},
        {"procedural textures", demoMakeTextures},
        {"photos", demoLoadPhotos},
        {"images", demoLoadImages},
        {"shaders", demoLoadShaders},
    };
    for (const auto& step : steps) {
        step.run();
        if (demoSetupStepHook)
            demoSetupStepHook(step.name);
    }
}

void demoWarmUp()
{
    // Push and pop must stay paired, so that later drawing does not land in this target.
    quobPushFBO(warmupTarget);
    quobDrawImage(credsImage, 0.0f, QUOB_ADD);
    quobDrawImage(devereveImage, 0.0f, QUOB_ADD);
    quobPopFBO();
}
