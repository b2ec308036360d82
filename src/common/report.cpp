/*
 * Writes each message to stderr, then hands it to the hook or a message box. The formatted
 * variants fill a static buffer and pass it to the plain ones, so both kinds share one reporting
 * path. Only a fatal report can go on to the registered cleanup, if there is one, and then exit.
 */
#include "common/report.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/sys.h"

QuobReportHook quobReportHook = nullptr;
static QuobFatalCleanup fatalCleanup = nullptr;

static char fatalBuffer[QUOB_MESSAGE_SIZE];
static char warnBuffer[QUOB_MESSAGE_SIZE];

void quobSetFatalCleanup(QuobFatalCleanup cleanup)
{
    fatalCleanup = cleanup;
}

int quobDeveloperMode()
{
    return getenv("FUCK_QUOB") != nullptr;
}

static void quobReport(const char* message, int fatal)
{
    fprintf(stderr, "QUOB %s: %s\n", fatal ? "error" : "warning", message);
    fflush(stderr);
    if (quobReportHook)
        quobReportHook(message, fatal);
    else
        quobSysMessageBox("QUOB", message, fatal ? QUOB_BOX_ERROR : QUOB_BOX_WARNING);
}

void quobFatal(const char* message)
{
    quobReport(message, 1);
    if (quobDeveloperMode())
        return;
    if (fatalCleanup)
        fatalCleanup();
    exit(1);
}

void quobFatalf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // At most 7999 characters survive, as vsnprintf keeps the last byte for the terminator.
    vsnprintf(fatalBuffer, sizeof fatalBuffer, format, args);
    va_end(args);
    quobFatal(fatalBuffer);
}

void quobWarn(const char* message)
{
    quobReport(message, 0);
}

void quobWarnf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(warnBuffer, sizeof warnBuffer, format, args);
    va_end(args);
    quobWarn(warnBuffer);
}
