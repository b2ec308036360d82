// TCP without blocking on POSIX sockets.
#include "platform/net.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include "platform/net_address.h"

#ifndef MSG_NOSIGNAL
#define MSG_NOSIGNAL 0  // where it is missing, SO_NOSIGPIPE below keeps SIGPIPE away
#endif

// Closes fd unless it is -1. The error comes in as a value, so a close that changes errno cannot
// spoil the message.
static QuobSocket quobNetFailed(int fd, char* why, size_t whySize, const char* what, int code)
{
    if (fd >= 0)
        close(fd);
    snprintf(why, whySize, "%s: %s", what, strerror(code));
    return QUOB_NO_SOCKET;
}

// Non-blocking, closed on exec, no SIGPIPE, and small messages sent at once.
static int quobNetPrepare(int fd)
{
    int one = 1;
    // The flags are read first so that O_NONBLOCK is added to those already set.
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0 || fcntl(fd, F_SETFD, FD_CLOEXEC) != 0)
        return 0;
#ifdef SO_NOSIGPIPE
    setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#endif
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // fails harmlessly on a listener
    return 1;
}

// POSIX sockets need no start, so this cannot fail and why is left alone.
int quobNetStart(char*, size_t)
{
    return 1;
}

QuobSocket quobNetOpen(const char* host, int port, int listening, char* why, size_t whySize)
{
    QuobNetAddress a;
    if (!quobNetResolve(host, port, listening, &a, why, whySize))
        return QUOB_NO_SOCKET;
    int fd = socket(a.family, SOCK_STREAM, IPPROTO_TCP);
    if (fd < 0 || !quobNetPrepare(fd))
        return quobNetFailed(fd, why, whySize, "socket", errno);
    if (listening) {
        int one = 1;
        // Lets a restarted listener bind its port while old connections on it are still in
        // TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (bind(fd, (const sockaddr*)&a.address, a.size) != 0 || listen(fd, 4) != 0)
            return quobNetFailed(fd, why, whySize, "listen", errno);
    } else if (connect(fd, (const sockaddr*)&a.address, a.size) != 0 && errno != EINPROGRESS) {
        // EINPROGRESS does not come here: it is the usual answer of a non-blocking connect, and
        // quobNetConnected later tells how it ended.
        return quobNetFailed(fd, why, whySize, "connect", errno);
    }
    return fd;
}

QuobSocket quobNetAccept(QuobSocket listener, char* peer, size_t peerSize)
{
    sockaddr_storage address;
    socklen_t size = sizeof address;
    // The listener is non-blocking, so with nobody waiting this fails at once instead of holding
    // up the caller.
    int fd = accept((int)listener, (sockaddr*)&address, &size);
    if (fd < 0)
        return QUOB_NO_SOCKET;
    // An accepted socket does not reliably inherit the listener's flags, so it is prepared anew.
    if (!quobNetPrepare(fd)) {
        close(fd);
        return QUOB_NO_SOCKET;
    }
    quobNetAddressName(&address, size, peer, peerSize);
    return fd;
}

int quobNetConnected(QuobSocket s, char* why, size_t whySize)
{
    pollfd p = {(int)s, POLLOUT, 0};
    int ready = poll(&p, 1, 0);
    if (ready == 0 || (ready < 0 && errno == EINTR))
        return 0;
    // A failed connect ends the poll just as a finished one does; only SO_ERROR tells them apart.
    // A refused one gives ECONNREFUSED here, hence -1.
    int error = 0;
    socklen_t size = sizeof error;
    if (ready < 0 || getsockopt((int)s, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    if (error == 0)
        return 1;
    // Passing -1 only writes the reason: s stays open and is still to be closed with quobNetClose.
    quobNetFailed(-1, why, whySize, "connect", error);
    return -1;
}

// Must directly follow the failed call, before anything else changes errno. An interrupted call
// counts as one to try again.
static int quobNetWouldWait()
{
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

long quobNetSend(QuobSocket s, const void* bytes, size_t size)
{
    // May take only a part: if 1000 of 4000 bytes fit, it returns 1000 and the caller still has
    // the other 3000 to send.
    ssize_t sent = send((int)s, bytes, size, MSG_NOSIGNAL);
    if (sent >= 0)
        return (long)sent;
    return quobNetWouldWait() ? 0 : -1;
}

long quobNetReceive(QuobSocket s, void* bytes, size_t size)
{
    // Asked for no bytes, recv could return 0, which below would read as a closed connection.
    if (size == 0)
        return 0;
    ssize_t got = recv((int)s, bytes, size, 0);
    if (got > 0)
        return (long)got;
    // A count of 0 is the peer's orderly close, so it gives -1 like a broken connection.
    return got < 0 && quobNetWouldWait() ? 0 : -1;
}

int quobNetWaitReadable(QuobSocket s, uint32_t milliseconds)
{
    pollfd p = {(int)s, POLLIN, 0};
    // With no entries to watch, poll just sleeps out the time. A hang-up or error also makes it
    // return above 0, so the next read reports it.
    return poll(&p, s == QUOB_NO_SOCKET ? 0 : 1, (int)milliseconds) > 0;
}

void quobNetClose(QuobSocket s)
{
    if (s != QUOB_NO_SOCKET)
        close((int)s);
}
