// Stand-ins for the show's resources in tests of its frames, scenes and layers:
// the real programs from the build's data/, the render targets at the test
// context's size (256 x 256), one-texel textures of plain colours, a
// one-triangle finger, the soundtrack on the silent device, and tracks that
// hold one value everywhere.
#pragma once
#include <array>

#include "render/texture.h"
#include "sync/data.h"

// The colours of the stand-in images (RGB bytes, alpha 255 unless noted).
namespace demoTestColours {
constexpr std::array<int, 3> gump1 = {0, 255, 255};
constexpr std::array<int, 3> gump2 = {255, 0, 0};
constexpr std::array<int, 3> weareback = {255, 255, 0};
constexpr std::array<int, 3> transmission = {255, 0, 0};
constexpr std::array<int, 3> thumb = {0, 255, 0};
constexpr std::array<int, 3> creds2 = {0, 0, 255};
// Photo i is (photoRed(i), 0, 0).
constexpr int photoRed(int i)
{
    return 20 + 6 * i;
}
}  // namespace demoTestColours

// The show's programs from the build's data/ and a flat grey grain texture.
void demoTestShaders();
// Everything above, made once; every call also clears quobTracks, gives back
// the constant tracks made before and sets "word" to -1 (no scroller text, so
// no font is needed) and "effect.br" to 1.
void demoTestResources();
// A 1x1 texture of one colour: complete for every filter.
Texture* demoTestTexture(int r, int g, int b, int a = 255);
// A track with one key: the value at every row. It lasts until the next
// demoTestResources call.
SyncTrack* demoConstantTrack(float value);
