#include "Utils/DataFolder.h"
#include "main/CommandLine.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// A working folder and an installed tree side by side: <root>/work and <root>/prefix/bin/vurkel,
// with data/ made where a case asks for it.
struct Layout
{
    // Declared first because the paths below are initialised from it, in order of declaration.
    TempFolder root;
    fs::path work = fs::path(root.path) / "work";
    fs::path bin = fs::path(root.path) / "prefix" / "bin";
    fs::path share = fs::path(root.path) / "prefix" / "share" / "vurkel";
    fs::path executable = bin / "vurkel";

    // The three folders exist without any data/, so a case adds only what it asks for. The
    // executable is an empty file, used for its path.
    Layout()
    {
        fs::create_directories(work);
        fs::create_directories(bin);
        fs::create_directories(share);
        std::ofstream(executable) << "";
    }
    std::vector<DataPlace> places() const { return dataPlaces(work, executable); }
};

// Bits that combine to describe a layout; the first three also name the expected winner.
enum Where
{
    WORK = 1,
    BIN = 2,
    SHARE = 4,
    WORK_FILE = 8,      // a plain file named data in the working folder
    WORK_UNRELATED = 16 // a data/ of the user's own there: documents and a music/ folder
};

// The demo's data/ in `folder`: its shaders/ and music/ folders (empty will do).
void makeDemoData(const fs::path& folder)
{
    // Folders that already exist are left as they are, so this can also complete a partly made
    // data/.
    fs::create_directories(folder / "data" / "shaders");
    fs::create_directories(folder / "data" / "music");
}

struct FindCase
{
    const char* name;
    int layout;
    int expected; // WORK, BIN, SHARE, or 0: none
};

class DataFolderSearch : public testing::TestWithParam<FindCase>
{
};
}

TEST(DataFolder, PlacesAreTheWorkingFolderTheExecutablesAndTheInstalledDataFolder)
{
    const std::vector<DataPlace> places = dataPlaces("/home/ann", "/opt/vurkel/bin/vurkel");
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0].folder, fs::path("/home/ann"));
    EXPECT_EQ(places[1].folder, fs::path("/opt/vurkel/bin"));
    // Normalised, so that the message names the folder a user would look in.
    EXPECT_EQ(places[2].folder, fs::path("/opt/vurkel/share/vurkel"));
    EXPECT_EQ(places[0].role, "the working folder");
    EXPECT_EQ(places[1].role, "beside the executable");
    EXPECT_EQ(places[2].role, "the installed data folder");
}

TEST(DataFolder, WithoutAKnownExecutableOnlyTheWorkingFolderIsSearched)
{
    const std::vector<DataPlace> places = dataPlaces("/home/ann", fs::path());
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].folder, fs::path("/home/ann"));
}

// Fills the places the case names, then searches them in order: working folder, executable's
// folder, installed folder. With BIN | SHARE the search passes the empty working folder and stops
// at bin.
TEST_P(DataFolderSearch, TheFirstPlaceHoldingADataFolderWins)
{
    const FindCase& c = GetParam();
    Layout layout;
    if (c.layout & WORK)
        makeDemoData(layout.work);
    if (c.layout & WORK_FILE)
        std::ofstream(layout.work / "data") << "not a folder";
    if (c.layout & WORK_UNRELATED)
    {
        // There is a music/ folder but no shaders/, so this data/ does not count as the demo's.
        fs::create_directories(layout.work / "data" / "music");
        std::ofstream(layout.work / "data" / "notes.txt") << "not the demo's";
    }
    if (c.layout & BIN)
        makeDemoData(layout.bin);
    if (c.layout & SHARE)
        makeDemoData(layout.share);

    const std::optional<fs::path> found = findDataFolder(layout.places());
    if (c.expected == 0)
    {
        // The message is evaluated only when the check fails, and then found holds a path.
        EXPECT_FALSE(found) << *found;
        return;
    }
    ASSERT_TRUE(found);
    const fs::path expected = c.expected == WORK ? layout.work : c.expected == BIN ? layout.bin : layout.share;
    EXPECT_EQ(*found, expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DataFolderSearch,
                         testing::Values(FindCase{"everywhere", WORK | BIN | SHARE, WORK},
                                         FindCase{"working_folder_only", WORK, WORK},
                                         FindCase{"beside_and_installed", BIN | SHARE, BIN},
                                         FindCase{"beside_only", BIN, BIN},
                                         FindCase{"installed_only", SHARE, SHARE},
                                         FindCase{"a_file_named_data_is_passed_over", WORK_FILE | SHARE, SHARE},
                                         FindCase{"an_unrelated_data_folder_is_passed_over", WORK_UNRELATED | BIN, BIN},
                                         FindCase{"only_an_unrelated_data_folder", WORK_UNRELATED, 0},
                                         FindCase{"nowhere", 0, 0},
                                         FindCase{"only_a_file_named_data", WORK_FILE, 0}),
                         [](const testing::TestParamInfo<FindCase>& info) { return info.param.name; });

// Places are separated by commas, with an "or" before the last; a single place has neither.
TEST(DataFolder, TheMessageNamesEveryPlaceInOrder)
{
    EXPECT_EQ(noDataFolderMessage(dataPlaces("/home/ann", "/opt/v/bin/vurkel")),
              "Fail to find the data folder: no data/ in '/home/ann' (the working folder), '/opt/v/bin' (beside "
              "the executable) or '/opt/v/share/vurkel' (the installed data folder)");
    EXPECT_EQ(noDataFolderMessage(dataPlaces("/home/ann", fs::path())),
              "Fail to find the data folder: no data/ in '/home/ann' (the working folder)");
}

TEST(DataFolder, TheRunningExecutableIsThisTestProgram)
{
    const fs::path executable = runningExecutable();
    ASSERT_FALSE(executable.empty());
    EXPECT_TRUE(executable.is_absolute());
    EXPECT_EQ(executable.stem(), "unit_tests"); // unit_tests.exe on Windows
}

// The process's own search: this program's folder holds no data/, nor does the installed data
// folder seen from it (build/share/vurkel), so only the working folder decides.
TEST(DataFolder, EnteringStaysInAWorkingFolderThatHoldsDataAndFailsWithoutChangingIt)
{
    // The current folder belongs to the whole process, so it is restored at the end, before the
    // layout and its temporary folder are destroyed. The checks in between are EXPECT, which carry
    // on after a failure, so the restore is still reached.
    const fs::path before = fs::current_path();
    Layout layout;
    fs::current_path(layout.work);
    std::string failure;
    EXPECT_FALSE(enterDataFolder(failure));
    EXPECT_EQ(fs::current_path(), layout.work);
    // Both messages are built while the working folder is still layout.work, so they list the same
    // places.
    EXPECT_EQ(failure, noDataFolderMessage(ownDataPlaces()));
    EXPECT_NE(failure.find("'" + layout.work.string() + "' (the working folder)"), std::string::npos) << failure;

    fs::create_directories(layout.work / "data" / "shaders"); // no music/ yet: not the demo's
    EXPECT_FALSE(enterDataFolder(failure));
    makeDemoData(layout.work);
    // Emptied so that the check below shows that success writes no message.
    failure.clear();
    EXPECT_TRUE(enterDataFolder(failure));
    EXPECT_EQ(fs::current_path(), layout.work);
    EXPECT_EQ(failure, "");
    fs::current_path(before);
}

TEST(CommandLine, WithoutAQuestionTheDemoRunsAndNamesWhatItIgnores)
{
    struct Case
    {
        std::vector<const char*> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"vurkel"}, ""},
        {{"vurkel", "file.mp3"}, "vurkel: ignored argument 'file.mp3' (see --help)\n"},
        {{"vurkel", "-v"}, "vurkel: ignored unknown option '-v' (see --help)\n"},
        {{"vurkel", "--helpme"}, "vurkel: ignored unknown option '--helpme' (see --help)\n"},
        {{"vurkel", "--help=me"}, "vurkel: ignored --help takes no value (see --help)\n"},
        {{"vurkel", "help", "--foo=1"}, "vurkel: ignored argument 'help'; unknown option '--foo' (see --help)\n"},
        {{"vurkel", "--window", "--size", "800x600", "--native"}, ""},
        {{"vurkel", "--size"}, "vurkel: ignored --size needs a value (see --help)\n"},
    };
    for (const Case& c : cases)
    {
        std::ostringstream out, err;
        EXPECT_EQ(answerCommandLine(static_cast<int>(c.args.size()), c.args.data(), "1.2.3", out, err), std::nullopt)
            << c.args.back();
        EXPECT_EQ(out.str(), "") << c.args.back();
        EXPECT_EQ(err.str(), c.err) << c.args.back();
    }
}

TEST(CommandLine, VersionAndHelpAnswerWithStatusZero)
{
    struct Case
    {
        std::vector<const char*> args;
        bool help;
    };
    const std::vector<Case> cases = {{{"vurkel", "--version"}, false},
                                     {{"vurkel", "--help"}, true},
                                     {{"vurkel", "-h"}, true},
                                     {{"vurkel", "extra", "--version", "--help"}, false},
                                     {{"vurkel", "--help", "--version"}, true},
                                     {{"vurkel", "--foo", "--vers"}, false}};
    for (const Case& c : cases)
    {
        std::ostringstream out, err;
        EXPECT_EQ(answerCommandLine(static_cast<int>(c.args.size()), c.args.data(), "1.2.3", out, err),
                  std::optional<int>(0));
        EXPECT_EQ(err.str(), "") << "a question answered says nothing of the rest";
        if (c.help)
            EXPECT_EQ(out.str().rfind("Vurkel 1.2.3, a real-time audiovisual demo", 0), 0u) << out.str();
        else
            EXPECT_EQ(out.str(), "vurkel 1.2.3\n");
    }
}

TEST(CommandLine, HelpIsOneScreenOnTheDemoItsDataSettingsKeysAndStatuses)
{
    // As many places as the demo lists: the working folder, beside it, the installed data.
    const std::string text = helpText("1.2.3", {"/a (the working folder)", "/b (beside the executable)",
                                                "/c (the installed data folder)"});
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_LE(lines.size(), 24u);
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 80u) << line;
    for (const char* wanted : {"  /a (the working folder)\n  /b (beside the executable)\n", "data/settings.ini",
                               "seed", "hres", "vres", "fullscreen", "Escape", " 0 normal end", "252", "253", "254",
                               "130/143"})
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
}

TEST(CommandLine, TheWindowsChoicesAreReadAndABadSizeIsToldAndIgnored)
{
    struct Case
    {
        std::vector<const char*> args;
        bool window;
        unsigned int width, height;
        bool native;
        bool told;
    };
    const std::vector<Case> cases = {
        {{"vurkel", "file.mp3"}, false, 0, 0, false, false},
        {{"vurkel", "--window"}, true, 0, 0, false, false},
        {{"vurkel", "--size", "1280x960"}, false, 1280, 960, false, false},
        {{"vurkel", "--size=800x600", "--window"}, true, 800, 600, false, false},
        {{"vurkel", "--native"}, false, 0, 0, true, false},
        {{"vurkel", "--native", "--size", "1024x768"}, false, 1024, 768, false, false}, // the last wins
        {{"vurkel", "--size", "1024x768", "--native"}, false, 0, 0, true, false},
        {{"vurkel", "--size", "0x480"}, false, 0, 0, false, true},
        {{"vurkel", "--size", "big"}, false, 0, 0, false, true},
        {{"vurkel", "--size"}, false, 0, 0, false, false}, // named by answerCommandLine
        {{"vurkel", "--win", "--size=640x480x"}, true, 0, 0, false, true},
    };
    for (const Case& c : cases)
    {
        std::ostringstream err;
        const DisplayChoice choice = displayChoice(static_cast<int>(c.args.size()), c.args.data(), err);
        const std::string line = c.args.size() > 1 ? c.args[1] : "";
        EXPECT_EQ(choice.window, c.window) << line;
        EXPECT_EQ(choice.width, c.width) << line;
        EXPECT_EQ(choice.height, c.height) << line;
        EXPECT_EQ(choice.native, c.native) << line;
        EXPECT_EQ(err.str().find("Option '--size' wants") == 0, c.told) << err.str();
    }
}
