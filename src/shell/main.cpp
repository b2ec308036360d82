// The program's entry point.
#include "author/author.h"
#include "platform/sys.h"
#include "shell/startup.h"

int main()
{
    quobAuthorReadSwitch();
    quobSysEnterProgramFolder();
    return quobMain();
}
