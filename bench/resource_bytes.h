// The memory the show's resources hold once start-up is over: every texture
// level, render and point target, vertex buffer and mesh array, the cloud's
// points and the scratch arena. Added to the memory of the process with its
// window and context, it is the floor of the program's peak memory.
#pragma once
#include <cstdint>

// The same bytes by kind, in the order of benchResourceKindNames.
enum { RESOURCE_KINDS = 7 };
struct ResourceBytes {
    uint64_t kind[RESOURCE_KINDS];
};
extern const char* const benchResourceKindNames[RESOURCE_KINDS];

ResourceBytes benchResourceBytesByKind();
uint64_t benchResourceBytes();
