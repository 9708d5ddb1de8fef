// The release archive as a user meets it: unpacked into a fresh folder, started from another one.
// It must hold the demo, its data, its launcher and icon and its texts for viewers, need nothing
// a desktop lacks, and play. The whole timeline is started through the archive's launcher, its
// command read as a desktop reads it.
//
// The whole timeline is played once, under the classic SDL 1.2 (the one Debian has, so it always
// runs): the archive's executable is linked differently from the one the other suites run
// (GLEW linked in, a run path of $ORIGIN, KissFFT from beside it), so it is played to its own end.
// Under the compatibility layer over SDL 2 it is left with Escape once the spectrum scene shows:
// what differs there (the library chosen through LD_LIBRARY_PATH despite the run path, the
// layer's framebuffer under a GLEW linked in) shows from the first frames, and whole runs under
// the layer are made by the sync suite already.
#include "SdlLibraries.h"
#include "Shipped.h"
#include "TempFolder.h"
#include "main/FrameStatistics.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

namespace fs = std::filesystem;
using namespace shipped;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace
{
std::string fileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The archive unpacked into a fresh temporary folder, removed with this object.
struct Unpacked
{
    TempFolder folder;
    fs::path root = fs::path(folder.path) / RELEASE_NAME;
    int status = -1;

    Unpacked() { commandOutput("tar -xzf " + shellQuoted(archive()) + " -C " + shellQuoted(folder.path), &status); }
    fs::path demo() const { return root / "vurkel"; }
};

// The command of a launcher's Exec key as the desktop entry specification reads it: the value's
// escapes (\\ for a backslash), then arguments split at spaces, a double-quoted one taken whole
// with \", \$, \` and \\ standing for the character; %k is the launcher's own file.
std::vector<std::string> launcherCommand(const fs::path& launcher)
{
    std::string exec;
    for (const std::string& line : lines(fileBytes(launcher)))
        if (line.rfind("Exec=", 0) == 0)
            exec = std::regex_replace(line.substr(5), std::regex("\\\\\\\\"), "\\");
    std::vector<std::string> command;
    std::string argument;
    bool quoted = false, started = false;
    for (std::size_t at = 0; at < exec.size(); ++at)
    {
        const char c = exec[at];
        if (quoted && c == '\\' && at + 1 < exec.size())
            argument += exec[++at];
        else if (c == '"')
            quoted = !quoted, started = true;
        else if (c == ' ' && !quoted)
        {
            if (started)
                command.push_back(argument == "%k" ? launcher.string() : argument);
            argument.clear();
            started = false;
        }
        else
            argument += c, started = true;
    }
    if (started)
        command.push_back(argument == "%k" ? launcher.string() : argument);
    return command;
}

// A program named without a folder, as the PATH finds it.
std::string inPath(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return program;
    std::istringstream folders(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (access((fs::path(folder) / program).c_str(), X_OK) == 0)
            return (fs::path(folder) / program).string();
    return program;
}

// A working folder that holds a data/ of its own, not the demo's (a home folder's documents and
// music, where a launcher starts programs): the demo must pass it over and find the archive's.
struct ElsewhereFolder : harness::WorkDir
{
    ElsewhereFolder()
    {
        fs::remove_all(path() / "data");
        fs::create_directories(path() / "data" / "music");
        std::ofstream(path() / "data" / "notes.txt") << "a document of the user's\n";
    }
};

struct Moment
{
    const char* name;
    milliseconds since; // after "Start !"
    bool (*test)(int, int, int);
    long atLeast; // pixels of the 640 x 480 window
};

bool white(int r, int g, int b) { return r > 150 && g > 150 && b > 150; }

struct DemoRun
{
    int status = -1;
    std::vector<std::string> out;
    std::string err;
    int shotsTaken = 0;
};

// The unpacked demo on a 640 x 480 screen against `library`, a screenshot at each moment
// checked as it comes; then Escape, or the timeline's own end when `toTheEnd`.
DemoRun play(const Unpacked& unpacked, const sdllibs::Library& library, const std::vector<Moment>& moments,
         bool toTheEnd, bool throughTheLauncher = false)
{
    DemoRun run;
    ElsewhereFolder work;
    harness::Options options = sdllibs::optionsFor(library, work.path() / "sound.raw");
    options.program = unpacked.demo().string();
    if (throughTheLauncher)
    {
        const std::vector<std::string> command = launcherCommand(unpacked.root / "vurkel.desktop");
        if (command.empty())
        {
            ADD_FAILURE() << "the launcher has no command";
            return run;
        }
        options.program = inPath(command[0]);
        options.args.assign(command.begin() + 1, command.end());
    }
    options.screen = "640x480x24";
    options.limit = 180s;
    harness::Demo demo(work, options);
    if (!demo.waitForLine("Start !", 60s))
    {
        ADD_FAILURE() << library.name << ": no \"Start !\"\n" << demo.out() << demo.err();
        return run;
    }
    const fs::path shots = harness::outputDir("release");
    for (const Moment& moment : moments)
    {
        if (!demo.waitUntilAfterStart(moment.since))
        {
            ADD_FAILURE() << library.name << ": ended before " << moment.name;
            break;
        }
        const fs::path png = shots / (std::string(library.name) + "-" + moment.name + ".png");
        const Picture picture = screenshot(demo, png);
        EXPECT_EQ(picture.width, 640) << png;
        EXPECT_GE(picture.count(moment.test), moment.atLeast) << library.name << " " << moment.name << ": see " << png;
        ++run.shotsTaken;
    }
    if (toTheEnd)
        EXPECT_TRUE(demo.waitForLine("Tarnis closed", 60s)) << library.name << ": the timeline did not end";
    else
        demo.holdEscape();
    run.status = demo.wait(20s);
    run.out = demo.outLines();
    run.err = demo.err();
    return run;
}

// Standard error of a run whose data was found: what the disk audio driver says of itself (its
// banner, the file it writes), nothing else.
void expectOnlyTheDiskDriver(const DemoRun& run, const sdllibs::Library& library)
{
    EXPECT_NE(run.err.find(library.diskBanner), std::string::npos) << "not the " << library.name << " library";
    for (const std::string& line : lines(run.err))
        EXPECT_TRUE(line.find(library.diskBanner) != std::string::npos || line.find("Writing to file") != std::string::npos)
            << library.name << ": " << line;
}
}

TEST(ReleaseArchive, HoldsTheDemoItsDataAndItsTexts)
{
    ASSERT_TRUE(fs::exists(archive())) << archive();
    int status = -1;
    const std::vector<std::string> entries = lines(commandOutput("tar -tzf " + shellQuoted(archive()), &status));
    ASSERT_EQ(status, 0);
    for (const std::string& entry : entries)
        EXPECT_EQ(entry.rfind(RELEASE_NAME + "/", 0), 0u) << entry << " is outside the archive's one folder";

    const Unpacked unpacked;
    ASSERT_EQ(unpacked.status, 0);
    EXPECT_EQ(fs::status(unpacked.demo()).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    // The texts for viewers (the playing time filled in), the launcher and its icons; the
    // developers' README stays behind.
    EXPECT_EQ(fileBytes(unpacked.root / "LICENSE"), fileBytes(harness::sourceDir() / "LICENSE"));
    EXPECT_EQ(fileBytes(unpacked.root / "README.txt"),
              commandOutput("sh " + shellQuoted(harness::sourceDir() / "packaging/viewer-readme.sh") +
                            " archive '" VURKEL_PLAYING_TIME "'"));
    for (const char* size : {"16", "32", "48", "64", "128", "256"})
        EXPECT_EQ(fileBytes(unpacked.root / "icons/hicolor" / (std::string(size) + "x" + size) / "apps/vurkel.png"),
                  fileBytes(harness::sourceDir() / "packaging/icons" / (std::string("vurkel-") + size + ".png")))
            << size;
    for (const char* text : {"README.txt", "RELEASE.txt", "vurkel.desktop"})
        EXPECT_EQ(fileBytes(unpacked.root / text).find('@'), std::string::npos) << text << " keeps a placeholder";
    EXPECT_FALSE(fs::exists(unpacked.root / "README.md"));
    int valid = -1;
    const std::string complaints =
        commandOutput("desktop-file-validate " + shellQuoted(unpacked.root / "vurkel.desktop") + " 2>&1", &valid);
    EXPECT_EQ(valid, 0) << complaints;
    EXPECT_EQ(complaints, "");
    const std::string readme = fileBytes(unpacked.root / "README.txt");
    const std::string reportFile = frameReportFile(nullptr, "~").string();
    for (const std::string& told : {std::string("fullscreen 0"), std::string("stats 0"), std::string("Escape"), reportFile})
        EXPECT_NE(readme.find(told), std::string::npos) << "README.txt does not say " << told;

    const std::string release = fileBytes(unpacked.root / "RELEASE.txt");
    EXPECT_NE(release.find("Vurkel " + VERSION), std::string::npos) << release;
    EXPECT_EQ(release.find('@'), std::string::npos) << "a placeholder is left:\n" << release;
    for (const char* told : {"`stats 1`", "`fullscreen 0`", "libX11", "libXxf86vm", "vurkel.desktop",
                             "~/.local/share/applications"})
        EXPECT_NE(release.find(told), std::string::npos) << "RELEASE.txt does not say " << told;

    // data/ exactly as in the sources, file for file and byte for byte.
    std::set<std::string> source, shipped;
    for (const auto& entry : fs::recursive_directory_iterator(harness::sourceDir() / "data"))
        if (entry.is_regular_file())
            source.insert(fs::relative(entry.path(), harness::sourceDir()).string());
    for (const auto& entry : fs::recursive_directory_iterator(unpacked.root / "data"))
        if (entry.is_regular_file())
            shipped.insert(fs::relative(entry.path(), unpacked.root).string());
    EXPECT_EQ(shipped, source);
    for (const std::string& file : source)
        EXPECT_EQ(fileBytes(unpacked.root / file), fileBytes(harness::sourceDir() / file)) << file;
}

// The line RELEASE.txt gives, run from the unpacked folder for a user of a fresh home: the
// launcher, valid, names the demo by its full path, and the icons are where the theme looks.
TEST(ReleaseArchive, TheReleaseNotesLineInstallsTheLauncherForOneUser)
{
    const Unpacked unpacked;
    ASSERT_EQ(unpacked.status, 0);
    std::string line;
    for (const std::string& text : lines(fileBytes(unpacked.root / "RELEASE.txt")))
        if (text.find("~/.local/share/applications") != std::string::npos)
            line = text;
    ASSERT_FALSE(line.empty()) << "no line installs the launcher";
    const TempFolder home;
    std::ofstream(home.path + "/install.sh") << line << "\n";
    int status = -1;
    const std::string said = commandOutput("cd " + shellQuoted(unpacked.root) + " && HOME=" + shellQuoted(home.path) +
                                               " sh " + shellQuoted(home.path + "/install.sh") + " 2>&1",
                                           &status);
    ASSERT_EQ(status, 0) << said;
    const fs::path launcher = fs::path(home.path) / ".local/share/applications/vurkel.desktop";
    EXPECT_EQ(commandOutput("desktop-file-validate " + shellQuoted(launcher) + " 2>&1", &status), "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(launcherCommand(launcher), std::vector<std::string>{unpacked.demo().string()});
    for (const char* size : {"16", "32", "48", "64", "128", "256"})
    {
        const std::string icon = std::string("icons/hicolor/") + size + "x" + size + "/apps/vurkel.png";
        EXPECT_EQ(fileBytes(fs::path(home.path) / ".local/share" / icon), fileBytes(unpacked.root / icon)) << icon;
    }
}

TEST(ReleaseArchive, NeedsOnlyWhatEveryDesktopHasAndCarriesTheRest)
{
    const Unpacked unpacked;
    ASSERT_EQ(unpacked.status, 0);
    const std::vector<std::string> needed = dynamicEntries(unpacked.demo(), "NEEDED");
    ASSERT_FALSE(needed.empty()) << "readelf found no needed library in " << unpacked.demo();
    std::vector<std::string> carried;
    for (const std::string& library : needed)
    {
        if (everyDesktopHas(library))
            continue;
        EXPECT_TRUE(fs::is_regular_file(unpacked.root / library))
            << "the demo needs " << library << ", which desktops lack and the archive does not carry";
        carried.push_back(library);
    }
    EXPECT_TRUE(std::none_of(needed.begin(), needed.end(),
                             [](const std::string& l) { return l.rfind("libGLEW", 0) == 0; }))
        << "GLEW has a static archive in Debian: it is linked in";
    for (const std::string& library : carried)
        for (const std::string& inner : dynamicEntries(unpacked.root / library, "NEEDED"))
            EXPECT_TRUE(everyDesktopHas(inner)) << library << " needs " << inner;
    if (carried.empty())
        return;
    // Found beside the executable, not in the system's folders; RUNPATH (not RPATH), so that
    // LD_LIBRARY_PATH can still choose the SDL 1.2 library.
    EXPECT_EQ(dynamicEntries(unpacked.demo(), "RUNPATH"), std::vector<std::string>{"$ORIGIN"});
    EXPECT_TRUE(dynamicEntries(unpacked.demo(), "RPATH").empty());
    const std::string resolved = commandOutput("env -u LD_LIBRARY_PATH ldd " + shellQuoted(unpacked.demo()));
    for (const std::string& library : carried)
        EXPECT_NE(resolved.find(library + " => " + (unpacked.root / library).string()), std::string::npos)
            << resolved;
}

TEST(ReleaseArchive, ItsLauncherPlaysTheWholeTimelineFromAnotherFolderUnderTheClassicSdl)
{
    const Unpacked unpacked;
    ASSERT_EQ(unpacked.status, 0);
    const sdllibs::Library classic = sdllibs::classicLibrary();
    const std::vector<Moment> moments = {{"01-trevolk", 1500ms, red, 200},
                                         {"05-spectrum", 15000ms, lit, 5000},
                                         {"07-greetings", 40000ms, white, 100},
                                         {"14-world", 88000ms, lit, 3000}};
    const auto started = steady_clock::now();
    const DemoRun run = play(unpacked, classic, moments, true, true);
    EXPECT_EQ(run.shotsTaken, static_cast<int>(moments.size()));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(withoutNumbers(run.out), normalRun());
    expectOnlyTheDiskDriver(run, classic);
    EXPECT_GE(duration<double>(steady_clock::now() - started).count(), 102.0);
}

TEST(ReleaseArchive, ShowsItsScenesUnderTheCompatibilityLayer)
{
    const std::optional<sdllibs::Library> compat = sdllibs::compatLibrary();
    if (!compat)
        GTEST_SKIP() << sdllibs::FETCH_HINT;
    const Unpacked unpacked;
    ASSERT_EQ(unpacked.status, 0);
    const DemoRun run = play(unpacked, *compat, {{"01-trevolk", 1500ms, red, 200}, {"05-spectrum", 15000ms, lit, 5000}},
                         false);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(withoutNumbers(run.out), normalRun());
    expectOnlyTheDiskDriver(run, *compat);
}
