// Replacing a file on POSIX: rename() replaces atomically; fsync() on the new
// file before it and on the folder after it.
#include "platform/file_replace.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

static int quobCloseFailed(int fd)
{
    int error = errno;
    close(fd);
    return error;
}

// The mode and owner of modeOf, when it exists; a process that may not give
// the file away keeps the owner it has (EPERM).
static int quobTakeMode(int fd, const char* modeOf)
{
    struct stat info;
    if (stat(modeOf, &info) != 0)
        return 0;
    if (fchown(fd, info.st_uid, info.st_gid) != 0 && errno != EPERM)
        return errno;
    return fchmod(fd, info.st_mode & 07777) == 0 ? 0 : errno;
}

// A folder that cannot be opened or synced (a file system without it) is
// passed over: the rename is done by then.
static int quobSyncFolder(const char* path)
{
    std::string folder = path;
    size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int error = fsync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
    close(fd);
    return error;
}

int quobRenameOver(const char* part, const char* target, const char* modeOf)
{
    int fd = open(part, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    if (int error = modeOf ? quobTakeMode(fd, modeOf) : 0) {
        close(fd);
        return error;
    }
    if (fsync(fd) != 0)
        return quobCloseFailed(fd);
    close(fd);
    if (rename(part, target) != 0)
        return errno;
    return quobSyncFolder(target);
}
