/*
 * Reads the process's peak memory and runs work in a forked child whose result comes back through
 * a pipe. The child writes a zeroed buffer of its own; the parent reads to the full size or the
 * pipe's end, then collects the child's status.
 */
#include "platform/usage.h"

#include <cstdlib>
#include <cstring>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

uint64_t quobSysPeakMemory()
{
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return (uint64_t)usage.ru_maxrss * 1024; // kilobytes on Linux
}

static void writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n <= 0)
            return;
        data += n;
        size -= (size_t)n;
    }
}

static size_t readAll(int fd, char* data, size_t size)
{
    size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, data + got, size - got);
        if (n <= 0)
            break;
        got += (size_t)n;
    }
    return got;
}

int quobSysRunApart(void (*work)(void* result), void* result, size_t size)
{
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        char* out = (char*)calloc(size, 1);
        if (out) {
            work(out);
            writeAll(fds[1], out, size);
        }
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be written twice.
        _exit(out ? 0 : 1);
    }
    // While the parent held a write end, a child that died early would leave readAll waiting
    // forever.
    close(fds[1]);
    size_t got = child > 0 ? readAll(fds[0], (char*)result, size) : 0;
    close(fds[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return child > 0 && got == size && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
