#include "platform/file_open.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

// Windows opens no FIFO by a path of the file system, but a device name such
// as "NUL" or "CON" opens like a file; a directory does not open at all.
FILE* quobOpenRegularFile(const char* path, QuobFileKind* kind)
{
    *kind = QUOB_FILE_REGULAR;
    FILE* f = fopen(path, "rb");
    if (!f) {
        int code = errno;
        std::error_code ignored;
        if (std::filesystem::is_directory(path, ignored))  // _stat refuses "dir\\"
            *kind = QUOB_FILE_DIRECTORY;
        errno = code;
        return nullptr;
    }
    struct _stat64 info;
    if (_fstat64(_fileno(f), &info) != 0 || !(info.st_mode & _S_IFREG)) {
        fclose(f);
        *kind = QUOB_FILE_SPECIAL;
        errno = 0;
        return nullptr;
    }
    return f;
}
