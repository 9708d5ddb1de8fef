// vurkel.exe belongs to the GUI subsystem (no console window on a double click): cmd and
// PowerShell give the prompt back at once and do not keep its status unless asked to wait
// (`start /wait vurkel.exe`, which the viewer's README gives).
#include "main/CommandLine.h"

const SystemHelp& systemHelp()
{
    static const SystemHelp help{
        "%LOCALAPPDATA%\\vurkel\\",
        "130/143 stopped by Ctrl-C/logoff,\n"
        "  149 Ctrl-Break, 129 the console closed, the display mode put back.\n"};
    return help;
}
