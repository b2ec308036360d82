#include "shell/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/display.h"
#include "common/report.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "shell/dialog_proc.h"
#include "support/printable.h"

int quobModeAcceptable(int width, int height, int bitsPerPixel, int developerMode)
{
    int sizeOk = developerMode || (width >= 640 && width <= 1920 && height >= 360 && height <= 1080);
    return sizeOk && bitsPerPixel >= 32;
}

const float quobAspects[3] = {1.3333334f, 1.6f, 1.7777778f};

int quobAspectEntryFor(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    double shape = std::log((double)width / height);
    int nearest = 0;
    for (int entry = 1; entry < 3; entry++)
        if (std::fabs(shape - std::log(quobAspects[entry])) < std::fabs(shape - std::log(quobAspects[nearest])))
            nearest = entry;
    return nearest;
}

void quobSetAspect(float aspect)
{
    quobDisplay.aspect = aspect;
    quobDisplay.letterbox = (float)((double)aspect / 1.7777777777777777);
}

// Digits from *text on, as a number that stops growing past any size a
// window is allowed; -1 when there is no digit.
static long quobReadDimension(const char** text)
{
    long value = -1;
    for (; **text >= '0' && **text <= '9'; (*text)++)
        value = std::min(std::max(value, 0L) * 10 + (**text - '0'), 10L * QUOB_WINDOW_MAX_SIDE);
    return value;
}

int quobParseWindowSize(const char* text, int* width, int* height, std::string* problem)
{
    if (!*text || (text[0] == '1' && !text[1]))
        return QUOB_WINDOW_MODE_SIZE;
    const char* at = text;
    long w = quobReadDimension(&at), h = -1;
    if (w >= 0 && (*at == 'x' || *at == 'X')) {
        at++;
        h = quobReadDimension(&at);
    }
    // The value as it was given, cut short and with its controls made visible.
    std::string given = quobPrintable(std::string(text, strnlen(text, 40)));
    if (w < 0 || h < 0 || *at) {
        *problem = "QUOB_WINDOWED=\"" + given +
                   "\" is not a window size: give WIDTHxHEIGHT (such as 960x540), or 1 for the display mode's size";
        return QUOB_WINDOW_BAD_SIZE;
    }
    if (w < QUOB_WINDOW_MIN_WIDTH || h < QUOB_WINDOW_MIN_HEIGHT || w > QUOB_WINDOW_MAX_SIDE ||
        h > QUOB_WINDOW_MAX_SIDE) {
        *problem = "QUOB_WINDOWED=" + given + " is no size for the show's window: " +
                   std::to_string(QUOB_WINDOW_MIN_WIDTH) + "x" + std::to_string(QUOB_WINDOW_MIN_HEIGHT) + " to " +
                   std::to_string(QUOB_WINDOW_MAX_SIDE) + "x" + std::to_string(QUOB_WINDOW_MAX_SIDE) + " pixels";
        return QUOB_WINDOW_BAD_SIZE;
    }
    *width = (int)w;
    *height = (int)h;
    return QUOB_WINDOW_OWN_SIZE;
}

// A window of the size QUOB_WINDOWED gives has square pixels: the picture's
// band is 16:9 in pixels whatever the window's shape.
static void quobTakeWindowSize(const char* text)
{
    int width, height;
    std::string problem;
    int kind = quobParseWindowSize(text, &width, &height, &problem);
    if (kind == QUOB_WINDOW_BAD_SIZE)
        quobFatalf("%s", problem.c_str());  // the developer mode goes on at the mode's size
    if (kind != QUOB_WINDOW_OWN_SIZE)
        return;
    quobDisplay.windowWidth = width;
    quobDisplay.windowHeight = height;
    quobDisplay.aspect = (float)width / (float)height;
    quobDisplay.letterbox = (float)((double)width / height / 1.7777777777777777);
}

// Without the dialog: the first acceptable mode, the monitor shape of the
// desktop and full-screen output, or a window with QUOB_WINDOWED (of the
// mode's size, or of its own).
static int quobDefaultSettings()
{
    DisplayMode mode;
    int developer = quobDeveloperMode();
    int index = 0;
    while (quobEnumDisplayMode(index, &mode) &&
           !quobModeAcceptable(mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel, developer))
        index++;
    if (!quobEnumDisplayMode(index, &mode))
        quobFatalf("Could not find any suitable display modes");
    quobDisplay.modeIndex = index;
    const char* windowed = getenv("QUOB_WINDOWED");
    quobDisplay.fullscreen = windowed ? 0 : 1;
    DisplayMode desktop = {};
    quobCurrentDisplayMode(&desktop);
    quobSetAspect(quobAspects[quobAspectEntryFor(desktop.dmPelsWidth, desktop.dmPelsHeight)]);
    if (windowed)
        quobTakeWindowSize(windowed);
    return 1;
}

// The settings dialog decides, unless automation asks to skip it.
int quobChooseSettings()
{
    const char* noDisplay = quobVideoProblem();
    if (noDisplay)
        quobFatalf("No display to show QUOB on (%s): start it in a desktop session, or set DISPLAY", noDisplay);
    if (getenv("QUOB_NODIALOG") || getenv("QUOB_WINDOWED"))
        return quobDefaultSettings();
    INT_PTR result = quobDialogBox(quobDialogProc);
    if (result == -1)
        quobFatal("The settings dialog could not be shown");
    return result == IDOK;
}
