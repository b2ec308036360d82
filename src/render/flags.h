// The render-flag word: one int handed to every drawing operation. The state
// bits choose culling, depth, blending and stencil (quobSetMode); the texture
// bits choose filtering, wrapping and coordinate generation (quobSetTexParams).
// Each operation reads only its own bits.
#pragma once

enum : int {
    // Texture bits.
    QUOB_NEAREST = 0x1,           // nearest filtering instead of linear
    QUOB_CLAMP = 0x2,             // wrap S and T clamped to the edge instead of repeated
    QUOB_SPHEREMAP = 0x4,         // S and T generated as a sphere map
    QUOB_EYELINEAR = 0x8,         // S and T generated eye-linear
    QUOB_OBJECTLINEAR = 0x10,     // S and T generated object-linear from texgenPlaneS/T
    QUOB_NOMIPMAP = 0x20,         // minification without mipmaps
    QUOB_TRILINEAR = 0x4000000,   // with mipmaps, interpolate between levels
    QUOB_CUBEMAP = 0x8000000,     // S, T and R generated as a reflection map

    // State bits.
    QUOB_NOCULL = 0x40,           // face culling off
    QUOB_CULLFRONT = 0x80,        // cull front faces instead of back faces
    QUOB_NODEPTH = 0x100,         // depth test and depth writes off
    QUOB_NODEPTHWRITE = 0x200,    // depth test on, writes off
    QUOB_ADD = 0x400,             // ONE, ONE
    QUOB_INVMUL = 0x800,          // ZERO, ONE_MINUS_SRC_COLOR
    QUOB_MUL = 0x1000,            // ZERO, SRC_COLOR
    QUOB_ALPHA = 0x2000,          // SRC_ALPHA, ONE_MINUS_SRC_ALPHA, alpha test GREATER 0
    QUOB_INVALPHA = 0x4000,       // ONE_MINUS_SRC_ALPHA, SRC_ALPHA
    QUOB_ALPHAADD = 0x8000,       // SRC_ALPHA, ONE, alpha test GREATER 0
    QUOB_SCREEN = 0x40000,        // ONE, ONE_MINUS_SRC_COLOR
    QUOB_INVDSTADD = 0x80000,     // ONE_MINUS_DST_COLOR, ONE
    QUOB_STENCILDEC = 0x200000,   // stencil always passes (ref 1), decrements on depth pass
    QUOB_INVDIFF = 0x10000000,    // ONE_MINUS_DST_COLOR, ONE_MINUS_SRC_COLOR
    QUOB_DSTALPHA = 0x20000000,   // DST_ALPHA, ONE_MINUS_DST_ALPHA
    QUOB_INVDSTALPHA = 0x40000000 // ONE_MINUS_DST_ALPHA, DST_ALPHA
};
