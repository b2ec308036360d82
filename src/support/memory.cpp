#include "support/memory.h"

#include <cstdlib>

#include "shell/report.h"

alignas(16) static unsigned char tempArena[QUOB_TEMP_ARENA_SIZE];
static unsigned char* tempTop = tempArena;

void* quobMalloc(int32_t size)
{
    void* p = size >= 0 ? malloc((size_t)size) : nullptr;
    if (!p && size != 0)
        quobFatal("malloc fail");
    return p;
}

void* quobTempAlloc(uint32_t size)
{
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
