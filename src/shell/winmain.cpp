// The program's entry point on Windows: a GUI program without a console.
#include "author/author.h"
#include "platform/sys.h"
#include "platform/win.h"
#include "shell/startup.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    quobAuthorReadSwitch();
    quobSysEnterProgramFolder();
    return quobMain();
}
