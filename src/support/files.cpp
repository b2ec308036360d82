/*
 * Gives the loaders the readers of file_read.h with failures passed to quobFatal. The loading
 * functions share loadOrReport and differ in the extra bytes and whether the size is handed out.
 * If quobFatal returns, the null or 0 goes on to the caller.
 */
#include "support/files.h"

#include <cstdlib>

#include "common/report.h"

static char* loadOrReport(const char* path, int32_t extra, int32_t* size)
{
    QuobFileError error;
    char* data = quobTryLoadFile(path, extra, size, &error);
    if (!data)
        quobFatal(error.message);
    return data;
}

void* quobLoadFile(const char* path)
{
    int32_t size;
    return loadOrReport(path, 0, &size);
}

void* quobLoadFileSized(const char* path, int32_t* size)
{
    return loadOrReport(path, 0, size);
}

char* quobLoadTextFile(const char* path)
{
    int32_t size;
    // The one extra zero byte is the text's terminator.
    return loadOrReport(path, 1, &size);
}

FILE* quobOpenFile(const char* path)
{
    QuobFileError error;
    FILE* f = quobTryOpenFile(path, &error);
    if (!f)
        quobFatal(error.message);
    return f;
}

int32_t quobFileSize(const char* path)
{
    QuobFileError error;
    FILE* f = quobTryOpenFile(path, &error);
    int32_t size = f ? quobTryStreamSize(f, 0, path, &error) : -1;
    if (f)
        fclose(f);
    // Only a negative size is a failure; an empty file gives 0.
    if (size < 0) {
        quobFatal(error.message);
        return 0;
    }
    return size;
}
