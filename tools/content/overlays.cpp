// Full-screen overlays that the show adds at half brightness over the picture: the
// transmission card, the thumbprint and the second credits page. Light on black.
#include <cmath>
#include <cstdio>

#include "crew.h"
#include "generators.h"
#include "jpeg_out.h"
#include "marks.h"
#include "noise.h"
#include "thumbprint.h"
#include "type.h"

// The layouts below are in these pixels, with y growing downwards.
enum { OVERLAY_WIDTH = 1024, OVERLAY_HEIGHT = 576 };

struct Faces {
    Typeface* narrow;
    Typeface* mono;
    Typeface* bold;
};

// Tries all three faces even if one fails, so every pointer is set by the time closeFaces reads
// it.
static bool openFaces(Faces* faces)
{
    faces->narrow = typefaceOpen("Liberation Sans Narrow:bold");
    faces->mono = typefaceOpen("Liberation Mono");
    faces->bold = typefaceOpen("Liberation Sans:bold");
    return faces->narrow && faces->mono && faces->bold;
}

static void closeFaces(const Faces& faces)
{
    typefaceClose(faces.narrow);
    typefaceClose(faces.mono);
    typefaceClose(faces.bold);
}

// A signal trace: a carrier whose envelope swells in the middle, with a few spikes.
static void markWaveform(Mask& mask, float left, float right, float baseline, float amplitude)
{
    float px = left, py = baseline;
    for (float x = left + 2; x <= right; x += 2) {
        float t = (x - left) / (right - left);
        // Zero at both ends and 1 in the middle, so the trace leaves the baseline and returns to
        // it smoothly.
        float envelope = std::sin(t * 3.14159265f);
        // The weights add up to 1, which keeps the swing within about `amplitude` of the baseline.
        // The phase follows the absolute x, so moving the trace sideways also changes its shape.
        float y = baseline + amplitude * envelope *
                                 (0.6f * std::sin(x * 0.11f) + 0.4f * noise2(x * 0.045f, 0.5f, 808));
        // Each piece starts where the last one ended, and the mask keeps the maximum, so the
        // joints don't show as bright beads.
        markLine(mask, px, py, x, y, 1.6f, 1);
        px = x;
        py = y;
    }
}

static void markScale(Mask& mask, float left, float right, float y)
{
    markLine(mask, left, y, right, y, 1.2f, 0.7f);
    for (int i = 0; i <= 40; i++) {
        float x = left + (right - left) * i / 40;
        // Draws 41 ticks upwards from the line, every fifth one twice as tall. Across the card's
        // 664 pixels they stand 16.6 apart.
        markLine(mask, x, y, x, y - (i % 5 == 0 ? 10.0f : 5.0f), 1.2f, 0.7f);
    }
}

static Raster transmission(const Faces& faces)
{
    // Everything on this card shares one mask because it all glows in one colour.
    Mask marks = maskCreate(OVERLAY_WIDTH, OVERLAY_HEIGHT);
    markCorners(marks, 48, 40, OVERLAY_WIDTH - 48, OVERLAY_HEIGHT - 40, 46, 2);
    TypeStyle title = {faces.narrow, 104, 16, TYPE_CENTRE};
    typeText(marks, title, OVERLAY_WIDTH / 2.0f, 318, "TRANSMISSION");
    markScale(marks, 180, OVERLAY_WIDTH - 180, 214);
    markWaveform(marks, 180, OVERLAY_WIDTH - 180, 400, 26);
    TypeStyle small = {faces.mono, 15, 3, TYPE_LEFT};
    typeText(marks, small, 72, 78, std::string(SHOW_NAME) + " / CHANNEL 3");
    typeText(marks, small, 72, OVERLAY_HEIGHT - 96, "CARRIER  LOCKED");
    typeText(marks, small, 72, OVERLAY_HEIGHT - 74, "SOURCE   THE ROCK");
    typeText(marks, small, 72, OVERLAY_HEIGHT - 52, "PAYLOAD  1048576 POINTS");
    small.align = TYPE_RIGHT;
    // The space after \xB7 is needed: a hex escape takes in every hex digit that follows, so "25"
    // directly behind it would become part of the escape.
    typeText(marks, small, OVERLAY_WIDTH - 72, 78, "REC \xB7 25 ROWS/S");
    typeText(marks, small, OVERLAY_WIDTH - 72, OVERLAY_HEIGHT - 52, std::string("FROM ") + CREW_NAME);
    // The glow has to come before the scan lines, since a blur of radius 6 would smear one-pixel
    // rows away.
    Raster light = glowMarks(marks, MARK_COOL, 6, 1.3f);
    // Faint scan lines through the light, as on a monitor.
    for (int y = 0; y < light.height; y++)
        for (int x = 0; x < light.width; x++)
            rasterAt(light, x, y) = rgbScale(rasterAt(light, x, y), y % 2 ? 0.8f : 1.0f);
    return light;
}

// Captions and names go into separate masks because glowMarks gives a whole mask a single colour.
// The caption is placed 70 pixels above the name.
static void creditBlock(Mask& roles, Mask& names, const Faces& faces, const Credit& credit, float x, float y)
{
    TypeStyle role = {faces.mono, 18, 6, TYPE_CENTRE};
    TypeStyle name = {faces.bold, 64, 4, TYPE_CENTRE};
    typeText(roles, role, x, y - 70, credit.role);
    typeText(names, name, x, y, credit.handle);
}

static Raster secondCredits(const Faces& faces)
{
    Mask roles = maskCreate(OVERLAY_WIDTH, OVERLAY_HEIGHT);
    Mask names = maskCreate(OVERLAY_WIDTH, OVERLAY_HEIGHT);
    creditBlock(roles, names, faces, CREDIT_MUSIC, OVERLAY_WIDTH * 0.5f, 250);
    creditBlock(roles, names, faces, CREDIT_DIRECTION, OVERLAY_WIDTH * 0.5f, 420);
    // Divides the two blocks: it lies below the first name at 250 and above the second caption at
    // 350. Being in the roles mask, it takes the cool colour.
    markLine(roles, OVERLAY_WIDTH * 0.5f - 60, 300, OVERLAY_WIDTH * 0.5f + 60, 300, 1.5f, 0.8f);
    TypeStyle footer = {faces.mono, 14, 4, TYPE_CENTRE};
    typeText(roles, footer, OVERLAY_WIDTH * 0.5f, OVERLAY_HEIGHT - 50, std::string(SHOW_NAME) + " BY " + CREW_NAME);
    Raster light = glowMarks(names, MARK_WARM, 8, 1.1f);
    // The lights are summed, so where the two glows overlap the picture gets brighter and mixes
    // both tints.
    addLight(light, glowMarks(roles, MARK_COOL, 4, 0.9f));
    return light;
}

bool makeOverlays(const std::string& dir)
{
    Faces faces;
    // The chain stops at the first failure: no picture is drawn unless all faces opened, and later
    // pictures are skipped if one can't be written. Files already written stay on disk.
    bool made = openFaces(&faces) && writeJpeg(dir + "/transmission.jpg", transmission(faces)) &&
                writeJpeg(dir + "/thumb.jpg", thumbprint()) && writeJpeg(dir + "/creds2.jpg", secondCredits(faces));
    closeFaces(faces);
    return made;
}
