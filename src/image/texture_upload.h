// The steps every image constructor shares: a new Texture record with its GL
// name bound, and the upload of an RGBA8 picture with or without GLU's mipmaps.
#pragma once
#include "render/texture.h"

// A Texture allocated with quobMalloc: a fresh GL name bound to GL_TEXTURE_2D,
// the size of level 0, the caller's flags and the scale (1, 1, 1).
Texture* quobNewTexture(int width, int height, int flags);
// Uploads width x height RGBA bytes (rows in order, no gaps) to the bound 2-D
// texture: level 0 alone with QUOB_NOMIPMAP, otherwise every level through
// gluBuild2DMipmaps, which first scales the picture to powers of two.
void quobUploadRGBA(int width, int height, const unsigned char* rgba, int flags);
