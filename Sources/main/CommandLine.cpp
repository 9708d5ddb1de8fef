#include "main/CommandLine.h"

#include "Utils/DataFolder.h"
#include "Utils/ExitStatus.h"
#include "main/DemoSettings.h"

#include <cctype>
#include <cstring>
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
                       "Usage: vurkel [--window] [--size WxH | --native] [--help | --version]\n"
                       "  they win over data/settings.ini; other arguments are ignored\n"
                       "\n"
                       "It plays from the first of these folders that holds data/:\n";
    for (const std::string& place : dataPlaces)
        text += "  " + place + "\n";
    text += std::string("Settings, ") + DEMO_SETTINGS_FILE + ": pairs of a name and a number (the defaults here)\n" +
            demoSettingsHelp(systemHelp().reportFolder) +
            "Keys: hold Escape to leave early.\n"
            "\n";
    const auto status = [](int returned) { return std::to_string(shellStatus(returned)); };
    text += "Exit status: " + status(DEMO_EXIT_NORMAL) + " normal end (also when the graphics driver is too old),\n"
            "  " + status(DEMO_EXIT_OTHER) + " other failures (no display...), " + status(DEMO_EXIT_SHADERS_OR_GL) +
            " shaders or OpenGL error,\n"
            "  " + status(DEMO_EXIT_ENGINE) + " the engine could not start, " + systemHelp().stopStatuses;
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
                                     std::ostream& out)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--version") == 0)
        {
            out << "vurkel " << version << std::endl;
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            out << helpTextFor(version, ownDataPlaces()) << std::flush;
            return 0;
        }
    }
    return std::nullopt;
}

namespace
{
// "1280x960": two positive whole numbers joined by an x.
bool parseSize(const std::string& text, unsigned int& width, unsigned int& height)
{
    const std::size_t x = text.find('x');
    const auto whole = [](const std::string& digits, unsigned int& value) {
        if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        value = static_cast<unsigned int>(std::stoul(digits));
        return value > 0;
    };
    return x != std::string::npos && whole(text.substr(0, x), width) && whole(text.substr(x + 1), height);
}
}

DisplayChoice displayChoice(int argc, const char* const* argv, std::ostream& err)
{
    DisplayChoice choice;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--window")
            choice.window = true;
        else if (arg == "--native")
        {
            choice.native = true;
            choice.width = choice.height = 0;
        }
        else if (arg == "--size" || arg.rfind("--size=", 0) == 0)
        {
            const bool joined = arg != "--size";
            const std::string value = joined ? arg.substr(7) : (i + 1 < argc ? argv[++i] : "");
            unsigned int width = 0, height = 0;
            if (parseSize(value, width, height))
            {
                choice.width = width;
                choice.height = height;
                choice.native = false;
            }
            else
                err << "Option '--size' wants a width and a height such as 1280x960, not '" << value << "' (ignored)"
                    << std::endl;
        }
    }
    return choice;
}
