#include "platform/file_open.h"

#include <cerrno>
#include <sys/stat.h>

// Windows opens no FIFO by a path of the file system, but a device name such
// as "NUL" or "CON" opens like a file; a directory does not open at all.
FILE* quobOpenRegularFile(const char* path, QuobFileKind* kind)
{
    *kind = QUOB_FILE_REGULAR;
    struct _stat64 info;
    FILE* f = fopen(path, "rb");
    if (!f) {
        int code = errno;
        if (_stat64(path, &info) == 0 && (info.st_mode & _S_IFDIR))
            *kind = QUOB_FILE_DIRECTORY;
        errno = code;
        return nullptr;
    }
    if (_fstat64(_fileno(f), &info) != 0 || !(info.st_mode & _S_IFREG)) {
        fclose(f);
        *kind = QUOB_FILE_SPECIAL;
        errno = 0;
        return nullptr;
    }
    return f;
}
