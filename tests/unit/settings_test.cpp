#include "Utils/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "Portable.h"

namespace
{
// A settings file in the temporary folder, removed afterwards.
class SettingsFile
{
public:
    // The process id keeps parallel test processes apart and the static counter keeps files within
    // one process apart, so two SettingsFile objects can exist at once. The temporary stream is
    // destroyed at the end of its statement, which flushes and closes the file before a test opens
    // it. Binary mode writes the line ends exactly as given.
    explicit SettingsFile(const std::string& contents)
    {
        static int made = 0;
        path = testing::TempDir() + "vurkel-settings-" + std::to_string(::getpid()) + "-" +
               std::to_string(made++) + ".ini";
        std::ofstream(path, std::ios::binary) << contents;
    }
    // The file lives as long as this object, so a test must keep the object in a named variable
    // while Settings reads the path.
    ~SettingsFile() { std::remove(path.c_str()); }
    std::string path;
};

struct LookupCase
{
    const char* contents;
    const char* name;
    float expected;        // the default is -123 when the name is absent
    // Rows that leave this out expect complete silence, so an unexpected message fails them too.
    const char* err = "";  // stderr, whole
};

class SettingsLookup : public testing::TestWithParam<LookupCase>
{
};

// Capture starts before construction because the constructor writes the messages. It ends before
// getSetting is called, so only what reading the file printed is compared.
TEST_P(SettingsLookup, GivesTheFileValueOrTheDefault)
{
    const LookupCase& c = GetParam();
    SettingsFile file(c.contents);
    testing::internal::CaptureStderr();
    Settings settings(file.path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_FLOAT_EQ(settings.getSetting(c.name, -123.0f), c.expected);
}

// None of these files contains -123, so a row expecting it shows that the name was not found
// rather than read with that value. The two rows with "hres= 800" use the same file and differ
// only in the name looked up.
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
                    LookupCase{" \t\n\n ", "seed", -123.0f}));                  // only white space

// A line not understood costs that line: one line on stderr with the name and the line number,
// and reading goes on at the next line.
INSTANTIATE_TEST_SUITE_P(
    NotUnderstood, SettingsLookup,
    testing::Values(
        LookupCase{"seed 3\nhres", "hres", -123.0f,
                   "Setting 'hres' on line 2 not understood: no value follows it (ignored)\n"},
        LookupCase{"# my settings\nseed 7\n", "seed", 7.0f,
                   "Setting '#' on line 1 not understood: a number should follow it, not 'my' (the rest of the "
                   "line is skipped)\n"},
        LookupCase{"hres=320\nvres 300\n", "vres", 300.0f,
                   "Setting 'hres=320' on line 1 not understood: a number should follow it, not 'vres' (the rest "
                   "of the line is skipped)\n"},
        LookupCase{"seed 1e400\nhres 800\n", "hres", 800.0f,
                   "Setting 'seed' on line 1 not understood: its value 1e400 is out of range (the rest of the line "
                   "is skipped)\n"},
        LookupCase{"seed 1e400\nhres 800\n", "seed", -123.0f,
                   "Setting 'seed' on line 1 not understood: its value 1e400 is out of range (the rest of the line "
                   "is skipped)\n"},
        // The rest of the name's line goes with it; the pair before it stays.
        LookupCase{"seed 3 hres abc vres 600\nstats 1", "seed", 3.0f,
                   "Setting 'hres' on line 1 not understood: a number should follow it, not 'abc' (the rest of the "
                   "line is skipped)\n"},
        LookupCase{"seed 3 hres abc vres 600\nstats 1", "vres", -123.0f,
                   "Setting 'hres' on line 1 not understood: a number should follow it, not 'abc' (the rest of the "
                   "line is skipped)\n"},
        LookupCase{"seed 3 hres abc vres 600\nstats 1", "stats", 1.0f,
                   "Setting 'hres' on line 1 not understood: a number should follow it, not 'abc' (the rest of the "
                   "line is skipped)\n"},
        // A number must be the whole word, as the stream reads it: no NaN, no trailing letters.
        LookupCase{"hres NaN\nvres 200 hres 640abc\nseed 9", "seed", 9.0f,
                   "Setting 'hres' on line 1 not understood: a number should follow it, not 'NaN' (the rest of the "
                   "line is skipped)\nSetting 'hres' on line 2 not understood: a number should follow it, not "
                   "'640abc' (the rest of the line is skipped)\n"},
        // A value that failed on the next line is read there as a name.
        LookupCase{"seed\nabc\nhres 800", "hres", 800.0f,
                   "Setting 'seed' on line 1 not understood: a number should follow it, not 'abc' (the rest of the "
                   "line is skipped)\nSetting 'abc' on line 2 not understood: a number should follow it, not "
                   "'hres' (the rest of the line is skipped)\n"},
        // Bytes that do not print are shown escaped, a long word cut short.
        LookupCase{"\x01\x7f x\n", "\x01\x7f", -123.0f,
                   "Setting '\\x01\\x7F' on line 1 not understood: a number should follow it, not 'x' (the rest of "
                   "the line is skipped)\n"},
        LookupCase{"seed abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", "seed", -123.0f,
                   "Setting 'seed' on line 1 not understood: a number should follow it, not "
                   "'abcdefghijklmnopqrstuvwxyzabcdefghijklmn...' (the rest of the line is skipped)\n"}));

TEST(Settings, NamesTheCallerDoesNotReadAreKeptAndSaidOncePerLine)
{
    SettingsFile file("Hres 320\nseed 5 width 3 height 4\nhres 800\n");
    testing::internal::CaptureStderr();
    const Settings settings(file.path, {"seed", "hres", "vres"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Setting 'Hres' on line 1 not understood: the demo reads only seed, hres and vres (ignored)\n"
              "Setting 'width' on line 2 not understood: the demo reads only seed, hres and vres (ignored)\n");
    EXPECT_EQ(settings.getAll().size(), 5u); // stored all the same
    EXPECT_FLOAT_EQ(settings.getSetting("Hres", 0.0f), 320.0f);
    EXPECT_FLOAT_EQ(settings.getSetting("hres", 0.0f), 800.0f);
    EXPECT_FLOAT_EQ(settings.getSetting("height", 0.0f), 4.0f);
}

TEST(Settings, MissingFileSaysSoOnceAndGivesDefaults)
{
    testing::internal::CaptureStderr();
    Settings settings("/nonexistent/vurkel/settings.ini");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fail to open the setting file\n");
    EXPECT_FLOAT_EQ(settings.getSetting("seed", 42.0f), 42.0f);
    EXPECT_TRUE(settings.getAll().empty());
}

// The lookup asks for an absent name and the size must still be 1; a lookup that inserted its
// default, as operator[] of a std::map does, would make it 2.
TEST(Settings, LookupsNeverAddToTheMap)
{
    SettingsFile file("seed 1\n");
    Settings settings(file.path);
    settings.getSetting("hres", 640.0f);
    EXPECT_EQ(settings.getAll().size(), 1u);
}

// Without a final line end, the last number is ended by the end of the file and must still count
// as a complete value.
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
    // When true, contents must be "hres " followed by the number spelled as the message prints it,
    // because the test cuts the expected text out of contents.
    bool complains;
};

class SettingsUnsigned : public testing::TestWithParam<UnsignedCase>
{
};

// Settings is built before the capture starts, so only the message from getUnsigned is compared.
// substr(5) drops the five characters of "hres ", so "hres 1e+20" gives "(1e+20)" in the expected
// line.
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

// 64.9 is cut to 64, not rounded to 65. Zero is refused here because the third argument passed to
// getUnsigned is 1. An absent name gives the default without a message, unlike a value out of
// range.
INSTANTIATE_TEST_SUITE_P(Values, SettingsUnsigned,
                         testing::Values(UnsignedCase{"hres 64.9", 64, false}, UnsignedCase{"hres 800", 800, false},
                                         UnsignedCase{"hres -1", 640, true}, UnsignedCase{"hres 0", 640, true},
                                         UnsignedCase{"hres 1e+20", 640, true},
                                         UnsignedCase{"vres 5", 640, false}));

// 1e39 is above the largest float, about 3.4e38, but well inside the range of a double. The name
// seed is not in the file, so its default comes back.
TEST(Settings, NonFiniteValuesKeepTheDefault)
{
    SettingsFile file("hres 1e39\n"); // beyond every size and seed: refused with one line
    Settings settings(file.path);
    EXPECT_EQ(settings.getUnsigned("hres", 640, 1), 640u);
    EXPECT_EQ(settings.getInteger("seed", 42), 42);
}

// Whole numbers are kept exactly over the whole range of an int (a float would merge 16777217
// with 16777216), a leading UTF-8 byte-order mark does not swallow the first name, and a switch
// follows the truncation rule.
TEST(Settings, IntegersAreExactTheByteOrderMarkIsSkippedSwitchesTruncate)
{
    // The lowest int is written as -2147483647 - 1 because 2147483648 alone does not fit an int.
    // In the rows with a byte-order mark, the hex escape ends at the s of seed; a name starting
    // with a to f would be read as part of the escape.
    const struct
    {
        const char* contents;
        const char* name;
        int expected;
    } cases[] = {{"seed 2147483647", "seed", 2147483647},  {"seed -2147483648", "seed", -2147483647 - 1},
                 {"seed 16777217", "seed", 16777217},      {"\xEF\xBB\xBFseed 9\nhres 800", "seed", 9},
                 {"\xEF\xBB\xBFseed 9\nhres 800", "hres", 800}, {"seed 7.9", "seed", 7}};
    for (const auto& c : cases)
    {
        SettingsFile file(c.contents);
        testing::internal::CaptureStderr();
        // Construction and lookup both happen inside the capture, so neither may print anything.
        EXPECT_EQ(Settings(file.path).getInteger(c.name, 42), c.expected) << c.contents;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.contents;
    }
    // Each stored switch is asked for with the default opposite to the expected answer, so
    // returning the default would fail. 0.5 and -0.9 both truncate to 0 and read as false, while
    // 2.5 truncates to 2 and reads as true.
    SettingsFile flags("a 0.5 b -0.9 c 1 d 2.5 e 0");
    const Settings settings(flags.path);
    EXPECT_FALSE(settings.getFlag("a", true));
    EXPECT_FALSE(settings.getFlag("b", true));
    EXPECT_TRUE(settings.getFlag("c", false));
    EXPECT_TRUE(settings.getFlag("d", false));
    EXPECT_FALSE(settings.getFlag("e", true));
    EXPECT_TRUE(settings.getFlag("absent", true));
}

// A path that is not a readable regular file of a sane size says so, like a missing one.
TEST(Settings, PathsThatAreNotSettingsFilesSaySo)
{
    const std::string folder = testing::TempDir() + "vurkel-settings-folder-" + std::to_string(::getpid());
    const std::string fifo = folder + "/pipe.ini";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const bool fifoMade = makeFifo(fifo);
    SettingsFile huge("seed 3\n" + std::string(Settings::MAX_FILE_BYTES, ' '));
    for (const std::string& path : {folder, fifo, huge.path})
    {
        if (path == fifo && !fifoMade)
            continue;
        testing::internal::CaptureStderr();
        Settings settings(path);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fail to open the setting file\n") << path;
        EXPECT_TRUE(settings.getAll().empty()) << path;
    }
    std::remove(fifo.c_str());
    std::filesystem::remove(folder);
}

// 3e9 is above the largest int, 2147483647, so getInteger gives the default and prints something;
// the wording is left open here.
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
