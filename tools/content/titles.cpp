// Pictures with their own alpha: the crew's presentation card and the first credits
// page, both shown on a square in the particle scene, and the "WE ARE BACK" title.
// The colour file holds lit letters on black; the alpha file holds, inside the
// letters and their glow, a reveal order that sweeps from left to right, so a
// threshold over alpha brings the words in as a wipe.
#include <algorithm>
#include <cmath>

#include "crew.h"
#include "generators.h"
#include "jpeg_out.h"
#include "marks.h"
#include "noise.h"
#include "type.h"

enum { CARD_SIZE = 512, TITLE_WIDTH = 1024, TITLE_HEIGHT = 576 };

struct Titled {
    Raster colour;
    Mask alpha;
};

// The first and last rows that hold any letter.
static void letterRows(const Mask& letters, int* top, int* bottom)
{
    *top = letters.height;
    *bottom = 0;
    for (int y = 0; y < letters.height; y++) {
        for (int x = 0; x < letters.width; x++) {
            if (letters.values[(size_t)y * letters.width + x] > 0) {
                *top = std::min(*top, y);
                *bottom = std::max(*bottom, y);
                break;
            }
        }
    }
}

// Letters lit from above like polished metal: warm at the top, a bright band just
// above the middle, cooling toward the base, with a fine brushed grain.
static Raster litLetters(const Mask& letters, uint32_t seed)
{
    int top, bottom;
    letterRows(letters, &top, &bottom);
    Raster out = rasterCreate(letters.width, letters.height);
    for (int y = top; y <= bottom; y++) {
        float h = (float)(y - top) / std::max(1, bottom - top);
        Rgb tone = rgbMix(MARK_WARM, MARK_COOL, smoothstep(0.35f, 1.0f, h));
        float band = 0.75f + 0.35f * std::exp(-(h - 0.42f) * (h - 0.42f) * 120.0f) - 0.2f * smoothstep(0.45f, 0.6f, h);
        for (int x = 0; x < letters.width; x++) {
            float cover = letters.values[(size_t)y * letters.width + x];
            float grain = 0.88f + 0.12f * noise2(x * 0.02f, y * 0.6f, seed);
            rasterAt(out, x, y) = rgbScale(tone, 0.8f * cover * grain * band);
        }
    }
    return out;
}

static Titled finishTitle(const Mask& letters, const Mask& small, uint32_t seed)
{
    Titled t;
    t.colour = litLetters(letters, seed);
    addLight(t.colour, glowMarks(letters, MARK_WARM, 9, 0.3f));
    addLight(t.colour, glowMarks(small, MARK_COOL, 3, 0.6f));
    Mask shape = letters;
    maskMax(shape, small);
    Mask halo = maskBlur(shape, 6);
    t.alpha = maskCreate(letters.width, letters.height);
    for (int y = 0; y < shape.height; y++) {
        for (int x = 0; x < shape.width; x++) {
            float cover = std::fmax(maskAt(shape, x, y), clamp01(maskAt(halo, x, y) * 2.5f));
            float order = clamp01((float)x / shape.width * 0.8f + 0.2f * (0.5f + fbm2(x / 60.0f, y / 60.0f, 3, 0.5f, seed)));
            maskAt(t.alpha, x, y) = cover * (0.3f + 0.7f * (1 - order));
        }
    }
    return t;
}

static bool writeTitled(const std::string& dir, const char* stem, const Titled& t)
{
    return writeJpeg(dir + "/" + stem + "_c.jpg", t.colour) && writeJpegMask(dir + "/" + stem + "_a.jpg", t.alpha);
}

struct Faces {
    Typeface* bold;
    Typeface* serif;
    Typeface* mono;
};

static Titled presentationCard(const Faces& faces)
{
    Mask letters = maskCreate(CARD_SIZE, CARD_SIZE), small = maskCreate(CARD_SIZE, CARD_SIZE);
    typeText(small, TypeStyle{faces.mono, 22, 10, TYPE_CENTRE}, CARD_SIZE / 2.0f, 170, CREW_NAME);
    typeText(small, TypeStyle{faces.serif, 26, 2, TYPE_CENTRE}, CARD_SIZE / 2.0f, 212, "presents");
    typeText(letters, TypeStyle{faces.bold, 150, 6, TYPE_CENTRE}, CARD_SIZE / 2.0f, 360, SHOW_NAME);
    markLine(small, 150, 400, CARD_SIZE - 150, 400, 2, 0.9f);
    return finishTitle(letters, small, 2101);
}

static Titled creditsCard(const Faces& faces)
{
    Mask letters = maskCreate(CARD_SIZE, CARD_SIZE), small = maskCreate(CARD_SIZE, CARD_SIZE);
    const Credit* credits[2] = {&CREDIT_CODE, &CREDIT_VISUALS};
    for (int i = 0; i < 2; i++) {
        float y = 200.0f + 170.0f * i;
        typeText(small, TypeStyle{faces.mono, 22, 8, TYPE_CENTRE}, CARD_SIZE / 2.0f, y - 62, credits[i]->role);
        typeText(letters, TypeStyle{faces.bold, 66, 3, TYPE_CENTRE}, CARD_SIZE / 2.0f, y, credits[i]->handle);
    }
    markLine(small, 200, 262, CARD_SIZE - 200, 262, 1.5f, 0.8f);
    return finishTitle(letters, small, 2102);
}

static Titled weAreBack(const Faces& faces)
{
    Mask letters = maskCreate(TITLE_WIDTH, TITLE_HEIGHT), small = maskCreate(TITLE_WIDTH, TITLE_HEIGHT);
    typeText(letters, TypeStyle{faces.bold, 118, 6, TYPE_CENTRE}, TITLE_WIDTH / 2.0f, 330, "WE ARE BACK");
    markLine(small, 200, 380, TITLE_WIDTH - 200, 380, 2, 0.9f);
    typeText(small, TypeStyle{faces.mono, 20, 12, TYPE_CENTRE}, TITLE_WIDTH / 2.0f, 420,
             std::string(CREW_NAME) + " \xB7 " + SHOW_NAME);
    return finishTitle(letters, small, 2103);
}

bool makeTitles(const std::string& dir)
{
    Faces faces = {typefaceOpen("Liberation Sans:bold"), typefaceOpen("Liberation Serif:italic"),
                   typefaceOpen("Liberation Mono")};
    bool made = faces.bold && faces.serif && faces.mono && writeTitled(dir, "ruvezoze2", presentationCard(faces)) &&
                writeTitled(dir, "creds", creditsCard(faces)) && writeTitled(dir, "we-are-back", weAreBack(faces));
    typefaceClose(faces.bold);
    typefaceClose(faces.serif);
    typefaceClose(faces.mono);
    return made;
}
