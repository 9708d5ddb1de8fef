// The demo's settings table as every entry reads it: the values a file gives, the defaults
// without one, the range each row keeps, the caller's own names, and the help's lines.
#include "TempFolder.h"

#include "main/DemoSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct Read
{
    DemoSettings settings;
    std::string errors;
};

Read readFrom(const std::string& contents, const std::vector<std::string>& ownNames = {})
{
    TempFolder folder;
    const std::string file = folder.write("settings.ini", contents);
    testing::internal::CaptureStderr();
    Read read{readDemoSettings(file, ownNames), ""};
    read.errors = testing::internal::GetCapturedStderr();
    return read;
}
}

TEST(DemoSettings, WithoutAFileEverySettingHasTheTablesDefault)
{
    testing::internal::CaptureStderr();
    const DemoSettings read = readDemoSettings("/nonexistent/settings.ini");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read.setup.seed, 42u);
    EXPECT_EQ(read.setup.width, 640u);
    EXPECT_EQ(read.setup.height, 480u);
    EXPECT_TRUE(read.setup.fullscreen);
    EXPECT_FALSE(read.statistics);
    EXPECT_TRUE(read.vsync);
    EXPECT_EQ(read.setup.caption, DEMO_CAPTION);
}

TEST(DemoSettings, EachRowReadsItsValueAndKeepsItsRange)
{
    struct Case
    {
        const char* file;
        unsigned int seed, width, height;
        bool fullscreen, statistics;
        bool saysSomething;
        bool vsync = true;
    };
    const Case cases[] = {
        {"seed 7\nhres 800\nvres 600\nfullscreen 0\nstats 1\nvsync 0\n", 7, 800, 600, false, true, false, false},
        {"seed -1\n", 4294967295u, 640, 480, true, false, false},   // any int, as the seed it becomes
        {"seed 3000000000\n", 42, 640, 480, true, false, true},     // past an int: the default
        {"hres 0\nvres 0.5\n", 42, 640, 480, true, false, true},    // a size of at least 1
        {"hres 0\nvres 0\n", 42, 0, 0, true, false, false},         // both 0: the display's own size
        {"hres 0\n", 42, 640, 480, true, false, true},               // one alone is out of range
        {"hres 1\nvres 1\nfullscreen 0.5\nvsync 0.5\n", 42, 1, 1, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        const Read read = readFrom(c.file);
        EXPECT_EQ(read.settings.setup.seed, c.seed) << c.file;
        EXPECT_EQ(read.settings.setup.width, c.width) << c.file;
        EXPECT_EQ(read.settings.setup.height, c.height) << c.file;
        EXPECT_EQ(read.settings.setup.fullscreen, c.fullscreen) << c.file;
        EXPECT_EQ(read.settings.statistics, c.statistics) << c.file;
        EXPECT_EQ(read.settings.vsync, c.vsync) << c.file;
        EXPECT_EQ(!read.errors.empty(), c.saysSomething) << c.file << read.errors;
    }
}

TEST(DemoSettings, ANameOutsideTheTableIsSaidUnlessTheCallerReadsItItself)
{
    EXPECT_NE(readFrom("at 4\n").errors.find("Setting 'at' on line 1"), std::string::npos);
    EXPECT_EQ(readFrom("at 4\n", {"at"}).errors, "");
}

TEST(DemoSettings, TheHelpHasALineForEveryRowWithItsDefaultAndItsTextFromTheSameColumn)
{
    const std::string help = demoSettingsHelp("~/reports/");
    for (const DemoSetting& setting : DEMO_SETTINGS)
    {
        const std::string start = std::string("\n  ") + setting.name + " " + std::to_string(setting.defaultValue);
        EXPECT_NE(("\n" + help).find(start), std::string::npos) << setting.name;
    }
    EXPECT_NE(help.find("  seed 42         the random seed"), std::string::npos) << help;
    EXPECT_NE(help.find("\n                  also kept in ~/reports/\n"), std::string::npos) << help;
}
