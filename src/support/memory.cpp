/*
 * Wraps the heap calls with a fatal report and runs a stack-like arena through one shared pointer,
 * tempTop, which allocation raises and release sets back.
 */
#include "support/memory.h"

#include <cstdlib>

#include "common/report.h"

alignas(16) static unsigned char tempArena[QUOB_TEMP_ARENA_SIZE];
static unsigned char* tempTop = tempArena;

static void* checkAllocation(void* p, int32_t size)
{
    // A null for size 0 is allowed by malloc; a negative size arrives here as null and is
    // reported.
    if (!p && size != 0)
        quobFatal("malloc fail");
    return p;
}

void* quobMalloc(int32_t size)
{
    return checkAllocation(size >= 0 ? malloc((size_t)size) : nullptr, size);
}

void* quobMallocZeroed(int32_t size)
{
    return checkAllocation(size >= 0 ? calloc((size_t)size, 1) : nullptr, size);
}

void* quobTempAlloc(uint32_t size)
{
    // Rounds up to 16: an address ending in 0x05 moves to 0x10. The arena's start and size are
    // multiples of 16, so rounding cannot pass its end.
    uintptr_t top = ((uintptr_t)tempTop + 15) & ~(uintptr_t)15;
    tempTop = (unsigned char*)top;
    size_t left = (size_t)(tempArena + QUOB_TEMP_ARENA_SIZE - tempTop);
    if (size > left) {
        quobFatal("out of tempmalloc");
        return nullptr;
    }
    void* p = tempTop;
    tempTop += size;
    return p;
}

void quobTempFree(void* mark)
{
    if ((unsigned char*)mark > tempTop)
        quobFatal("tmpfree error");
    tempTop = (unsigned char*)mark;
}

size_t quobTempAvailable()
{
    return (size_t)(tempArena + QUOB_TEMP_ARENA_SIZE - tempTop);
}
