// The floor of the show's start-up: the work that no start-up can leave out,
// each part done the plainest way, to set beside the real start-up in the same
// run. Run it in a process of its own, on a fresh context, so that it starts
// as cold as the real start-up does: it makes the show's GL objects once more
// and leaves them to the end of the process.
#pragma once
#include "bench_clock.h"

enum {
    FLOOR_FILES,      // reading every JPEG, OBJ and shader file start-up reads
    FLOOR_JPEGS,      // libjpeg alone: every colour and alpha picture into one buffer
    FLOOR_OBJ,        // the numbers of every data and face line of both meshes
    FLOOR_TEXTURES,   // the pictures' and procedural textures' uploads with their mipmaps (GLU's, and
                      // the grain's filtered chain), each chain kept together from the start
    FLOOR_POINTS,     // the three point targets and the cloud's three vertex buffers
    FLOOR_TARGETS,    // the render targets, through the same constructors
    FLOOR_LISTS,      // the two meshes' display lists
    FLOOR_SHADERS,    // compiling and linking the fifteen programs
    FLOOR_FRAMES,     // as many loading-bar frames as start-up presented
    FLOOR_PARTS
};

struct StartupFloor {
    BenchTime part[FLOOR_PARTS];
};

extern const char* const benchFloorPartNames[FLOOR_PARTS];

// Needs the window and context (quobOpenHeadless); loads the meshes first,
// untimed, for their display lists and the thinker's point count.
StartupFloor benchStartupFloor();
BenchTime benchFloorTotal(const StartupFloor& floor);
