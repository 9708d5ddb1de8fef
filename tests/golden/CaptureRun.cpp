#include "CaptureRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

CaptureRun runCapture(const std::vector<std::string>& extra, const std::filesystem::path& outDir, bool stdoutClosed,
                      const std::string& path)
{
    std::vector<std::string> args = {VURKEL_CAPTURE_BIN, "--root", VURKEL_SOURCE_DIR, "--size", "320x240",
                                     "--seed", std::to_string(CAPTURE_SEED), "--out", outDir.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const std::filesystem::path log = outDir.string() + ".log";
    const pid_t pid = fork();
    if (pid == 0)
    {
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!freopen(log.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout))
            _exit(126);
        if (stdoutClosed)
            close(STDOUT_FILENO);
        if (!path.empty())
            setenv("PATH", path.c_str(), 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    CaptureRun run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    run.messages = text.str();
    return run;
}

void CaptureTest::SetUp()
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    keepDisplay = std::make_unique<KeepDisplay>();
}

std::filesystem::path CaptureTest::freshFolder(const std::string& name, bool create) const
{
    const std::filesystem::path dir = output / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(create ? dir : output);
    return dir;
}
