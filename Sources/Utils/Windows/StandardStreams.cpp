// vurkel.exe is a program of the GUI subsystem, so that a double click opens no console window.
// Such a program gets no console of its own. Started from a console (cmd, PowerShell), it attaches
// to that console: its lines are written there unless they were redirected (a file, a pipe: the
// handles it was given are kept), and Ctrl-C and Ctrl-Break typed there reach it. Otherwise (a
// double click) the lines go nowhere.
#include "Utils/StandardStreams.h"

#include <windows.h>

#include <cstdio>

namespace
{
bool usable(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}
}

void openClosedStandardStreams()
{
    const bool out = usable(STD_OUTPUT_HANDLE);
    const bool err = usable(STD_ERROR_HANDLE);
    if (AttachConsole(ATTACH_PARENT_PROCESS))
    {
        if (!out)
            std::freopen("CONOUT$", "w", stdout);
        if (!err)
            std::freopen("CONOUT$", "w", stderr);
        return;
    }
    if (out && err)
        return;
    if (!out)
        std::freopen("NUL", "w", stdout);
    if (!err)
        std::freopen("NUL", "w", stderr);
}
