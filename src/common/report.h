// Fatal errors and warnings: a message box captioned "QUOB" and a line on stderr.
//
// A fatal error restores the display and ends the process with status 1, unless
// the developer switch FUCK_QUOB is set (any value): then the box returns and the
// caller carries on as if the failed step had succeeded. Formatted messages are
// cut to fit their 8000-character buffers.
#pragma once

enum { QUOB_MESSAGE_SIZE = 8000 };

void quobFatal(const char* message);
void quobFatalf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void quobWarn(const char* message);
void quobWarnf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What a fatal error runs before it ends the process. The display sets its
// orderly release here when it opens a window; until then there is nothing to
// release and a fatal error ends the process at once.
typedef void (*QuobFatalCleanup)();
void quobSetFatalCleanup(QuobFatalCleanup cleanup);

// Whether FUCK_QUOB is set.
int quobDeveloperMode();

// Test seam: when set, every report goes here instead of to a box; the rest of
// the handling (stderr, developer mode, exit) is unchanged.
typedef void (*QuobReportHook)(const char* message, int fatal);
extern QuobReportHook quobReportHook;
