// TCP connections without blocking, for the live link between the show and
// the timeline editor. Nothing here waits: a connection is started and looked
// at later, reads and writes take what the system takes now. One
// implementation per system (POSIX sockets; Winsock on Windows).
#pragma once
#include <cstddef>
#include <cstdint>

typedef intptr_t QuobSocket;
enum { QUOB_NO_SOCKET = -1 };

// Listens on host:port ("127.0.0.1", or an explicit address such as
// "0.0.0.0"); QUOB_NO_SOCKET with the reason in why (why holds whySize bytes).
QuobSocket quobNetListen(const char* host, int port, char* why, size_t whySize);
// Whether a listening socket takes connections from this machine alone: it
// listens on a loopback address (127.x.x.x, ::1).
int quobNetListensOnLoopback(QuobSocket listener);
// A connection waiting on a listening socket, or QUOB_NO_SOCKET when none
// waits; the peer's address as "HOST:PORT" in peer.
QuobSocket quobNetAccept(QuobSocket listener, char* peer, size_t peerSize);
// The address of a name as text ("192.168.1.20", "::1"), to connect to
// without a lookup from then on. The one call here that may wait: on the
// system's resolver. 0 with the system's reason in why when the name does not
// resolve.
int quobNetLookup(const char* host, char* address, size_t addressSize, char* why, size_t whySize);
// Starts connecting to host:port (a name or an address; a name is looked up
// first, which may wait); QUOB_NO_SOCKET with the reason in why when it cannot
// even start.
QuobSocket quobNetConnect(const char* host, int port, char* why, size_t whySize);
// Whether a connection started by quobNetConnect is up: 1 yes, 0 not yet, -1
// it failed (the reason in why).
int quobNetConnected(QuobSocket s, char* why, size_t whySize);
// Sends what the system takes now of size bytes: the count sent (0 when it
// takes none now), or -1 when the connection is gone.
long quobNetSend(QuobSocket s, const void* bytes, size_t size);
// Receives what has arrived, up to size bytes: the count, 0 when nothing has,
// -1 when the peer closed the connection or it broke.
long quobNetReceive(QuobSocket s, void* bytes, size_t size);
// Waits at most this many milliseconds (0: only looks) until a read would
// not wait: bytes have come, the peer closed the connection, or a listener
// has one to take. 1 then, 0 when the time ran out; QUOB_NO_SOCKET waits the
// whole time.
int quobNetWaitReadable(QuobSocket s, uint32_t milliseconds);
void quobNetClose(QuobSocket s);
