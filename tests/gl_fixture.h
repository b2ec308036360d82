// A real OpenGL context for tests, made once per test program through the
// platform layer on SDL's offscreen driver, with every capability check of the
// start-up passed and the FBO stack in place.
#pragma once
#include "common/glprocs.h"

// Opens the context (once) at the given size; later calls reuse it.
void glTestContext(int width = 256, int height = 256);
