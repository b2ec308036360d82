// Terminals on POSIX.
#include "platform/terminal.h"

#include <unistd.h>

int quobIsTerminal(FILE* stream)
{
    return isatty(fileno(stream)) ? 1 : 0;
}
