// JPEG pictures: decoding with libjpeg, and textures made of a colour image and
// an optional alpha image (a second JPEG of the same size whose red channel is
// the alpha).
//
// A file that cannot be opened or decoded is fatal; the decoder's own message
// names the fault. When the developer switch lets the report return, the
// picture is replaced by one opaque white pixel, so callers never see null.
#pragma once
#include "render/texture.h"

// Pictures are refused from their header, before any decoding, when a side is
// longer than QUOB_JPEG_MAX_SIDE (for textures: than the GL's largest texture,
// if smaller) or when they have more than QUOB_JPEG_MAX_PIXELS pixels. Corrupt
// data that libjpeg would only warn about is refused too.
enum { QUOB_JPEG_MAX_SIDE = 16384, QUOB_JPEG_MAX_PIXELS = 8192 * 8192 };

// The decoded picture: width x height x 3 bytes, red, green, blue, top row first,
// rows without gaps, in a quobMalloc block the caller frees. A greyscale file
// gives its grey level three times per pixel.
unsigned char* quobLoadJpegPixels(const char* path, int* width, int* height);

// A new RGBA8 texture: red, green and blue from the colour image (white without
// one), alpha from the red channel of the alpha image (255 without one). Either
// path may be null, not both ("stoopid"). An alpha image of another size than the
// colour image is fatal; under the developer switch it is then left out. Builds
// GLU's mipmaps unless flags holds QUOB_NOMIPMAP; every flag is kept in the
// texture for its later bindings.
Texture* quobLoadJpegTexture(const char* colourPath, const char* alphaPath, int flags);
