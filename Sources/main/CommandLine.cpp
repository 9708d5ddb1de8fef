#include "main/CommandLine.h"

#include "Utils/DataFolder.h"
#include "Utils/ExitStatus.h"
#include "Utils/OptionParser.h"
#include "main/DemoSettings.h"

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
        // The 1 counts the joining space, so a line may be exactly 80 long. Testing for an empty
        // line first lets a word longer than 80 stand uncut on its own line, with no blank line
        // before it.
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
    // The description follows a comma in the sentence, so its capital goes. The cast to unsigned
    // char is needed because tolower is undefined for negative values other than EOF.
    if (!description.empty())
        description[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(description[0])));
    // VURKEL_PLAYING_TIME has to be a string literal, as it is joined to its neighbours at compile
    // time.
    return folded("Vurkel " + version + ", " + description +
                  ", " VURKEL_PLAYING_TIME " in full screen, then it exits by itself.");
}
}

std::string helpText(const std::string& version, const std::vector<std::string>& dataPlaces)
{
    std::string text = introduction(version) +
                       "Usage: vurkel [OPTION]...\n"
                       "  -h, --help, --version  this screen, or the version\n"
                       "  --window               not full screen (these three win over the settings)\n"
                       "  --size WxH             this size, such as 1280x960\n"
                       "  --native               the display's own size, 4:3 between black bars\n"
                       "It plays from the first of these folders that holds data/:\n";
    for (const std::string& place : dataPlaces)
        text += "  " + place + "\n";
    text += std::string("Settings, ") + DEMO_SETTINGS_FILE + ": pairs of a name and a number (the defaults here)\n" +
            demoSettingsHelp(systemHelp().reportFolder) +
            "Keys: hold Escape to leave early. Any other argument is named and ignored.\n";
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

namespace
{
const std::vector<KnownOption> OPTIONS = {
    {"help", false, 'h'}, {"version", false}, {"window", false}, {"native", false}, {"size", true}};

// The options one at a time (an option with its value), so that a mistake in one hides no question
// or choice in the next; each mistake, and each argument that is not an option, is added to
// `mistakes` as a phrase.
std::vector<ParsedOption> readArguments(int argc, const char* const* argv, std::vector<std::string>& mistakes)
{
    std::vector<ParsedOption> options;
    for (int i = 1; i < argc; ++i)
    {
        std::vector<ParsedOption> parsed;
        std::string mistake;
        bool read = parseOptions({argv[i]}, OPTIONS, parsed, mistake);
        if (!read && i + 1 < argc && mistake.find(" needs a value") != std::string::npos)
        {
            parsed.clear();
            read = parseOptions({argv[i], argv[i + 1]}, OPTIONS, parsed, mistake);
            i += read ? 1 : 0;
        }
        if (!read)
        {
            mistakes.push_back(mistake.substr(0, mistake.rfind(" (see --help)")));
            continue;
        }
        for (const ParsedOption& option : parsed)
        {
            if (option.name.empty())
                mistakes.push_back("argument '" + option.value + "'");
            else
                options.push_back(option);
        }
    }
    return options;
}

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

std::optional<int> answerCommandLine(int argc, const char* const* argv, const std::string& version,
                                     std::ostream& out, std::ostream& err)
{
    std::vector<std::string> mistakes;
    for (const ParsedOption& option : readArguments(argc, argv, mistakes))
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
    if (!mistakes.empty())
    {
        std::string ignored;
        for (const std::string& mistake : mistakes)
            ignored += (ignored.empty() ? "" : "; ") + mistake;
        err << "vurkel: ignored " << ignored << " (see --help)" << std::endl;
    }
    return std::nullopt;
}

DisplayChoice displayChoice(int argc, const char* const* argv, std::ostream& err)
{
    DisplayChoice choice;
    std::vector<std::string> mistakes; // answerCommandLine names them
    for (const ParsedOption& option : readArguments(argc, argv, mistakes))
    {
        if (option.name == "window")
            choice.window = true;
        else if (option.name == "native")
        {
            choice.native = true;
            choice.width = choice.height = 0;
        }
        else if (option.name == "size")
        {
            unsigned int width = 0, height = 0;
            if (parseSize(option.value, width, height))
            {
                choice.width = width;
                choice.height = height;
                choice.native = false;
            }
            else
                err << "Option '--size' wants a width and a height such as 1280x960, not '" << option.value
                    << "' (ignored)" << std::endl;
        }
    }
    return choice;
}
