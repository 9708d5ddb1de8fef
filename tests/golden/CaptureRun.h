// Runs vurkel-capture as a process, the way a user would, and gives its status and messages.
#ifndef VURKEL_TESTS_CAPTURERUN_H
#define VURKEL_TESTS_CAPTURERUN_H

#include "KeepDisplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct CaptureRun
{
    int status = -1;      // exit status, -1 when killed by a signal
    std::string messages; // everything written on stderr
};

// The seed every capture of the golden suite renders with.
constexpr unsigned int CAPTURE_SEED = 42;

// vurkel-capture on the project's own data at 320 x 240 with CAPTURE_SEED, writing into `outDir`,
// then `extra`; later options override earlier ones. Stderr is kept in `outDir`.log; stdout goes
// to /dev/null, or is closed, as some launchers start programs. With `path`, the tool's PATH is
// that instead (so that it finds no ffmpeg, say).
CaptureRun runCapture(const std::vector<std::string>& extra, const std::filesystem::path& outDir,
                      bool stdoutClosed = false, const std::string& path = std::string());

// The fixture of the suites that run the tool: skipped without an X display, which it keeps open
// between the captures; each test writes into a folder of its own under `output`.
class CaptureTest : public ::testing::Test
{
protected:
    explicit CaptureTest(std::filesystem::path outputFolder) : output(std::move(outputFolder)) {}
    void SetUp() override;
    // `output`/`name`, emptied: created when `create`, else left for the tool to make.
    std::filesystem::path freshFolder(const std::string& name, bool create = true) const;

private:
    std::filesystem::path output;
    std::unique_ptr<KeepDisplay> keepDisplay;
};

#endif
