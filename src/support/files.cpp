#include "support/files.h"

#include <cstdlib>

#include "shell/report.h"
#include "support/memory.h"

static FILE* openOrReport(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        quobFatalf("error opening file: %s", path);
    return f;
}

static long streamSize(FILE* f)
{
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    return size < 0 ? 0 : size;
}

// The file's bytes followed by `extra` zero bytes; their count goes to *read.
static char* loadWhole(const char* path, long extra, int32_t* read)
{
    *read = 0;
    FILE* f = openOrReport(path);
    if (!f)
        return nullptr;
    long size = streamSize(f);
    char* data = (char*)quobMalloc((int32_t)(size + extra));
    if (data && size > 0 && fread(data, 1, (size_t)size, f) != (size_t)size) {
        fclose(f);
        free(data);
        quobFatalf("error reading file: %s", path);
        return nullptr;
    }
    fclose(f);
    if (data && extra > 0)
        data[size] = 0;
    if (data)
        *read = (int32_t)size;
    return data;
}

void* quobLoadFile(const char* path)
{
    int32_t size;
    return loadWhole(path, 0, &size);
}

void* quobLoadFileSized(const char* path, int32_t* size)
{
    return loadWhole(path, 0, size);
}

char* quobLoadTextFile(const char* path)
{
    int32_t size;
    return loadWhole(path, 1, &size);
}

FILE* quobOpenFile(const char* path)
{
    return openOrReport(path);
}

int32_t quobFileSize(const char* path)
{
    FILE* f = openOrReport(path);
    if (!f)
        return 0;
    long size = streamSize(f);
    fclose(f);
    return (int32_t)size;
}
