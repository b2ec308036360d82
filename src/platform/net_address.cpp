/*
 * Turns host names into socket addresses and socket addresses back into text, with the resolver
 * calls that POSIX and Winsock share. Listening and connecting are one path that differs in a
 * flag: both go to the system's quobNetOpen, which comes back to quobNetResolve for the address to
 * use. It also tells from a listener's bound address whether that is a loopback one.
 */
#include "platform/net_address.h"

#include <cstdio>
#include <cstring>

static const addrinfo* quobNetPreferred(const addrinfo* list)
{
    for (const addrinfo* a = list; a; a = a->ai_next)
        if (a->ai_family == AF_INET)
            return a;
    return list;
}

int quobNetResolve(const char* host, int port, int passive, QuobNetAddress* a, char* why, size_t whySize)
{
    char service[16];
    snprintf(service, sizeof service, "%d", port);
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    // Naming the type and protocol keeps the resolver from listing an address once per socket
    // type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
    addrinfo* found = nullptr;
    int error = getaddrinfo(host, service, &hints, &found);
    if (error != 0 || !found) {
        snprintf(why, whySize, "%s", gai_strerror(error));
        return 0;
    }
    const addrinfo* chosen = quobNetPreferred(found);
    memset(a, 0, sizeof *a);
    // The length differs by family, so it is kept in size for bind and connect.
    memcpy(&a->address, chosen->ai_addr, chosen->ai_addrlen);
    a->size = (QuobAddressSize)chosen->ai_addrlen;
    a->family = chosen->ai_family;
    freeaddrinfo(found);
    return 1;
}

int quobNetLookup(const char* host, char* address, size_t addressSize, char* why, size_t whySize)
{
    QuobNetAddress a;
    // The start comes first because Winsock resolves nothing before it runs. Port 0 is a filler:
    // only the host is turned back into text.
    if (!quobNetStart(why, whySize) || !quobNetResolve(host, 0, 0, &a, why, whySize))
        return 0;
    char text[NI_MAXHOST];
    int error = getnameinfo((const sockaddr*)&a.address, a.size, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
    if (error != 0) {
        snprintf(why, whySize, "%s", gai_strerror(error));
        return 0;
    }
    snprintf(address, addressSize, "%s", text);
    return 1;
}

void quobNetAddressName(const sockaddr_storage* address, QuobAddressSize size, char* name, size_t nameSize)
{
    char host[NI_MAXHOST], service[NI_MAXSERV];
    if (getnameinfo((const sockaddr*)address, size, host, sizeof host, service, sizeof service,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        snprintf(name, nameSize, "?");
        return;
    }
    snprintf(name, nameSize, address->ss_family == AF_INET6 ? "[%s]:%s" : "%s:%s", host, service);
}

QuobSocket quobNetListen(const char* host, int port, char* why, size_t whySize)
{
    return quobNetOpen(host, port, 1, why, whySize);
}

QuobSocket quobNetConnect(const char* host, int port, char* why, size_t whySize)
{
    return quobNetOpen(host, port, 0, why, whySize);
}

int quobNetListensOnLoopback(QuobSocket listener)
{
    sockaddr_storage address;
    QuobAddressSize size = sizeof address;
#ifdef _WIN32
    int got = getsockname((SOCKET)listener, (sockaddr*)&address, &size);
#else
    int got = getsockname((int)listener, (sockaddr*)&address, &size);
#endif
    if (got != 0)
        return 0;
    // Addresses are stored in network byte order, so the first byte is the 127 on every processor.
    if (address.ss_family == AF_INET)
        return ((const unsigned char*)&((const sockaddr_in*)&address)->sin_addr)[0] == 127;
    if (address.ss_family != AF_INET6)
        return 0;
    const unsigned char* bytes = (const unsigned char*)&((const sockaddr_in6*)&address)->sin6_addr;
    static const unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};  // ::ffff:127.x.x.x
    return memcmp(bytes, loopback, 16) == 0 || (memcmp(bytes, mapped, 12) == 0 && bytes[12] == 127);
}
