// End signals on POSIX: sigaction, a flag, and the signal raised again with
// its default action at the end.
#include "platform/signals.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>

// A handler may run between any two instructions of the program: sig_atomic_t is stored whole, and
// volatile makes each look read it afresh.
static volatile sig_atomic_t quobSignalSeen = 0;

static void quobNoteSignal(int number)
{
    quobSignalSeen = number;
}

void quobCatchEndSignals()
{
    struct sigaction action = {};
    action.sa_handler = quobNoteSignal;
    // System calls that SA_RESTART covers resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        sigaction(number, &action, nullptr);
}

int quobEndSignal()
{
    return quobSignalSeen;
}

const char* quobSignalName(int number)
{
    switch (number) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}

void quobEndBySignal(int number)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
    raise(number);
    // Reached only when raise returns, as with a blocked signal; SIGINT (2) then still gives
    // status 130.
    _Exit(128 + number);
}
