#include "main/CommandLine.h"

#include "Utils/DataFolder.h"
#include "Utils/ExitStatus.h"
#include "Utils/OptionParser.h"

#include <cctype>
#include <sstream>

namespace
{
constexpr std::size_t HELP_COLUMNS = 80;

// `words` folded at spaces into lines of at most HELP_COLUMNS, each ended by a line end.
std::string folded(const std::string& words)
{
    std::string text, line;
    std::istringstream in(words);
    for (std::string word; in >> word;)
    {
        if (!line.empty() && line.size() + 1 + word.size() > HELP_COLUMNS)
        {
            text += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return text + line + "\n";
}

// "Vurkel 1.0.0, a real-time ..., about 103 seconds ...": the description and the playing time
// CMakeLists.txt gives.
std::string introduction(const std::string& version)
{
    std::string description = VURKEL_DESCRIPTION;
    if (!description.empty())
        description[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(description[0])));
    return folded("Vurkel " + version + ", " + description +
                  ", " VURKEL_PLAYING_TIME " in full screen, then it exits by itself.");
}
}

std::string helpText(const std::string& version, const std::vector<std::string>& dataPlaces)
{
    std::string text = introduction(version) +
                       "\n"
                       "Usage: vurkel [--help | --version]\n"
                       "  -h, --help   this screen\n"
                       "  --version    the version (any other argument is named on stderr, ignored)\n"
                       "\n"
                       "It plays from the first of these folders that holds data/:\n";
    for (const std::string& place : dataPlaces)
        text += "  " + place + "\n";
    text += "Settings, data/settings.ini: pairs of a name and a number (the defaults here)\n"
            "  seed 42         the random seed: the same seed, the same picture\n"
            "  hres 640        window width and height in pixels\n"
            "  vres 480\n"
            "  fullscreen 1    1 full screen, 0 a window\n"
            "  stats 0         1: a frame report at the end (did this machine keep up?),\n"
            "                  also kept in $XDG_STATE_HOME/vurkel/ (~/.local/state/vurkel/)\n"
            "Keys: hold Escape to leave early.\n"
            "\n";
    const auto status = [](int returned) { return std::to_string(shellStatus(returned)); };
    text += "Exit status: " + status(DEMO_EXIT_NORMAL) + " normal end (also when the graphics driver is too old),\n"
            "  " + status(DEMO_EXIT_OTHER) + " other failures (no display...), " + status(DEMO_EXIT_SHADERS_OR_GL) +
            " shaders or OpenGL error,\n"
            "  " + status(DEMO_EXIT_ENGINE) + " the engine could not start, 130/143 stopped by SIGINT/SIGTERM,\n"
            "  128 + N ended by another signal N (137 killed), the display mode put back.\n";
    return text;
}

std::string helpTextFor(const std::string& version, const std::vector<DataPlace>& dataPlaces)
{
    std::vector<std::string> places;
    for (const DataPlace& place : dataPlaces)
        places.push_back(place.folder.string() + " (" + place.role + ")");
    return helpText(version, places);
}

std::optional<int> answerCommandLine(int argc, const char* const* argv, const std::string& version,
                                     std::ostream& out, std::ostream& err)
{
    static const std::vector<OptionSpec> SPECS = {{"help", false, 'h'}, {"version", false}};
    std::string ignored;
    // One argument at a time, since none takes a value: a mistake in one does not hide a
    // question in the next.
    for (int i = 1; i < argc; ++i)
    {
        std::vector<ParsedOption> parsed;
        std::string mistake;
        if (!parseOptions({argv[i]}, SPECS, parsed, mistake))
            mistake = mistake.substr(0, mistake.rfind(" (see --help)"));
        else if (!parsed.empty() && parsed.front().name.empty())
            mistake = "argument '" + parsed.front().value + "'";
        for (const ParsedOption& option : parsed)
        {
            if (option.name == "version")
            {
                out << "vurkel " << version << std::endl;
                return 0;
            }
            if (option.name == "help")
            {
                out << helpTextFor(version, ownDataPlaces()) << std::flush;
                return 0;
            }
        }
        if (!mistake.empty())
            ignored += (ignored.empty() ? "" : "; ") + mistake;
    }
    if (!ignored.empty())
        err << "vurkel: ignored " << ignored << " (see --help)" << std::endl;
    return std::nullopt;
}
