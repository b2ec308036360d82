// The memory the show's resources hold once start-up is over: every texture
// level, render and point target, vertex buffer and mesh array, the cloud's
// points and the scratch arena. Added to the memory of the process with its
// window and context, it is the floor of the program's peak memory.
#pragma once
#include <cstdint>

uint64_t benchResourceBytes();
