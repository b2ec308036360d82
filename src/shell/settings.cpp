#include "shell/settings.h"

#include <cstdlib>

#include "platform/window.h"
#include "shell/display.h"
#include "shell/report.h"

int quobModeAcceptable(int width, int height, int bitsPerPixel, int developerMode)
{
    int sizeOk = developerMode || (width >= 640 && width <= 1920 && height >= 360 && height <= 1080);
    return sizeOk && bitsPerPixel >= 32;
}

// Until the settings dialog is shown, the first acceptable mode, a 4:3 monitor
// and full-screen output are chosen; QUOB_WINDOWED asks for a window instead.
int quobChooseSettings()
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
    quobDisplay.aspect = 1.3333334f;
    quobDisplay.letterbox = (float)(quobDisplay.aspect / 1.7777777777777777);
    return 1;
}
