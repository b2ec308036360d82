/*
 * Turns SIGINT and SIGTERM into a flag to poll.
 */
#include "interrupt.h"

#include <csignal>

static volatile std::sig_atomic_t interrupted = 0;

static void onInterrupt(int signal)
{
    interrupted = 1;
    // A second signal of this kind then ends the program.
    std::signal(signal, SIG_DFL);
}

void captureCatchInterrupts()
{
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
}

bool captureInterrupted()
{
    return interrupted != 0;
}
