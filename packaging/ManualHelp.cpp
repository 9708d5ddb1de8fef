// The demo's --help screen as the demo installed in a given bin/ folder prints it, for help2man,
// which makes the manual page from it: `vurkel-manual-help BINDIR --help`. The working folder,
// which only the running demo knows, is named ".".
#include "Utils/DataFolder.h"
#include "main/CommandLine.h"

#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3 || std::string(argv[2]) != "--help")
    {
        std::cerr << "Usage: vurkel-manual-help BINDIR --help" << std::endl;
        return 2;
    }
    std::cout << helpTextFor(VURKEL_VERSION, dataPlaces(".", std::filesystem::path(argv[1]) / "vurkel"));
    return 0;
}
