// Each program's command line as a shell gives it, without a display: --help and --version answer
// with status 0 on standard output, a value is taken as --name VALUE or --name=VALUE, and a
// mistake is named on standard error with status 2. The demo names what it ignores and plays on.
#include "Harness.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace std::chrono_literals;

namespace
{
struct Ran
{
    int status;
    std::string out, err;
};

Ran run(const std::string& program, const std::vector<std::string>& args)
{
    harness::WorkDir dir;
    harness::Options options;
    options.program = program;
    options.args = args;
    options.withDisplay = false;
    harness::Demo process(dir, options);
    const int status = process.wait(30s);
    return {status, process.out(), process.err()};
}

const std::string VERSION = VURKEL_VERSION;
}

TEST(CommandLines, EveryProgramAnswersAndNamesItsMistakes)
{
    struct Case
    {
        std::string program;
        std::vector<std::string> args;
        int status;
        std::string out; // the start of standard output
        std::string err;
    };
    const std::string demo = harness::demoBinary(), capture = VURKEL_CAPTURE_BIN, bench = VURKEL_BENCH_BIN;
    const std::vector<Case> cases = {
        {demo, {"--version"}, 0, "vurkel " + VERSION + "\n", ""},
        {demo, {"--help"}, 0, "Vurkel " + VERSION + ", ", ""},
        {capture, {"--version"}, 0, "vurkel-capture " + VERSION + "\n", ""},
        {capture, {"--help"}, 0, "Usage: vurkel-capture [options]\n", ""},
        {capture, {"--size=640x480", "--scenes"}, 0, "scene 1: frames 0-759", ""},
        {capture, {"--size", "640x480", "--fps=30", "--scenes"}, 0, "scene 1: frames 0-341", ""},
        {capture, {"--foo"}, 2, "", "vurkel-capture: unknown option '--foo' (see --help)\n"},
        {capture, {"--size"}, 2, "", "vurkel-capture: --size needs a value (see --help)\n"},
        {capture, {"--scenes=1"}, 2, "", "vurkel-capture: --scenes takes no value (see --help)\n"},
        {bench, {"--version"}, 0, "vurkel-bench " + VERSION + "\n", ""},
        {bench, {"--help"}, 0, "Usage: vurkel-bench [options]\n", ""},
        {bench, {"--foo"}, 2, "", "vurkel-bench: unknown option '--foo' (see --help)\n"},
        {bench, {"--frames"}, 2, "", "vurkel-bench: --frames needs a value (see --help)\n"},
        {bench, {"--frames=0"}, 2, "", "vurkel-bench: bad frames '0'\n"},
        {bench, {"extra"}, 2, "", "vurkel-bench: unexpected argument 'extra' (see --help)\n"},
    };
    for (const Case& c : cases)
    {
        const std::string line = c.program.substr(c.program.rfind('/') + 1) + " " + c.args.front();
        const Ran r = run(c.program, c.args);
        EXPECT_EQ(r.status, c.status) << line << "\n" << r.err;
        EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << line;
        if (c.out.empty())
            EXPECT_EQ(r.out, "") << line;
        EXPECT_EQ(r.err, c.err) << line;
    }
}

TEST(CommandLines, EachHelpListsItsExitStatusesInEightyColumns)
{
    for (const std::string& program : {harness::demoBinary(), std::string(VURKEL_CAPTURE_BIN), std::string(VURKEL_BENCH_BIN)})
    {
        const Ran r = run(program, {"--help"});
        EXPECT_NE(r.out.find("xit status"), std::string::npos) << program;
        std::istringstream lines(r.out);
        for (std::string text; std::getline(lines, text);)
            EXPECT_LE(text.size(), 80u) << program << ": " << text;
    }
}

TEST(CommandLines, TheDemoNamesAnArgumentItIgnoresAndPlaysOn)
{
    // Without a display it gets as far as the window, as it would without the argument.
    const Ran r = run(harness::demoBinary(), {"--fullscreen", "file.mp3"});
    EXPECT_EQ(r.status, 252);
    EXPECT_EQ(r.err, "vurkel: ignored unknown option '--fullscreen'; argument 'file.mp3' (see --help)\n"
                     "Fail to create the window\nException cought\n");
}
