#include "platform/file_open.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static FILE* quobCloseFailed(int fd, int code)
{
    close(fd);
    errno = code;
    return nullptr;
}

// Opened without blocking, so that a FIFO without a writer answers at once;
// the flag goes again before reading, which a regular file ignores anyway.
FILE* quobOpenRegularFile(const char* path, QuobFileKind* kind)
{
    *kind = QUOB_FILE_REGULAR;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0)
        return quobCloseFailed(fd, errno);
    if (!S_ISREG(info.st_mode)) {
        *kind = S_ISDIR(info.st_mode) ? QUOB_FILE_DIRECTORY : QUOB_FILE_SPECIAL;
        return quobCloseFailed(fd, 0);
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return quobCloseFailed(fd, errno);
    FILE* f = fdopen(fd, "rb");
    return f ? f : quobCloseFailed(fd, errno);
}
