// Textures made instead of loaded: grey noise and random colour. Both draw from
// the engine's one random generator, so every run makes the same pictures.
#pragma once
#include "render/texture.h"

// width x height grey levels lo + (quobRand() mod (hi - lo)), alpha 255, with
// GLU's mipmaps unless flags holds QUOB_NOMIPMAP. hi must exceed lo; when it
// does not, every level is lo.
Texture* quobMakeNoiseTexture(int width, int height, int lo, int hi, int flags);
// width x height texels of random red, green, blue and alpha (each
// trunc(quobRandf() * 255), after one discarded quobRand() per texel), with the
// engine's filtered mipmaps unless flags holds QUOB_NOMIPMAP.
Texture* quobMakeRandomTexture(int width, int height, int flags);
