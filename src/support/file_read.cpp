/*
 * Reads whole files and turns each failure into a message for the caller instead of reporting it.
 * quobTryLoadString builds on quobTryLoadFile, which opens, measures, reads and closes in turn;
 * the step that fails fills the one QuobFileError passed down through them.
 */
#include "support/file_read.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/file_open.h"

static void fileError(QuobFileError* error, const char* what, const char* path, const char* why)
{
    if (why)
        snprintf(error->message, sizeof error->message, "error %s file: %s (%s)", what, path, why);
    else
        snprintf(error->message, sizeof error->message, "error %s file: %s", what, path);
}

// A directory, a FIFO or a device is refused by name, without waiting on it.
FILE* quobTryOpenFile(const char* path, QuobFileError* error)
{
    error->missing = 0;
    QuobFileKind kind;
    // Cleared first and copied right after the call, since later library calls may change errno
    // before the message is built.
    errno = 0;
    FILE* f = quobOpenRegularFile(path, &kind);
    int code = errno;
    if (kind == QUOB_FILE_DIRECTORY)
        fileError(error, "opening", path, "is a directory");
    else if (kind == QUOB_FILE_SPECIAL)
        fileError(error, "opening", path, "not a regular file");
    else if (!f) {
        // A missing file gets no reason in brackets; other failures carry the system's text.
        error->missing = code == ENOENT;
        fileError(error, "opening", path, error->missing ? nullptr : strerror(code));
    }
    return f;
}

// The stream's size when it fits a buffer of size + extra bytes, else -1.
int32_t quobTryStreamSize(FILE* f, int32_t extra, const char* path, QuobFileError* error)
{
    long size = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    if (size < 0 || fseek(f, 0, SEEK_SET) != 0) {
        fileError(error, "reading", path, "its size cannot be told");
        return -1;
    }
    // Keeps size plus extra within int32_t: with extra 1, the largest size accepted is 2147483646.
    if (size > (long)INT32_MAX - extra) {
        fileError(error, "reading", path, "larger than 2 GiB");
        return -1;
    }
    return (int32_t)size;
}

char* quobTryLoadFile(const char* path, int32_t extra, int32_t* size, QuobFileError* error)
{
    *size = 0;
    FILE* f = quobTryOpenFile(path, error);
    if (!f)
        return nullptr;
    int32_t length = quobTryStreamSize(f, extra, path, error);
    // The added byte keeps the request above zero, so an empty file with no extra cannot get a
    // null that looks like lack of memory. A 5-byte file with extra 1 asks for 7 bytes.
    char* data = length >= 0 ? (char*)malloc((size_t)length + (size_t)extra + 1) : nullptr;
    if (length >= 0 && !data)
        fileError(error, "reading", path, "out of memory");
    // A short read counts as a failure, so a file that shrank after it was measured is not
    // returned in part.
    if (data && fread(data, 1, (size_t)length, f) != (size_t)length) {
        fileError(error, "reading", path, ferror(f) ? strerror(errno) : "it ended early");
        free(data);
        data = nullptr;
    }
    fclose(f);
    if (!data)
        return nullptr;
    memset(data + length, 0, (size_t)extra);
    *size = length;
    return data;
}

int quobTryLoadString(const char* path, std::string* bytes, QuobFileError* error)
{
    int32_t size = 0;
    char* data = quobTryLoadFile(path, 0, &size, error);
    if (!data)
        return 0;
    // The explicit size keeps NUL bytes inside the content.
    bytes->assign(data, (size_t)size);
    free(data);
    return 1;
}
