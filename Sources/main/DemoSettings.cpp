#include "main/DemoSettings.h"

#include "Utils/Settings.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace
{
// Where a setting's help begins on its --help line.
constexpr std::size_t HELP_COLUMN = 18;

const DemoSetting& settingNamed(const char* name)
{
    for (const DemoSetting& setting : DEMO_SETTINGS)
        if (std::string(setting.name) == name)
            return setting;
    std::abort(); // a name the table lacks is a programming error
}

int readInteger(const Settings& file, const char* name)
{
    return file.getInteger(name, settingNamed(name).defaultValue);
}

unsigned int readUnsigned(const Settings& file, const char* name)
{
    const DemoSetting& setting = settingNamed(name);
    return file.getUnsigned(name, static_cast<unsigned int>(setting.defaultValue), setting.minimum);
}

bool readFlag(const Settings& file, const char* name)
{
    return file.getFlag(name, settingNamed(name).defaultValue != 0);
}

// hres 0 with vres 0 asks for the display's own size (one of them 0 alone, or a fraction that
// truncates to 0, is out of range).
bool displaysOwnSize(const Settings& file)
{
    const std::map<std::string, double>& all = file.getAll();
    const auto zero = [&all](const char* name) {
        const auto found = all.find(name);
        return found != all.end() && found->second == 0.0;
    };
    return zero("hres") && zero("vres");
}
}

const std::vector<DemoSetting> DEMO_SETTINGS = {
    {"seed", DemoSetting::Kind::Integer, DEMO_DEFAULT_SEED, 0, "the random seed: the same seed, the same picture"},
    {"hres", DemoSetting::Kind::Unsigned, static_cast<int>(DEMO_DEFAULT_WIDTH), 1, "window width and height in pixels"},
    {"vres", DemoSetting::Kind::Unsigned, static_cast<int>(DEMO_DEFAULT_HEIGHT), 1,
     "(both 0: the display's own size, 4:3 between black bars)"},
    {"fullscreen", DemoSetting::Kind::Flag, 1, 0, "1 full screen, 0 a window"},
    {"vsync", DemoSetting::Kind::Flag, 1, 0,
     "1 swaps at the display's refresh, 0 waits at its rate or 60 Hz"},
    {"stats", DemoSetting::Kind::Flag, 0, 0,
     "1: a frame report at the end (did this machine keep up?),\n"
     "also kept in <report folder>"},
};

DemoSettings readDemoSettings(const std::string& file, const std::vector<std::string>& ownNames)
{
    std::vector<std::string> names;
    for (const DemoSetting& setting : DEMO_SETTINGS)
        names.push_back(setting.name);
    names.insert(names.end(), ownNames.begin(), ownNames.end());
    const Settings settings(file, names);

    // Read in this order, so that the lines about bad values come in it.
    DemoSettings read;
    read.setup.seed = static_cast<unsigned int>(readInteger(settings, "seed"));
    if (displaysOwnSize(settings))
    {
        // The display's current mode, no mode switch: SDL takes 0 x 0 as the desktop's size.
        read.setup.width = read.setup.height = 0;
        read.setup.barsAround = true;
    }
    else
    {
        read.setup.height = readUnsigned(settings, "vres");
        read.setup.width = readUnsigned(settings, "hres");
    }
    read.setup.fullscreen = readFlag(settings, "fullscreen");
    read.vsync = readFlag(settings, "vsync");
    read.statistics = readFlag(settings, "stats");
    return read;
}

std::string demoSettingsHelp(const std::string& reportFolder)
{
    std::string text;
    for (const DemoSetting& setting : DEMO_SETTINGS)
    {
        std::string line = std::string("  ") + setting.name + " " + std::to_string(setting.defaultValue);
        std::string lines = setting.help;
        const std::size_t mark = lines.find(DEMO_REPORT_FOLDER_MARK);
        if (mark != std::string::npos)
            lines.replace(mark, std::string(DEMO_REPORT_FOLDER_MARK).size(), reportFolder);
        std::istringstream help(lines);
        bool first = true;
        for (std::string part; std::getline(help, part); first = false)
        {
            if (!first)
                line.clear();
            line.resize(HELP_COLUMN, ' ');
            text += line + part + "\n";
        }
        if (first)
            text += line + "\n";
    }
    return text;
}
