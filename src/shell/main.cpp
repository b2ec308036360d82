// The program's entry point.
#include "platform/sys.h"
#include "shell/startup.h"

int main()
{
    quobSysEnterProgramFolder();
    return quobMain();
}
