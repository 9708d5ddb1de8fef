// The Debian package (cpack -G DEB): the installed tree under /usr, dependencies that name the
// packages of the libraries its programs need and no others, and lintian (pedantic) with nothing to say but
// the tags the package waives in its overrides (docs/install.md says why).
#include "Shipped.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace shipped;

namespace
{
std::string field(const std::string& name)
{
    std::string value = commandOutput("dpkg-deb -f " + shellQuoted(debianPackage()) + " " + name);
    while (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

// The package names of a Depends field, alternatives included, without their versions.
std::vector<std::string> dependedPackages(const std::string& depends)
{
    std::vector<std::string> names;
    std::istringstream in(std::regex_replace(depends, std::regex("\\([^)]*\\)|[,|]"), " "));
    for (std::string name; in >> name;)
        names.push_back(name);
    return names;
}
}

TEST(DebianPackage, InstallsTheDemoUnderUsrWithItsDataAndLauncher)
{
    ASSERT_TRUE(fs::exists(debianPackage())) << debianPackage();
    EXPECT_EQ(field("Package"), "vurkel");
    EXPECT_EQ(field("Version"), VERSION);
    EXPECT_EQ(field("Architecture"), "amd64");
    const std::string contents = commandOutput("dpkg-deb -c " + shellQuoted(debianPackage()));
    for (const char* file : {"./usr/bin/vurkel", "./usr/share/vurkel/data/settings.ini",
                             "./usr/share/vurkel/data/music/vurkel.mp3", "./usr/share/vurkel/data/shaders/pulse.vs",
                             "./usr/share/doc/vurkel/copyright", "./usr/share/doc/vurkel/changelog.gz",
                             "./usr/share/man/man6/vurkel.6.gz", "./usr/share/man/man1/vurkel-capture.1.gz",
                             "./usr/share/man/man1/vurkel-bench.1.gz", "./usr/share/lintian/overrides/vurkel",
                             "./usr/share/applications/vurkel.desktop", "./usr/share/doc/vurkel/README",
                             "./usr/share/vurkel/capture-on-hosts.sh"})
        EXPECT_NE(contents.find(std::string(" ") + file + "\n"), std::string::npos) << file << " not in\n" << contents;
    for (const char* size : {"16", "32", "48", "64", "128", "256"})
        EXPECT_NE(contents.find(std::string(" ./usr/share/icons/hicolor/") + size + "x" + size + "/apps/vurkel.png\n"),
                  std::string::npos)
            << size;
    EXPECT_EQ(contents.find("README.md"), std::string::npos) << "the developers' README is not a viewer's";
    // The folder cpack wrote into holds the package alone.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(debianPackage().parent_path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{debianPackage().filename().string()});

    const TempFolder unpacked;
    commandOutput("dpkg-deb -x " + shellQuoted(debianPackage()) + " " + shellQuoted(unpacked.path));
    std::ifstream launcher(unpacked.path + "/usr/share/applications/vurkel.desktop");
    const std::string text((std::istreambuf_iterator<char>(launcher)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\nExec=/usr/bin/vurkel\n"), std::string::npos) << text;
    // The changelog's latest entry is this version.
    const std::string changelog =
        commandOutput("gzip -dc " + shellQuoted(unpacked.path + "/usr/share/doc/vurkel/changelog.gz"));
    EXPECT_EQ(changelog.rfind("vurkel (" + VERSION + ") ", 0), 0u) << changelog;
}

// For the package of this build tree and for one of a Release build: what lintian finds in the
// binaries follows the optimisation, and the waivers must hold for both.
TEST(DebianPackage, LintianFindsNothingButTheWaivedTags)
{
    for (const fs::path& package : {debianPackage(), releaseDebianPackage()})
    {
        SCOPED_TRACE(package.string());
        ASSERT_TRUE(fs::exists(package)) << package;
        // Lintian's own scratch files (it leaves a cache file now and then) go with the test.
        const TempFolder scratch;
        int status = -1;
        const std::string report =
            commandOutput("TMPDIR=" + shellQuoted(scratch.path) +
                              " lintian --pedantic --display-info --show-overrides --fail-on error,warning " +
                              shellQuoted(package) + " 2>&1",
                          &status);
        EXPECT_EQ(status, 0) << report;
        // Every tag it shows, of any level, is overridden, and is one of those the overrides waive:
        // the console's own spellings and the .comment section plain strip keeps.
        const std::set<std::string> waived = {"spelling-error-in-binary initiliased", "spelling-error-in-binary occured",
                                              "binary-has-unneeded-section .comment"};
        const std::regex tag("^([A-Z]): vurkel: (\\S+ \\S+)");
        std::set<std::string> overridden;
        for (const std::string& line : lines(report))
        {
            std::smatch match;
            if (!std::regex_search(line, match, tag))
                continue;
            EXPECT_EQ(match[1], "O") << line;
            EXPECT_EQ(waived.count(match[2]), 1u) << "overridden but not waived: " << line;
            overridden.insert(match[2]);
        }
        EXPECT_FALSE(overridden.empty()) << "lintian said nothing at all:\n" << report;
    }
}

// Both ways, over the programs the package installs: each library one of them needs comes from a
// package that Depends names, and each entry of Depends (one of its alternatives) holds a library
// one of them needs, so that nothing is installed for a library none of them loads.
TEST(DebianPackage, DependsOnThePackagesOfTheLibrariesItsProgramsNeedAndNoOthers)
{
    const std::string depends = field("Depends");
    const std::vector<std::string> depended = dependedPackages(depends);
    ASSERT_FALSE(depended.empty());
    const TempFolder unpacked;
    commandOutput("dpkg-deb -x " + shellQuoted(debianPackage()) + " " + shellQuoted(unpacked.path));
    std::set<std::string> needing; // the packages that hold what the programs need
    for (const fs::directory_entry& program : fs::directory_iterator(fs::path(unpacked.path) / "usr/bin"))
    {
        const fs::path demo = program.path();
        const std::vector<std::string> needed = dynamicEntries(demo, "NEEDED");
        ASSERT_FALSE(needed.empty()) << demo;
        // Each needed library as this system resolves it, and the package that holds that file.
        const std::string resolved = commandOutput("env -u LD_LIBRARY_PATH ldd " + shellQuoted(demo));
        for (const std::string& library : needed)
        {
            std::smatch match;
            ASSERT_TRUE(std::regex_search(resolved, match,
                                          std::regex(std::regex_replace(library, std::regex("[.+]"), "\\$&") +
                                                     " => (/[^ ]+)")))
                << library << " is not found:\n" << resolved;
            std::string owner = commandOutput("dpkg -S " + shellQuoted(fs::canonical(match[1].str())) + " 2>/dev/null");
            if (owner.empty()) // merged /usr: the package lists the file under /lib
                owner = commandOutput("dpkg -S " +
                                      shellQuoted(std::regex_replace(fs::canonical(match[1].str()).string(),
                                                                     std::regex("^/usr/lib/"), "/lib/")) +
                                      " 2>/dev/null");
            const std::string package = owner.substr(0, owner.find_first_of(":"));
            ASSERT_FALSE(package.empty()) << "no package holds " << match[1];
            EXPECT_NE(std::find(depended.begin(), depended.end(), package), depended.end())
                << demo.filename() << " needs " << library << " of " << package << ", which Depends does not name: "
                << depends;
            needing.insert(package);
        }
    }
    std::istringstream entries(depends);
    for (std::string entry; std::getline(entries, entry, ',');)
    {
        const std::vector<std::string> alternatives = dependedPackages(entry);
        EXPECT_TRUE(std::any_of(alternatives.begin(), alternatives.end(),
                                [&](const std::string& name) { return needing.count(name) > 0; }))
            << "Depends names '" << entry << "', which holds no library a program of the package needs";
    }
}
