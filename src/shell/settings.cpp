#include "shell/settings.h"

#include <cmath>
#include <cstdlib>

#include "common/display.h"
#include "common/report.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "shell/dialog_proc.h"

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

// Without the dialog: the first acceptable mode, the monitor shape of the
// desktop and full-screen output, or a window with QUOB_WINDOWED.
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
    quobDisplay.fullscreen = getenv("QUOB_WINDOWED") ? 0 : 1;
    DisplayMode desktop = {};
    quobCurrentDisplayMode(&desktop);
    quobSetAspect(quobAspects[quobAspectEntryFor(desktop.dmPelsWidth, desktop.dmPelsHeight)]);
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
