// The tree `cmake --install` makes, in a temporary prefix: everything in its place, the demo
// started by its launcher from / (as a desktop starts it) finds its data in share/vurkel, answers
// --help and --version, each program's manual page is made of its --help, and, with no data/
// anywhere, the demo says where it looked and fails as it always has without shaders.
#include "Shipped.h"
#include "TempFolder.h"
#include "Utils/ExitStatus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
using namespace shipped;
using namespace std::chrono_literals;

namespace
{
// The launcher's entries ("Exec" -> its value).
std::map<std::string, std::string> desktopEntries(const fs::path& file)
{
    // Each line is split at its first '=', so a value may hold further '=' signs: "Exec=a=b" gives
    // "Exec" -> "a=b". Lines without one, such as the group header and blank lines, are skipped
    // before line[0] is looked at. A repeated key keeps its last value, and a file that cannot be
    // opened gives an empty map.
    std::map<std::string, std::string> entries;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (const std::size_t equals = line.find('='); equals != std::string::npos && line[0] != '#')
            entries[line.substr(0, equals)] = line.substr(equals + 1);
    return entries;
}

fs::path launcher() { return prefix() / "share/applications/vurkel.desktop"; }
}

TEST(InstalledTree, PutsEachFileInItsPlace)
{
    std::vector<std::string> programs = {"vurkel"};
    std::istringstream tools(VURKEL_INSTALLED_TOOLS);
    for (std::string tool; tools >> tool;)
        programs.push_back(tool);
    for (const std::string& program : programs)
    {
        const fs::path file = prefix() / "bin" / program;
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_exec, fs::perms::owner_exec) << file;
    }
    for (const char* file : {"share/vurkel/data/settings.ini", "share/vurkel/data/music/vurkel.mp3",
                             "share/vurkel/data/shaders/pulse.vs", "share/vurkel/data/shaders/vblur.ps",
                             "share/doc/vurkel/README", "share/doc/vurkel/copyright",
                             "share/doc/vurkel/changelog.gz", "share/man/man6/vurkel.6.gz"})
        EXPECT_TRUE(fs::is_regular_file(prefix() / file)) << file;

    EXPECT_FALSE(fs::exists(prefix() / "share/doc/vurkel/README.md")) << "the developers' README is not a viewer's";
    const std::string readme = commandOutput("cat " + shellQuoted(prefix() / "share/doc/vurkel/README"));
    EXPECT_NE(readme.find("cp -r " + (prefix() / "share/vurkel/data").string() + " ~/vurkel/"), std::string::npos)
        << "the README says how to change the installed settings:\n" << readme;
    EXPECT_EQ(readme.find('@'), std::string::npos) << readme;
    const fs::path recipe = prefix() / "share/vurkel/capture-on-hosts.sh";
    if (std::string(VURKEL_INSTALLED_TOOLS).find("vurkel-capture") != std::string::npos)
    {
        EXPECT_EQ(fs::status(recipe).permissions() & fs::perms::owner_exec, fs::perms::owner_exec) << recipe;
        int status = -1;
        const std::string usage = commandOutput(shellQuoted(recipe) + " 2>&1", &status);
        EXPECT_EQ(status, 2) << usage;
        EXPECT_NE(usage.find("Usage:"), std::string::npos) << usage;
    }

    // Each size with its corners (nearly) transparent and its middle opaque.
    for (const int size : {16, 32, 48, 64, 128, 256})
    {
        const fs::path icon = prefix() / ("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size)) /
                              "apps/vurkel.png";
        EXPECT_EQ(commandOutput("identify -format '%w %h %[channels] %[fx:p{0,0}.a<0.25] %[fx:p{w/2,h/2}.a]' " +
                                shellQuoted(icon)),
                  std::to_string(size) + " " + std::to_string(size) + " srgba 1 1")
            << icon;
        int width = 0, height = 0;
        const std::vector<unsigned char> rgb = harness::readPngRgb(icon, width, height);
        EXPECT_GT(harness::meanBrightness(rgb, width, 0, 0, width, height), 20.0) << "the icon is dark: " << icon;
    }

    const std::map<std::string, std::string> entries = desktopEntries(launcher());
    EXPECT_EQ(entries.count("[Desktop Entry]"), 0u);
    EXPECT_EQ(entries.at("Type"), "Application");
    EXPECT_EQ(entries.at("Name"), "Vurkel");
    EXPECT_EQ(entries.at("Exec"), (prefix() / "bin/vurkel").string()) << "the launcher names the installed demo";
    EXPECT_EQ(entries.at("Icon"), "vurkel");
    EXPECT_EQ(entries.at("Terminal"), "false");
}

TEST(InstalledTree, TheLauncherStartsTheDemoFromRootAndItFindsItsData)
{
    const std::map<std::string, std::string> entries = desktopEntries(launcher());
    // Fatal, so that at("Exec") below cannot throw when the launcher is missing or has no command.
    ASSERT_EQ(entries.count("Exec"), 1u);
    harness::WorkDir output; // keeps the console; the demo starts in /
    harness::Options options;
    options.program = entries.at("Exec");
    options.startIn = "/";
    options.screen = "640x480x24";
    harness::Demo demo(output, options);
    // The time of the picture counts from "Start !", not from the launch, so a slow load does not
    // shift it. Both waits are fatal, since a picture of a demo that is not yet playing would tell
    // nothing.
    ASSERT_TRUE(demo.waitForLine("Start !", 60s)) << demo.out() << demo.err();
    ASSERT_TRUE(demo.waitUntilAfterStart(1500ms));
    const fs::path png = harness::outputDir("release") / "installed-trevolk.png";
    const Picture picture = screenshot(demo, png);
    EXPECT_GE(picture.count(red), 200) << "the first title does not show: see " << png;
    // Escape comes after the screenshot because it ends the run; the exit status and the complete
    // output can be compared only then.
    demo.holdEscape();
    EXPECT_EQ(demo.wait(20s), 0) << demo.err();
    EXPECT_EQ(withoutNumbers(demo.outLines()), normalRun());
    // A demo that misses its data complains here line by line, as the last test of this file
    // shows, so an empty standard error proves the data was found although the demo started in /.
    EXPECT_EQ(demo.err(), "") << "settings, music and shaders are all read from the installed data";
}

TEST(InstalledTree, AnswersVersionAndHelpWithoutADisplay)
{
    // One run of the demo: its single argument, and the texts its standard output must hold. Each
    // text is looked for in the whole output, so their order in the table does not matter.
    struct Case
    {
        const char* argument;
        std::vector<std::string> holds;
    };
    const fs::path share = prefix() / "share/vurkel";
    const std::vector<Case> cases = {
        {"--version", {"vurkel " + VERSION + "\n"}},
        {"--help",
         {"Vurkel " + VERSION, "  / (the working folder)\n", "  " + (prefix() / "bin").string() + " (beside the executable)\n",
          "  " + share.string() + " (the installed data folder)\n", "data/settings.ini", "Escape", "253"}},
    };
    for (const Case& c : cases)
    {
        harness::WorkDir output;
        harness::Options options;
        options.program = (prefix() / "bin/vurkel").string();
        options.args = {c.argument};
        // Fixes the working folder that --help reports, which the table above expects as "/".
        options.startIn = "/";
        options.withDisplay = false; // the demo itself would fail with 252
        harness::Demo demo(output, options);
        EXPECT_EQ(demo.wait(10s), 0) << c.argument << "\n" << demo.err();
        EXPECT_EQ(demo.err(), "") << c.argument;
        for (const std::string& text : c.holds)
            EXPECT_NE(demo.out().find(text), std::string::npos) << c.argument << ": no '" << text << "' in\n"
                                                                << demo.out();
    }
}

namespace
{
// Strips spaces only, not tabs. A line that is empty or all spaces returns early, which keeps npos
// out of the length: for "  ab " first is 2 and the last other character is at 3, so 3 - 2 + 1 = 2
// characters are kept.
std::string trimmed(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? "" : line.substr(first, line.find_last_not_of(' ') - first + 1);
}
}

namespace
{
// The options a --help offers: the tags of its option lines ("  --out DIR  folder ..." gives
// "--out DIR") and every option its usage lines name.
std::vector<std::string> helpOptions(const std::vector<std::string>& help, const std::string& program)
{
    std::vector<std::string> tags;
    for (const std::string& line : help)
    {
        if (line.rfind("  -", 0) == 0)
            tags.push_back(trimmed(line.substr(0, line.find("  ", 2))));
        if (line.rfind("Usage: ", 0) == 0 || line.rfind("       " + program + " ", 0) == 0)
        {
            std::istringstream words(line);
            for (std::string word; words >> word;)
            {
                const std::size_t dash = word.find("--");
                if (dash != std::string::npos)
                    tags.push_back(word.substr(dash, word.find_first_of("]|", dash) - dash));
            }
        }
    }
    return tags;
}
}

// Each page, as `man -l` renders it without a warning: its sections in order, a name line that
// says what the program is, the release's date, the usage, every option of the help as an entry of
// OPTIONS (the usage's options too), the help's exit statuses, and the installed data folder under
// FILES. The demo's page names the working folder ".", which only the running demo knows.
TEST(InstalledTree, EachManualPageIsMadeOfItsProgramsHelp)
{
    std::vector<std::pair<std::string, std::string>> pages = {{"vurkel", "6"}};
    std::istringstream tools(VURKEL_INSTALLED_TOOLS);
    for (std::string tool; tools >> tool;)
        pages.emplace_back(tool, "1");
    const std::vector<std::string> SECTIONS = {"NAME",  "SYNOPSIS",    "DESCRIPTION", "OPTIONS",
                                               "FILES", "ENVIRONMENT", "EXIT STATUS", "SEE ALSO"};
    for (const auto& [program, section] : pages)
    {
        const fs::path page = prefix() / ("share/man/man" + section) / (program + "." + section + ".gz");
        ASSERT_TRUE(fs::is_regular_file(page)) << page;
        int status = -1;
        const std::string warnings =
            commandOutput("LC_ALL=C MANWIDTH=200 man --warnings -l " + shellQuoted(page) + " 2>&1 >/dev/null", &status);
        EXPECT_EQ(status, 0) << page;
        EXPECT_EQ(warnings, "") << page;
        std::map<std::string, std::vector<std::string>> rendered;
        std::vector<std::string> order;
        std::string footer;
        for (const std::string& line : lines(commandOutput("LC_ALL=C MANWIDTH=200 man -l " + shellQuoted(page))))
        {
            if (std::find(SECTIONS.begin(), SECTIONS.end(), line) != SECTIONS.end())
                order.push_back(line);
            else if (!order.empty() && !trimmed(line).empty())
                rendered[order.back()].push_back(trimmed(line));
        }
        EXPECT_EQ(order, SECTIONS) << page;
        ASSERT_FALSE(rendered["SEE ALSO"].empty()) << page;
        EXPECT_NE(rendered["SEE ALSO"].back().find(VURKEL_RELEASE_DATE), std::string::npos)
            << "the footer names the release's date: " << rendered["SEE ALSO"].back();
        ASSERT_FALSE(rendered["NAME"].empty());
        EXPECT_EQ(rendered["NAME"].front().rfind(program + " - ", 0), 0u) << rendered["NAME"].front();

        const std::vector<std::string> help =
            lines(commandOutput("cd / && env -u DISPLAY " + shellQuoted(prefix() / "bin" / program) + " --help"));
        ASSERT_GT(help.size(), 5u) << program;
        const auto usage = std::find_if(help.begin(), help.end(),
                                        [](const std::string& line) { return line.rfind("Usage: ", 0) == 0; });
        ASSERT_NE(usage, help.end()) << program;
        EXPECT_EQ(rendered["SYNOPSIS"].front(), usage->substr(7)) << program;
        // The description begins with the help's first line that is not a usage line.
        auto first = help.begin();
        while (first->rfind("Usage: ", 0) == 0 || first->rfind("       " + program, 0) == 0)
            ++first;
        EXPECT_EQ(rendered["DESCRIPTION"].front(), trimmed(*first)) << program;
        const std::vector<std::string> options = helpOptions(help, program);
        EXPECT_GE(options.size(), 2u) << program;
        for (const std::string& option : options)
            EXPECT_TRUE(std::any_of(rendered["OPTIONS"].begin(), rendered["OPTIONS"].end(),
                                    [&](const std::string& entry) {
                                        const auto begins = [&](const std::string& text) {
                                            return text.rfind(option, 0) == 0 &&
                                                   (text.size() == option.size() || text[option.size()] == ' ' ||
                                                    text[option.size()] == ',');
                                        };
                                        // "-h, --help" is the entry of --help too.
                                        return begins(entry) || (entry.find(", ") == 2 && begins(entry.substr(4)));
                                    }))
                << program << ": no entry " << option << " in OPTIONS";
        std::string exitStatus;
        for (const std::string& line : rendered["EXIT STATUS"])
            exitStatus += line + " ";
        EXPECT_NE(exitStatus.find("0 "), std::string::npos) << exitStatus;
        EXPECT_EQ(exitStatus.find("Exit status"), std::string::npos) << exitStatus;
        const std::string files = (prefix() / "share/vurkel/data").string();
        EXPECT_TRUE(std::any_of(rendered["FILES"].begin(), rendered["FILES"].end(),
                                [&](const std::string& line) { return line.rfind(files, 0) == 0; }))
            << program << ": FILES does not name " << files;
    }
}

// Only the installed executable, copied where no data/ is: beside it, in the share folder seen
// from it, and in the working folder.
TEST(InstalledTree, WithoutDataAnywhereItNamesThePlacesAndFailsOnTheShaders)
{
    // The copy goes into a bin folder of its own so that the share folder seen from it is
    // share/vurkel in this temporary tree, which is never created.
    const TempFolder tree;
    const fs::path bin = fs::path(tree.path) / "bin";
    fs::create_directories(bin);
    fs::copy_file(prefix() / "bin/vurkel", bin / "vurkel");
    harness::WorkDir work;
    // Takes away the last place where data could be found; remove_all does not mind if the folder
    // is absent.
    fs::remove_all(work.path() / "data");
    harness::Options options;
    options.program = (bin / "vurkel").string();
    options.screen = "640x480x24";
    harness::Demo demo(work, options);
    EXPECT_EQ(demo.wait(60s), shellStatus(DEMO_EXIT_SHADERS_OR_GL)) << demo.err();
    // The demo must end by itself with that status, not through a signal.
    EXPECT_EQ(demo.killedBy(), 0);
    // The working folder is compared in its resolved form, with symbolic links followed; the other
    // two places are expected as the paths were built here.
    const std::string places = "'" + fs::canonical(work.path()).string() + "' (the working folder), '" +
                               bin.string() + "' (beside the executable) or '" + tree.path +
                               "/share/vurkel' (the installed data folder)";
    // The whole list is compared, in order. The missing settings and music are reported but do not
    // stop the demo; the shaders, tried last, do.
    EXPECT_EQ(lines(demo.err()), (std::vector<std::string>{"Fail to find the data folder: no data/ in " + places,
                                                           "Fail to open the setting file",
                                                           "Cannot open 'data/music/vurkel.mp3': No such file or directory",
                                                           "Erreur d'ouverture du fichier: 'data/shaders/pulse.vs'",
                                                           "Erreur d'ouverture du fichier: 'data/shaders/pulse.ps'"}));
    // "Start !" is absent because the demo gives up while it creates the scene, yet the music is
    // still deleted and the console closed on the way out.
    EXPECT_EQ(demo.outLines(), (std::vector<std::string>{"Tarnis initiliased", "Music created", "Scene creation",
                                                         "Geometry generation", "Fail to read shaders", "Music deleted",
                                                         "Tarnis closed"}));
}
