#include "image/mipmaps.h"

#include <cmath>
#include <cstdint>

#include "common/glprocs.h"
#include "common/report.h"
#include "render/texture.h"
#include "support/memory.h"
#include "support/vec3.h"

enum { TAPS = 16 };

// Shared by every level of every call; rebuilt at the start of each call.
static float kernel[TAPS];

// sin|a| / |a|, and 1 near zero.
static double sinc(float a)
{
    double x = std::fabs(a);
    return x < 0.0001 ? 1.0 : std::sin(x) / x;
}

// Windowed sinc centred between taps 7 and 8, where an output sample of a 2:1
// reduction falls between its two sources; normalised to sum 1.
static void buildKernel()
{
    float sum = 0.0f;
    for (int i = 0; i < TAPS; i++) {
        double x = i - 7.5;
        double window = std::cos(QUOB_PI * x / 16.0);
        kernel[i] = (float)(sinc((float)(QUOB_PI * x / 2.2)) * window * window);
        sum += kernel[i];
    }
    float scale = (float)(1.0 / sum);
    for (float& k : kernel)
        k *= scale;
}

// One channel of a w x h RGBA picture as floats, colour in linear light.
static void channelToPlane(const unsigned char* rgba, int w, int h, int ch, float* plane)
{
    for (int i = 0; i < w * h; i++) {
        float v = rgba[i * 4 + ch] / 255.0f;
        plane[i] = ch < 3 ? v * v : v;
    }
}

// Output sample m of a 2:1 reduction sits on the zero-bordered convolution at
// source position 2m + 8, i.e. the sum of k[j] * src[2m + 8 - j]. Each sum adds
// its terms in the order of a scatter that runs over the taps, whole line by
// whole line, for the rows (j ascending) and over the source columns, every tap
// of one column at a time, for the columns (source column ascending, so j
// descending), so that every sum rounds the same way as that scatter.

// Rows: plane (h rows of w) to out (h / 2 rows of w).
static void reduceRows(const float* plane, int w, int h, float* out)
{
    for (int r = 0; r < h / 2; r++) {
        float* dst = out + (size_t)r * w;
        for (int x = 0; x < w; x++)
            dst[x] = 0.0f;
        for (int j = 0; j < TAPS; j++) {
            int y = 2 * r + 8 - j;
            if (y < 0 || y >= h)
                continue;
            const float* src = plane + (size_t)y * w;
            float k = kernel[j];
            for (int x = 0; x < w; x++)
                dst[x] += k * src[x];
        }
    }
}

// Columns: every row of w values to w / 2 values, row by row.
static void reduceColumns(const float* in, int w, int h, float* out)
{
    for (int row = 0; row < h; row++) {
        const float* src = in + (size_t)row * w;
        float* dst = out + (size_t)row * (w / 2);
        for (int m = 0; m < w / 2; m++) {
            float sum = 0.0f;
            for (int j = TAPS - 1; j >= 0; j--) {
                int x = 2 * m + 8 - j;
                if (x >= 0 && x < w)
                    sum += kernel[j] * src[x];
            }
            dst[m] = sum;
        }
    }
}

static unsigned char toByte(float v, int ch)
{
    double scaled = ch < 3 ? std::sqrt(v > 0.0f ? (double)v : 0.0) * 255.9 : v * 255.9;
    int b = (int)scaled;
    return (unsigned char)(b < 0 ? 0 : b > 255 ? 255 : b);
}

static void planeToChannel(const float* plane, int w, int h, int ch, unsigned char* rgba)
{
    for (int i = 0; i < w * h; i++)
        rgba[i * 4 + ch] = toByte(plane[i], ch);
}

// One channel of the level below, written over that channel's bytes of the
// buffer read as a w/2 x h/2 picture. The other channels' bytes of the larger
// level stay where the next channel will read them: a smaller picture packed
// from the start never reaches a byte of the larger one that is still unread.
static void reduceChannel(unsigned char* rgba, int w, int h, int ch, float* plane, float* acc)
{
    channelToPlane(rgba, w, h, ch, plane);
    int h2 = h > 1 ? h / 2 : 1;
    int w2 = w > 1 ? w / 2 : 1;
    const float* rows = plane;
    if (h > 1) {
        reduceRows(plane, w, h, acc);
        rows = acc;
    }
    const float* level = rows;
    if (w > 1) {
        float* out = rows == plane ? acc : plane;
        reduceColumns(rows, w, h2, out);
        level = out;
    }
    planeToChannel(level, w2, h2, ch, rgba);
}

static void uploadLevel(int level, int w, int h, const unsigned char* rgba)
{
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void quobUploadFilteredMipmaps(int width, int height, unsigned char* rgba)
{
    if (width <= 0 || height <= 0)
        return;
    void* mark = quobTempAlloc(0);
    buildKernel();
    uint64_t planeBytes = (uint64_t)width * height * sizeof(float);
    uint64_t accBytes = (uint64_t)(width + 16) * (height + 16) * sizeof(float);
    float* plane = nullptr;
    float* acc = nullptr;
    if (planeBytes + accBytes + 16 <= quobTempAvailable()) {
        plane = (float*)quobTempAlloc((uint32_t)planeBytes);
        acc = (float*)quobTempAlloc((uint32_t)accBytes);
    } else {
        quobFatal("out of tempmalloc");
    }
    quobExpectMipmaps();
    uploadLevel(0, width, height, rgba);
    int w = width, h = height;
    for (int level = 1; plane && acc && (w > 1 || h > 1); level++) {
        for (int ch = 0; ch < 4; ch++)
            reduceChannel(rgba, w, h, ch, plane, acc);
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        uploadLevel(level, w, h, rgba);
    }
    quobTempFree(mark);
}
