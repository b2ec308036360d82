/*
 * Opening plans a final name and a part name, refuses a folder or a plan whose two names are
 * equal, then opens, locks and empties the part. The descriptor stays in the CaptureOutput while
 * the part's name also goes into one static buffer for the exit handler, so a process should hold
 * one part at a time. Commit syncs, renames and then ends in the same release as a failure does.
 */
#include "output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "support/file_write.h"

// The part held now, removed at exit unless let go. Plain characters rather
// than a string, which the exit may have destroyed before its handlers run.
static char heldPart[PATH_MAX];

// An empty name means nothing is held, so the handler can stay registered after a release and do
// nothing.
static void removeHeldPart()
{
    if (heldPart[0])
        unlink(heldPart);
}

static void hold(CaptureOutput* o, int fd)
{
    static bool registered = false;
    if (!registered)
        registered = atexit(removeHeldPart) == 0;
    o->fd = fd;
    snprintf(heldPart, sizeof heldPart, "%s", o->part.c_str());
}

static bool sameFile(int fd, const std::string& path)
{
    // lstat looks at the name itself, not through a link, and device and inode together identify a
    // file. A name that is gone gives false.
    struct stat open, named;
    return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Opens the part and locks it. A run that finishes renames its part away, so
// the file locked must still be the one of that name; otherwise the next is
// tried.
static int takePart(CaptureOutput* o, std::string* error)
{
    for (int tries = 0; tries < 100; tries++) {
        // There is no O_TRUNC here: another run may be writing this file, so it is emptied only
        // once the lock is held. O_CLOEXEC keeps a started program from inheriting the descriptor
        // and with it the lock.
        int fd = open(o->part.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            *error = "cannot write " + o->part + ": " + (errno == ELOOP ? "a link, which is not written through" : strerror(errno));
            return 2;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Saved first, because close may change errno.
            int why = errno;
            close(fd);
            *error = why == EWOULDBLOCK ? "another quob-capture is writing " + o->part + ": wait for it, or give another -o"
                                        : "cannot lock " + o->part + ": " + strerror(why);
            return 1;
        }
        if (sameFile(fd, o->part)) {
            if (ftruncate(fd, 0) == 0) {
                hold(o, fd);
                return 0;
            }
            *error = "cannot write " + o->part + ": " + strerror(errno);
            close(fd);
            return 2;
        }
        // The name was renamed or removed between open and flock, so this lock guards the wrong
        // file. The next turn opens the name anew.
        close(fd);
    }
    *error = "cannot lock " + o->part + ": it keeps being replaced";
    return 1;
}

int captureOutputOpen(CaptureOutput* o, const std::string& path, std::string* error)
{
    QuobReplacement plan = quobPlanReplacement(path);
    *o = CaptureOutput{plan.target, plan.part, -1};
    std::error_code ignored;
    if (std::filesystem::is_directory(plan.target, ignored)) {
        *error = "cannot write " + path + ": a folder has that name";
        return 2;
    }
    if (plan.part == plan.target) {
        *error = "cannot write " + path + ": not a regular file";
        return 2;
    }
    return takePart(o, error);
}

bool captureOutputCommit(CaptureOutput* o, std::string* error)
{
    // The bytes must reach the disk before the rename, or a crash could leave the final name on
    // incomplete data.
    int why = fsync(o->fd) == 0 ? 0 : errno;
    if (why)
        *error = "cannot write " + o->part + ": " + strerror(why);
    else if ((why = quobCommitReplacement(QuobReplacement{o->path, o->part})) != 0)
        *error = "cannot name the file " + o->path + ": " + strerror(why);
    captureOutputRelease(o, why == 0);
    return why == 0;
}

// The part is removed while its lock is still held, so no other run can take it in between.
// Setting fd to -1 makes a second call do nothing.
void captureOutputRelease(CaptureOutput* o, bool keep)
{
    if (o->fd < 0)
        return;
    if (!keep)
        quobDropReplacement(QuobReplacement{o->path, o->part});
    heldPart[0] = 0;
    close(o->fd);
    o->fd = -1;
}

int captureStartFile(CaptureOutput* o, MediaOut* media, MediaFormat format, const AVCodecParameters* copyVideo)
{
    std::string why;
    int refused = captureOutputOpen(o, format.path, &why);
    if (!refused) {
        // format is a copy, so the caller's path keeps the final name.
        format.path = o->part;
        if (mediaOutOpen(media, format, o->fd, copyVideo))
            return 0;
        why = media->error;
        mediaOutClose(media);
        captureOutputRelease(o, false);
        refused = 1;
    }
    fprintf(stderr, "quob-capture: %s\n", why.c_str());
    return refused;
}
