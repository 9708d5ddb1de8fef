// The demo's settings as one table: each name data/settings.ini may give, how its value is read
// (a whole number, a count from a minimum, or a switch), its default and its line in --help. The
// desktop, the page, the capture tool and the bench read the file through readDemoSettings alone,
// so a name not in the table gets the same line everywhere. The data files' paths and the
// window's caption sit beside it.
#ifndef VURKEL_MAIN_DEMOSETTINGS_H
#define VURKEL_MAIN_DEMOSETTINGS_H

#include <string>
#include <vector>

constexpr const char* DEMO_SETTINGS_FILE = "data/settings.ini";
constexpr const char* DEMO_MUSIC_FILE = "data/music/vurkel.mp3";
constexpr const char* DEMO_SHADER_FOLDER = "data/shaders/";
// The window's caption ("- (OpenGL)" follows it).
constexpr const char* DEMO_CAPTION = "Oxlen";

// The defaults of the settings the set-up takes.
constexpr int DEMO_DEFAULT_SEED = 42;
constexpr unsigned int DEMO_DEFAULT_WIDTH = 640;
constexpr unsigned int DEMO_DEFAULT_HEIGHT = 480;

struct DemoSetup
{
    unsigned int width = DEMO_DEFAULT_WIDTH;
    unsigned int height = DEMO_DEFAULT_HEIGHT;
    bool fullscreen = true;
    std::string caption = DEMO_CAPTION;
    // The start of the random sequence the grid and the scenes draw from.
    unsigned int seed = DEMO_DEFAULT_SEED;
    // No sound device: the caller mixes the music to its own clock (Music::mixOffline).
    bool offlineMusic = false;
    // A size of 0 x 0 is the display's own. With `barsAround`, the picture keeps the 4:3 shape
    // of 640 x 480 as large as the window holds it, black bars beside it (or above and below).
    bool barsAround = false;
};


struct DemoSetting
{
    enum class Kind
    {
        Integer,  // any int (a seed): out of range, one line and the default
        Unsigned, // a count from `minimum` (a size)
        Flag,     // on unless 0 once truncated
    };
    const char* name;
    Kind kind;
    int defaultValue;
    unsigned int minimum; // Unsigned only
    const char* help;     // its --help text; each line end starts a line of its own
};

// In the order --help lists them.
extern const std::vector<DemoSetting> DEMO_SETTINGS;

struct DemoSettings
{
    DemoSetup setup;         // seed, width, height, full screen; the rest as DemoSetup's defaults
    bool vsync = true;       // vsync: swaps synced to the display (Engine::askSwapSync)
    bool statistics = false; // stats: the frame report at the end
};

// Reads `file` through the table: a name that is neither in it nor among `ownNames` (names the
// caller reads itself, such as the page's) is said, a value out of its range is said and its
// default taken; a missing file gives every default.
DemoSettings readDemoSettings(const std::string& file = DEMO_SETTINGS_FILE,
                              const std::vector<std::string>& ownNames = {});
// Stands in a setting's help for the folder where the frame report is kept, which differs by system.
constexpr const char* DEMO_REPORT_FOLDER_MARK = "<report folder>";
// The table's lines for --help, each "  name default" and its help from the 19th column, with
// `reportFolder` in place of the mark above.
std::string demoSettingsHelp(const std::string& reportFolder);

#endif
