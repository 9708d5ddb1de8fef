// The demo's two questions on the command line, --help and --version, answered before anything
// starts, and the choices of where it plays (--window, --size WxH, --native), which win over the
// settings file. Every other argument is named on standard error in one line and ignored, so that
// a launcher or a file manager passing a file or a URL still just plays the demo.
#ifndef VURKEL_MAIN_COMMANDLINE_H
#define VURKEL_MAIN_COMMANDLINE_H

#include "Utils/DataFolder.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// With --help (-h) or --version among the arguments (the first of them wins; an abbreviation such
// as --vers counts): writes the answer to `out` and gives the exit status, 0. Otherwise the demo
// should run; the arguments it ignores are named in one line on `err`.
std::optional<int> answerCommandLine(int argc, const char* const* argv, const std::string& version,
                                     std::ostream& out, std::ostream& err);

// What the command line chooses of the window; what it leaves out the settings decide.
struct DisplayChoice
{
    bool window = false;        // --window: not full screen
    unsigned int width = 0;     // --size WxH, when both are set
    unsigned int height = 0;
    bool native = false;        // --native: the display's own size (the last of it and --size wins)
};

// The choices among the arguments. A --size whose value is not two positive whole numbers joined by
// an x is ignored, with one line on `err` (a --size without a value answerCommandLine names).
DisplayChoice displayChoice(int argc, const char* const* argv, std::ostream& err);

// The --help screen: what the demo is, where it looks for data/ (the places named, in order), the
// settings file, the keys and the exit statuses. At most 24 lines of at most 80 columns.
std::string helpText(const std::string& version, const std::vector<std::string>& dataPlaces);
// What the --help screen says differently on each system (main/SystemHelp.cpp, its Windows/
// counterpart): where the frame report is kept, and the statuses of a stop from outside, the end
// of a line and what follows, each line ended.
struct SystemHelp
{
    std::string reportFolder;
    std::string stopStatuses;
};
const SystemHelp& systemHelp();

// The same for these places, each named by its folder and its role. Its manual page is this text
// for the places of the installed demo.
std::string helpTextFor(const std::string& version, const std::vector<DataPlace>& dataPlaces);

#endif
