// vurkel.exe is a program of the GUI subsystem, so that a double click opens no console window.
// Such a program gets no console of its own: started from a console (cmd, PowerShell), its lines
// are written to that console by attaching to it; started with its output redirected (a file, a
// pipe, wine from a terminal), the handles it was given are kept; otherwise (a double click)
// the lines go nowhere.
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
    if (out && err)
        return;
    if (AttachConsole(ATTACH_PARENT_PROCESS))
    {
        if (!out)
            std::freopen("CONOUT$", "w", stdout);
        if (!err)
            std::freopen("CONOUT$", "w", stderr);
        return;
    }
    if (!out)
        std::freopen("NUL", "w", stdout);
    if (!err)
        std::freopen("NUL", "w", stderr);
}
