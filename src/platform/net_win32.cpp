// TCP without blocking on Winsock 2.
#include "platform/net.h"

#include <cstdio>
#include <cstring>

#include "platform/net_address.h"

// Winsock is started once, by the first call that needs it, and left running
// until the process ends.
int quobNetStart(char* why, size_t whySize)
{
    static int started = -1;
    if (started < 0) {
        WSADATA data;
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    if (!started)
        snprintf(why, whySize, "Winsock 2.2 does not start");
    return started;
}

// The system's words for a Winsock error, without the line end.
static void quobNetErrorText(int code, char* text, size_t size)
{
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, (DWORD)code, 0,
                                  text, (DWORD)size, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' '))
        text[--length] = 0;
    if (length == 0)
        snprintf(text, size, "Winsock error %d", code);
}

static QuobSocket quobNetFailed(SOCKET s, char* why, size_t whySize, const char* what, int code)
{
    if (s != INVALID_SOCKET)
        closesocket(s);
    char reason[256];
    quobNetErrorText(code, reason, sizeof reason);
    snprintf(why, whySize, "%s: %s", what, reason);
    return QUOB_NO_SOCKET;
}

// Non-blocking, and small messages sent at once. Windows has no SIGPIPE.
static int quobNetPrepare(SOCKET s)
{
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0)
        return 0;
    BOOL one = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, (const char*)&one, sizeof one);  // fails harmlessly on a listener
    return 1;
}

// A listener takes its port for itself (SO_EXCLUSIVEADDRUSE): on Windows
// SO_REUSEADDR would let another program take the same port from it, and a
// closed connection does not keep the port from a new listener anyway.
QuobSocket quobNetOpen(const char* host, int port, int listening, char* why, size_t whySize)
{
    QuobNetAddress a;
    if (!quobNetStart(why, whySize) || !quobNetResolve(host, port, listening, &a, why, whySize))
        return QUOB_NO_SOCKET;
    SOCKET s = socket(a.family, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET || !quobNetPrepare(s))
        return quobNetFailed(s, why, whySize, "socket", WSAGetLastError());
    if (listening) {
        BOOL one = TRUE;
        setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, (const char*)&one, sizeof one);
        if (bind(s, (const sockaddr*)&a.address, a.size) != 0 || listen(s, 4) != 0)
            return quobNetFailed(s, why, whySize, "listen", WSAGetLastError());
    } else if (connect(s, (const sockaddr*)&a.address, a.size) != 0 && WSAGetLastError() != WSAEWOULDBLOCK) {
        return quobNetFailed(s, why, whySize, "connect", WSAGetLastError());
    }
    return (QuobSocket)s;
}

QuobSocket quobNetAccept(QuobSocket listener, char* peer, size_t peerSize)
{
    sockaddr_storage address;
    int size = sizeof address;
    SOCKET s = accept((SOCKET)listener, (sockaddr*)&address, &size);
    if (s == INVALID_SOCKET)
        return QUOB_NO_SOCKET;
    if (!quobNetPrepare(s)) {
        closesocket(s);
        return QUOB_NO_SOCKET;
    }
    quobNetAddressName(&address, size, peer, peerSize);
    return (QuobSocket)s;
}

// A connection that failed shows in the exception set, one that is up in the
// write set.
int quobNetConnected(QuobSocket s, char* why, size_t whySize)
{
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET((SOCKET)s, &writable);
    FD_SET((SOCKET)s, &failed);
    timeval now = {0, 0};
    int ready = select(0, nullptr, &writable, &failed, &now);
    if (ready == 0)
        return 0;
    int error = 0;
    int size = sizeof error;
    if (ready < 0 || getsockopt((SOCKET)s, SOL_SOCKET, SO_ERROR, (char*)&error, &size) != 0)
        error = WSAGetLastError();
    if (error == 0 && FD_ISSET((SOCKET)s, &writable))
        return 1;
    quobNetFailed(INVALID_SOCKET, why, whySize, "connect", error ? error : WSAECONNREFUSED);
    return -1;
}

// Winsock counts in int: larger sizes go in parts.
static int quobNetChunk(size_t size)
{
    return size > (1u << 30) ? (1 << 30) : (int)size;
}

long quobNetSend(QuobSocket s, const void* bytes, size_t size)
{
    int sent = send((SOCKET)s, (const char*)bytes, quobNetChunk(size), 0);
    if (sent != SOCKET_ERROR)
        return sent;
    return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
}

long quobNetReceive(QuobSocket s, void* bytes, size_t size)
{
    if (size == 0)
        return 0;
    int got = recv((SOCKET)s, (char*)bytes, quobNetChunk(size), 0);
    if (got > 0)
        return got;
    return got == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
}

int quobNetWaitReadable(QuobSocket s, uint32_t milliseconds)
{
    if (s == QUOB_NO_SOCKET) {
        Sleep(milliseconds);
        return 0;
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET((SOCKET)s, &readable);
    timeval wait = {(long)(milliseconds / 1000), (long)(milliseconds % 1000) * 1000};
    return select(0, &readable, nullptr, nullptr, &wait) > 0;
}

void quobNetClose(QuobSocket s)
{
    if (s != QUOB_NO_SOCKET)
        closesocket((SOCKET)s);
}
