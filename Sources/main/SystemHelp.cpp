#include "main/CommandLine.h"

const SystemHelp& systemHelp()
{
    static const SystemHelp help{
        "$XDG_STATE_HOME/vurkel/ (~/.local/state/vurkel/)",
        "130/143 stopped by SIGINT/SIGTERM,\n"
        "  128 + N ended by another signal N (137 killed), the display mode put back.\n"};
    return help;
}
