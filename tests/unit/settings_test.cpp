#include "Utils/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
// A settings file in the temporary folder, removed afterwards.
class SettingsFile
{
public:
    explicit SettingsFile(const std::string& contents)
    {
        static int made = 0;
        path = testing::TempDir() + "vurkel-settings-" + std::to_string(::getpid()) + "-" +
               std::to_string(made++) + ".ini";
        std::ofstream(path, std::ios::binary) << contents;
    }
    ~SettingsFile() { std::remove(path.c_str()); }
    std::string path;
};

struct LookupCase
{
    const char* contents;
    const char* name;
    float expected; // the default is -123 when the name is absent
};

class SettingsLookup : public testing::TestWithParam<LookupCase>
{
};

TEST_P(SettingsLookup, GivesTheFileValueOrTheDefault)
{
    const LookupCase& c = GetParam();
    SettingsFile file(c.contents);
    testing::internal::CaptureStderr();
    Settings settings(file.path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FLOAT_EQ(settings.getSetting(c.name, -123.0f), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Format, SettingsLookup,
    testing::Values(LookupCase{"seed 7\nhres 800\nvres 600\n", "hres", 800.0f},
                    LookupCase{"seed 7 hres 800 vres 600", "vres", 600.0f},
                    LookupCase{"seed\n7\n", "seed", 7.0f},                      // a pair may span lines
                    LookupCase{"hres 1024\nhres 800\n", "hres", 800.0f},        // the last value wins
                    LookupCase{"HRES 800\n", "hres", -123.0f},                  // names are case-sensitive
                    LookupCase{"hres 6.4e2\n", "hres", 640.0f},                 // an exponent is a number
                    LookupCase{"vres -1\n", "vres", -1.0f},
                    LookupCase{"hres= 800\n", "hres", -123.0f},                 // "=" belongs to the name
                    LookupCase{"hres= 800\n", "hres=", 800.0f},
                    LookupCase{"", "seed", -123.0f},                            // empty file
                    LookupCase{" \t\n\n ", "seed", -123.0f},                    // only white space
                    LookupCase{"seed 3\nhres", "hres", -123.0f},                // a name without a value
                    LookupCase{"seed 3 hres abc vres 600", "seed", 3.0f},       // pairs before garbage survive
                    LookupCase{"seed 3 hres abc vres 600", "vres", -123.0f}));  // reading stops at garbage

TEST(Settings, MissingFileSaysSoOnceAndGivesDefaults)
{
    testing::internal::CaptureStderr();
    Settings settings("/nonexistent/vurkel/settings.ini");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fail to open the setting file\n");
    EXPECT_FLOAT_EQ(settings.getSetting("seed", 42.0f), 42.0f);
    EXPECT_TRUE(settings.getAll().empty());
}

TEST(Settings, LookupsNeverAddToTheMap)
{
    SettingsFile file("seed 1\n");
    Settings settings(file.path);
    settings.getSetting("hres", 640.0f);
    EXPECT_EQ(settings.getAll().size(), 1u);
}

TEST(Settings, TrailingLineEndChangesNothing)
{
    SettingsFile with("seed 5 hres 700\n");
    SettingsFile without("seed 5 hres 700");
    EXPECT_EQ(Settings(with.path).getAll(), Settings(without.path).getAll());
}

struct UnsignedCase
{
    const char* contents;
    unsigned int expected;
    bool complains;
};

class SettingsUnsigned : public testing::TestWithParam<UnsignedCase>
{
};

TEST_P(SettingsUnsigned, TruncatesOrKeepsTheDefaultWithOneLine)
{
    const UnsignedCase& c = GetParam();
    SettingsFile file(c.contents);
    Settings settings(file.path);
    testing::internal::CaptureStderr();
    EXPECT_EQ(settings.getUnsigned("hres", 640, 1), c.expected);
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.complains)
        EXPECT_EQ(err, "Setting 'hres' out of range (" + std::string(c.contents).substr(5) + "), using 640\n");
    else
        EXPECT_EQ(err, "");
}

INSTANTIATE_TEST_SUITE_P(Values, SettingsUnsigned,
                         testing::Values(UnsignedCase{"hres 64.9", 64, false}, UnsignedCase{"hres 800", 800, false},
                                         UnsignedCase{"hres -1", 640, true}, UnsignedCase{"hres 0", 640, true},
                                         UnsignedCase{"hres 1e+20", 640, true},
                                         UnsignedCase{"vres 5", 640, false}));

TEST(Settings, NonFiniteValuesKeepTheDefault)
{
    SettingsFile file("hres 1e39\n"); // beyond float: the stream refuses it and reading stops
    Settings settings(file.path);
    EXPECT_EQ(settings.getUnsigned("hres", 640, 1), 640u);
    EXPECT_EQ(settings.getInteger("seed", 42), 42);
}

TEST(Settings, SeedsMayBeNegativeButMustFitAnInt)
{
    SettingsFile file("seed -7 big 3e9\n");
    Settings settings(file.path);
    EXPECT_EQ(settings.getInteger("seed", 42), -7);
    testing::internal::CaptureStderr();
    EXPECT_EQ(settings.getInteger("big", 42), 42);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}
}
