/*
 * Builds pictures in a heap buffer and turns them into textures. Both makers keep one order: fill
 * the pixels, create the texture, upload, free the buffer. Creation must precede the upload, since
 * the upload names no texture and writes to whichever one is bound.
 */
#include "image/procedural.h"

#include <cstdlib>

#include "image/mipmaps.h"
#include "image/texture_upload.h"
#include "render/loadbar.h"
#include "support/memory.h"
#include "support/random.h"

static unsigned char* newPixels(int width, int height)
{
    return (unsigned char*)quobMalloc(width * height * 4);
}

Texture* quobMakeNoiseTexture(int width, int height, int lo, int hi, int flags)
{
    unsigned char* pixels = newPixels(width, height);
    // Keeps the modulo below from dividing by zero: lo 10 and hi 10 give range 1, a remainder of 0
    // and level 10 throughout.
    int range = hi > lo ? hi - lo : 1;
    for (int i = 0; i < width * height; i++) {
        unsigned char v = (unsigned char)(lo + quobRand() % range);
        unsigned char* p = pixels + i * 4;
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
    }
    Texture* tex = quobNewTexture(width, height, flags);
    quobUploadRGBA(width, height, pixels, flags);
    quobLoadProgress();
    free(pixels);
    return tex;
}

Texture* quobMakeRandomTexture(int width, int height, int flags)
{
    unsigned char* pixels = newPixels(width, height);
    for (int i = 0; i < width * height * 4; i += 4) {
        // Advances the shared generator, so removing this draw would change the picture and what
        // later users draw.
        quobRand();
        for (int c = 0; c < 4; c++)
            pixels[i + c] = (unsigned char)(int)(quobRandf() * 255);
    }
    Texture* tex = quobNewTexture(width, height, flags);
    if (flags & QUOB_NOMIPMAP)
        quobUploadRGBA(width, height, pixels, flags);
    else
        quobUploadFilteredMipmaps(width, height, pixels);
    quobLoadProgress();
    free(pixels);
    return tex;
}
