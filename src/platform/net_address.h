// What both systems' TCP connections (net_posix.cpp, net_win32.cpp) do alike
// with addresses: a host and port resolved to the one address to use, and a
// peer's address written out. Only the files of the net layer include this.
#pragma once
#include <cstddef>

#include "platform/net.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
typedef int QuobAddressSize;
#else
#include <netdb.h>
#include <sys/socket.h>
typedef socklen_t QuobAddressSize;
#endif

struct QuobNetAddress {
    sockaddr_storage address;
    QuobAddressSize size;
    int family;
};

// host:port as an address to connect to, or to listen on with passive set:
// the first IPv4 address of the name, else its first one, so that
// "localhost" reaches a peer that listens on 127.0.0.1 alone. 0 with the
// system's reason in why when the name does not resolve.
int quobNetResolve(const char* host, int port, int passive, QuobNetAddress* a, char* why, size_t whySize);
// An address as "HOST:PORT" ("[HOST]:PORT" for IPv6), numerically.
void quobNetAddressName(const sockaddr_storage* address, QuobAddressSize size, char* name, size_t nameSize);
// Each system's own: whatever must start before a lookup or a socket (1, or
// 0 with the reason in why), and a socket listening on host:port, or
// connecting to it.
int quobNetStart(char* why, size_t whySize);
QuobSocket quobNetOpen(const char* host, int port, int listening, char* why, size_t whySize);
