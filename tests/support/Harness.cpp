/*
 * Starts the demo as a child process, with its output going to files in a WorkDir, and drives it
 * from outside through signals and X command-line tools. A Demo first gets a display, its own Xvfb
 * or the caller's, then forks; the waiting methods poll both the process and its output file. The
 * end of the process is collected once, in running(), wait() or the destructor, and `finished`
 * then keeps later calls away from the pid. The image helpers at the end turn a screenshot into
 * numbers a test can compare.
 */
#include "Harness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono;

namespace harness
{
namespace
{
// A file that does not exist yet reads as empty text, so output can be polled before the child has
// created it.
std::string readWhole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Runs a shell command with DISPLAY set, returns its exit status.
int shell(const std::string& display, const std::string& command)
{
    // The assignment in front covers only the first command of a pipeline: in screenshot() xwd
    // gets DISPLAY, convert does not.
    const std::string full = "DISPLAY=" + display + " " + command;
    const int result = std::system(full.c_str());
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}
}

int startXServer(const std::vector<std::string>& command, std::string& display)
{
    display.clear();
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    // argv keeps bare pointers into these strings, so they need names that live until the exec.
    const std::string fd = std::to_string(fds[1]);
    std::vector<char*> argv;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    const std::string displayFd = "-displayfd";
    argv.push_back(const_cast<char*>(displayFd.c_str()));
    argv.push_back(const_cast<char*>(fd.c_str()));
    argv.push_back(nullptr);
    const int pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        // In a group of its own the server is not hit by signals meant for the test's group, such
        // as Ctrl-C in a terminal.
        setpgid(0, 0);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // The parent must drop its copy of the write end: otherwise a server that dies early would
    // never give end of file, and the read below would block for good.
    close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    char c;
    // The server sends its number and a newline: "42\n" becomes ":42". If it ends without writing,
    // `number` stays empty and so does `display`, though the pid is still returned.
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        display = ":" + number;
    return pid;
}

Xvfb::Xvfb(const std::string& screen)
{
    // -noreset keeps the server from resetting itself each time its last client leaves, which
    // short-lived tools such as xdotool would otherwise cause.
    pid = startXServer({"Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, display);
}

Xvfb::~Xvfb()
{
    if (pid > 0)
    {
        kill(pid, SIGTERM);
        int status = 0;
        // Collects the ended server, so that no zombie keeps its process group in existence.
        waitpid(pid, &status, 0);
    }
}

WorkDir::WorkDir()
{
    std::random_device seed;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100 && root.empty(); ++attempt)
    {
        const fs::path candidate = base / ("vurkel-e2e-" + std::to_string(seed()));
        // False means that the name is already taken; another number is then drawn, so a folder
        // left by another run is not adopted.
        if (fs::create_directory(candidate))
            root = candidate;
    }
    fs::copy(sourceDir() / "data", root / "data", fs::copy_options::recursive);
}

WorkDir::~WorkDir()
{
    // The error_code form reports a failed removal without throwing, which in a destructor would
    // end the test program.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

void WorkDir::write(const std::string& relative, const std::string& contents) const
{
    fs::create_directories((root / relative).parent_path());
    std::ofstream out(root / relative, std::ios::binary | std::ios::trunc);
    out << contents;
}

void WorkDir::remove(const std::string& relative) const
{
    fs::remove(root / relative);
}

Demo::Demo(const WorkDir& dir, const Options& options) : dir(dir), limit(options.limit)
{
    if (options.withDisplay && !options.display.empty())
        displayName = options.display;
    else if (options.withDisplay)
    {
        xvfb.emplace(options.screen);
        displayName = xvfb->name();
    }
    const std::string program = options.program.empty() ? demoBinary() : options.program;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : options.args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const fs::path outFile = dir.path() / "stdout.txt", errFile = dir.path() / "stderr.txt";
    const fs::path startIn = options.startIn.empty() ? dir.path() : options.startIn;
    // Everything the child needs is built before the fork; from here the parent returns at once,
    // without waiting for the exec to succeed. A failed start shows up later as exit status 126
    // (files or folder) or 127 (exec).
    launched = steady_clock::now();
    pid = fork();
    if (pid == 0)
    {
        // Makes the pid a process group id as well, so kill(-pid) in signalGroup(), wait() and the
        // destructor also reaches the children that stay in the group.
        setpgid(0, 0);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || chdir(startIn.c_str()) != 0)
            _exit(126);
        const int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (options.withDisplay)
            setenv("DISPLAY", displayName.c_str(), 1);
        else
            unsetenv("DISPLAY");
        // Nothing of the test machine's sound set-up: the dummy driver unless a test asks.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Nothing kept in the tester's own state folder (the frame report of "stats 1").
        setenv("XDG_STATE_HOME", (dir.path() / "state").c_str(), 1);
        for (const std::string& name : options.unsetEnv)
            unsetenv(name.c_str());
        // Applied last, so a test can replace the defaults above, such as the dummy sound driver;
        // a name that is in both lists ends up set.
        for (const auto& [name, value] : options.env)
            setenv(name.c_str(), value.c_str(), 1);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
}

Demo::~Demo()
{
    // The whole group is killed, not just the program, so a demo running under a supervisor goes
    // too. The private Xvfb is a member and outlives this body, so releaseKeys() still has a
    // display to talk to.
    if (pid > 0 && !finished)
    {
        kill(-pid, SIGKILL);
        int ignored = 0;
        waitpid(pid, &ignored, 0);
    }
    releaseKeys();
}

bool Demo::running()
{
    if (finished || pid <= 0)
        return false;
    int raw = 0;
    // WNOHANG makes this a poll. A match also reaps the child, which can happen only once, so the
    // result is stored here for wait() and killedBy().
    if (waitpid(pid, &raw, WNOHANG) == pid)
    {
        finished = true;
        // Same convention as a shell: exit code 3 gives 3, death by SIGKILL (9) gives 137.
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        killingSignal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
        return false;
    }
    return true;
}

bool Demo::waitForLine(const std::string& line, milliseconds timeout)
{
    const auto deadline = steady_clock::now() + timeout;
    for (;;)
    {
        // Asked before the output is read: if the program ends in between, its last lines are
        // still searched once before giving up.
        const bool alive = running();
        for (const std::string& seen : outLines())
            if (seen == line)
            {
                if (line == "Start !" && !startKnown)
                {
                    // The moment the line was noticed, not printed, so it lags by up to a polling
                    // step or more if the test looked late. Only the first sighting counts.
                    startTime = steady_clock::now();
                    startKnown = true;
                }
                return true;
            }
        if (!alive || steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(10));
    }
}

bool Demo::waitUntilAfterStart(milliseconds since)
{
    if (!startKnown && !waitForLine("Start !", seconds(60)))
        return false;
    const auto target = startTime + since;
    while (steady_clock::now() < target)
    {
        if (!running())
            return false;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return running();
}

int Demo::runX(const std::string& command)
{
    if (displayName.empty())
        return -1;
    return shell(displayName, command);
}

void Demo::holdEscape()
{
    // Without a window manager the keyboard goes to the window under the pointer (or to the
    // full-screen window's grab): put the pointer on the demo's window first.
    runX("xdotool search --sync --name 'Oxlen' windowfocus >/dev/null 2>&1");
    // No key-up follows, so the X server keeps the key pressed until releaseKeys(), which the
    // destructor also calls; a caller's shared server is thus not left with Escape held.
    runX("xdotool keydown Escape >/dev/null 2>&1");
}

void Demo::releaseKeys()
{
    if (!displayName.empty() && (!xvfb || xvfb->ok()))
        runX("xdotool keyup Escape >/dev/null 2>&1");
}

void Demo::signal(int signo)
{
    // Once the child is reaped the system may give its pid to another process, so nothing is sent
    // after that.
    if (pid > 0 && !finished)
        kill(pid, signo);
}

void Demo::signalGroup(int signo)
{
    if (pid > 0 && !finished)
        kill(-pid, signo);
}

bool Demo::screenshot(const fs::path& png)
{
    fs::create_directories(png.parent_path());
    return runX("xwd -root -silent | convert xwd:- png:'" + png.string() + "' 2>/dev/null") == 0 &&
           fs::exists(png);
}

std::optional<std::string> Demo::windowSize(const std::string& title)
{
    const fs::path info = dir.path() / "xwininfo.txt";
    if (runX("xwininfo -name '" + title + "' > '" + info.string() + "' 2>/dev/null") != 0)
        return std::nullopt;
    // sscanf leaves a value alone on lines that do not match, so -1 still standing after the loop
    // means that the line was missing.
    int width = -1, height = -1;
    for (const std::string& line : splitLines(readWhole(info)))
    {
        std::sscanf(line.c_str(), "  Width: %d", &width);
        std::sscanf(line.c_str(), "  Height: %d", &height);
    }
    if (width < 0 || height < 0)
        return std::nullopt;
    return std::to_string(width) + "x" + std::to_string(height);
}

std::optional<std::string> Demo::screenSize()
{
    const fs::path info = dir.path() / "xdpyinfo.txt";
    if (runX("xdpyinfo > '" + info.string() + "' 2>/dev/null") != 0)
        return std::nullopt;
    for (const std::string& line : splitLines(readWhole(info)))
    {
        int width = -1, height = -1;
        // The count covers the two numbers only. "dimensions: 1280x1024 pixels" gives "1280x1024".
        if (std::sscanf(line.c_str(), "  dimensions: %dx%d pixels", &width, &height) == 2)
            return std::to_string(width) + "x" + std::to_string(height);
    }
    return std::nullopt;
}

int Demo::wait(milliseconds timeout)
{
    // The time runs from this call, not from the launch, also when the limit from Options is used.
    const auto deadline = steady_clock::now() + timeout;
    while (running())
    {
        if (steady_clock::now() > deadline)
        {
            kill(-pid, SIGKILL);
            int ignored = 0;
            waitpid(pid, &ignored, 0);
            // Recorded as running() would, so a second wait() returns -1 at once instead of
            // waiting on a reaped pid.
            finished = true;
            status = -1;
            killingSignal = SIGKILL;
            return -1;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    return status;
}

bool processGroupGone(int processGroup)
{
    // Signal 0 delivers nothing and only checks that the target exists. ESRCH alone means an empty
    // group; EPERM would mean that processes remain. The test for a positive id matters because
    // kill(0, 0) would ask about the caller's own group.
    return processGroup > 0 && kill(-processGroup, 0) != 0 && errno == ESRCH;
}

std::string Demo::out() const
{
    return readWhole(dir.path() / "stdout.txt");
}

std::vector<std::string> Demo::outLines() const
{
    return splitLines(out());
}

std::string Demo::err() const
{
    return readWhole(dir.path() / "stderr.txt");
}

const std::string& Demo::display() const
{
    return displayName;
}

namespace
{
// Next number of a PPM header, skipping white space and # comments.
bool ppmNumber(FILE* in, int& value)
{
    int c = std::fgetc(in);
    while (c != EOF && (std::isspace(c) || c == '#'))
    {
        if (c == '#')
            while (c != EOF && c != '\n')
                c = std::fgetc(in);
        c = std::fgetc(in);
    }
    if (c == EOF || !std::isdigit(c))
        return false;
    value = 0;
    while (c != EOF && std::isdigit(c))
    {
        // Builds the number digit by digit: "128" goes 1, 12, 128.
        value = value * 10 + (c - '0');
        c = std::fgetc(in);
    }
    return true; // the single white-space byte after the number is consumed
}
}

std::vector<unsigned char> readPngRgb(const fs::path& png, int& width, int& height)
{
    width = height = 0;
    const std::string command = "convert '" + png.string() + "' -depth 8 ppm:-";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    int maxValue = 0;
    std::vector<unsigned char> rgb;
    // The header reads "P6", width, height and maximum, as in "P6 1280 1024 255". A maximum of 255
    // means one byte per sample, which the size below relies on. ppmNumber has consumed the one
    // separator after it, so fread starts at the first pixel.
    if (std::fgetc(pipe) == 'P' && std::fgetc(pipe) == '6' && ppmNumber(pipe, width) && ppmNumber(pipe, height) &&
        ppmNumber(pipe, maxValue) && maxValue == 255)
    {
        rgb.resize(static_cast<std::size_t>(width) * height * 3);
        if (std::fread(rgb.data(), 1, rgb.size(), pipe) != rgb.size())
            rgb.clear();
    }
    // A short read or a bad header leaves no pixels; the sizes go back to 0 so that they always
    // agree with the returned data.
    if (rgb.empty())
        width = height = 0;
    pclose(pipe);
    return rgb;
}

double meanBrightness(const std::vector<unsigned char>& rgb, int width, int x0, int y0, int x1, int y1)
{
    double sum = 0.0;
    long count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            // Rows follow each other without padding, three bytes per pixel: at width 1280, x 2
            // and y 1 give (1280 + 2) * 3 = 3846. The far edges x1 and y1 are excluded, and the
            // caller must keep the rectangle inside the image, as nothing here checks it.
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
            sum += (rgb[at] + rgb[at + 1] + rgb[at + 2]) / 3.0;
            ++count;
        }
    // An empty rectangle gives 0 rather than a division by zero.
    return count ? sum / count : 0.0;
}

std::string demoBinary()
{
    return VURKEL_DEMO_BIN;
}

fs::path sourceDir()
{
    return VURKEL_SOURCE_DIR;
}

fs::path outputDir(const std::string& name)
{
    const fs::path dir = fs::path(VURKEL_BINARY_DIR) / "test-output" / name;
    // An existing folder is kept with its contents, so files from earlier runs stay until
    // overwritten.
    fs::create_directories(dir);
    return dir;
}
}
