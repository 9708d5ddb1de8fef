// Command lines in the GNU manner: both forms of a value, abbreviations, arguments in their
// place, and one sentence for each kind of mistake.
#include "Utils/OptionParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const std::vector<KnownOption> KNOWN = {
    {"help", false, 'h'}, {"version", false}, {"size", true}, {"seed", true}, {"join", false}, {"at", true},
};

// The parse as one line: "name=value;" per option ("=arg" for an argument), or "error: ...".
std::string parsed(const std::vector<std::string>& args)
{
    std::vector<ParsedOption> options;
    std::string error;
    if (!parseOptions(args, KNOWN, options, error))
        return "error: " + error;
    std::string text;
    for (const ParsedOption& option : options)
        text += option.name + "=" + option.value + ";";
    return text;
}
}

TEST(OptionParser, TakesTheGnuFormsAndNamesEachMistake)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string parse;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{"--size", "640x480"}, "size=640x480;"},
        {{"--size=640x480"}, "size=640x480;"},
        {{"--size="}, "size=;"},
        {{"--si", "640x480"}, "size=640x480;"},
        {{"--vers"}, "version=;"},
        {{"-h"}, "help=;"},
        {{"--at", "-1"}, "at=-1;"},
        {{"a.mp4", "--join", "b.mp4"}, "=a.mp4;join=;=b.mp4;"},
        {{"--join", "--", "--size"}, "join=;=--size;"},
        {{"--foo"}, "error: unknown option '--foo' (see --help)"},
        {{"--foo=1"}, "error: unknown option '--foo' (see --help)"},
        {{"-x"}, "error: unknown option '-x' (see --help)"},
        {{"--size"}, "error: --size needs a value (see --help)"},
        {{"--seed", "1", "--si"}, "error: --size needs a value (see --help)"},
        {{"--s", "1"}, "error: ambiguous option '--s': --size, --seed (see --help)"},
        {{"--help=yes"}, "error: --help takes no value (see --help)"},
        // A second parse starts afresh.
        {{"--seed", "7"}, "seed=7;"},
    };
    for (const Case& c : cases)
    {
        std::string line;
        for (const std::string& arg : c.args)
            line += arg + " ";
        EXPECT_EQ(parsed(c.args), c.parse) << line;
    }
}
