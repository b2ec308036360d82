// Ending on a request from outside with the program's last words said: the
// handlers only note which request came, and the program's loop looks for it,
// does what it must and then ends as the request would have ended it.
//
// On POSIX the requests are SIGINT (Ctrl+C), SIGTERM (a kill) and SIGHUP (the
// terminal closed, a logout); on Windows a console's Ctrl+C, Ctrl+Break and
// its closing (the process then has a few seconds before Windows ends it).
#pragma once

void quobCatchEndSignals();
// The request that came (its signal number), 0 while none did.
int quobEndSignal();
// Its name, such as "SIGTERM".
const char* quobSignalName(int number);
// Ends the process as the request would have ended it (on POSIX, by the
// signal itself, so a shell sees the status 128 plus its number).
[[noreturn]] void quobEndBySignal(int number);
