// Runs the demo as a user would: a real process started in a fresh temporary folder holding its
// own copy of data/, on a private Xvfb display, with a time limit; its state folder
// (XDG_STATE_HOME) is state/ in that folder. Gives the test stdout, stderr,
// the exit status, screenshots and key presses. Waits on console lines, never on fixed sleeps.
#ifndef VURKEL_TESTS_HARNESS_H
#define VURKEL_TESTS_HARNESS_H

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace harness
{
// Starts an X server (program and arguments; "-displayfd" is added) silenced, in a process group
// of its own. Returns its pid (-1 on failure) and sets `display` (":N") once it accepts
// connections, empty if it never does.
int startXServer(const std::vector<std::string>& command, std::string& display);

// A private X server, killed with this object.
class Xvfb
{
public:
    explicit Xvfb(const std::string& screen = "1280x1024x24");
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool ok() const { return pid > 0 && !display.empty(); }
    const std::string& name() const { return display; } // e.g. ":42"
    int processId() const { return pid; }                // also its process group

private:
    int pid = -1;
    std::string display;
};

// A temporary working folder with a copy of the project's data/, removed with this object.
class WorkDir
{
public:
    WorkDir();
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    const std::filesystem::path& path() const { return root; }
    // Writes (or replaces) a file relative to the folder.
    void write(const std::string& relative, const std::string& contents) const;
    void remove(const std::string& relative) const;

private:
    std::filesystem::path root;
};

struct Options
{
    std::map<std::string, std::string> env; // added to the environment
    std::vector<std::string> unsetEnv;
    bool withDisplay = true;                // false: DISPLAY unset, no Xvfb
    std::string display;                    // an X server of the caller's instead of a private Xvfb
    std::string screen = "1280x1024x24";
    std::chrono::seconds limit{60};         // killed past this
    std::string program;                    // defaults to the demo
    std::vector<std::string> args;          // after the program's name
    std::filesystem::path startIn;          // working folder; defaults to the WorkDir (which
                                            // keeps stdout.txt and stderr.txt either way)
};

class Demo
{
public:
    // Starts the program in `dir` (which must outlive it).
    Demo(const WorkDir& dir, const Options& options = Options());
    ~Demo();
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // Waits until stdout holds `line` as a whole line; false at exit or timeout.
    bool waitForLine(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Waits until the time since "Start !" reaches `since`; false if the program ended first.
    bool waitUntilAfterStart(std::chrono::milliseconds since);
    // Holds Escape down until the program ends (the demo polls key state once per frame).
    void holdEscape();
    void releaseKeys();
    // Sends a signal to the program (the demo's supervisor passes it on to the demo).
    void signal(int signo);
    // Sends a signal to the program's whole process group, as a terminal's job control does:
    // for SIGSTOP, which a supervisor cannot pass on.
    void signalGroup(int signo);
    // Grabs the whole screen to a PNG; true on success.
    bool screenshot(const std::filesystem::path& png);
    // Asks the X server for the window's geometry ("WxH") and title.
    std::optional<std::string> windowSize(const std::string& title);
    // The private X server's screen size ("WxH") as it reports it now.
    std::optional<std::string> screenSize();
    // Waits for the end: the exit status (0-255), 128 + signal when killed, -1 on timeout (killed).
    int wait(std::chrono::milliseconds timeout);
    int wait() { return wait(std::chrono::duration_cast<std::chrono::milliseconds>(limit)); }
    bool running();
    // Once the program has ended: the signal that killed it, 0 if it exited by itself.
    int killedBy() const { return killingSignal; }
    // The program's process group (its own pid) and the private X server's (-1 without one).
    int processId() const { return pid; }
    int xvfbProcessId() const { return xvfb ? xvfb->processId() : -1; }

    std::string out() const;
    std::vector<std::string> outLines() const;
    std::string err() const;
    const std::string& display() const;
    std::chrono::steady_clock::time_point startSeen() const { return startTime; }

private:
    int runX(const std::string& command);

    const WorkDir& dir;
    std::optional<Xvfb> xvfb;
    std::string displayName;
    std::chrono::seconds limit;
    std::chrono::steady_clock::time_point launched;
    std::chrono::steady_clock::time_point startTime;
    bool startKnown = false;
    int pid = -1;
    int status = -1;
    int killingSignal = 0;
    bool finished = false;
};

// True when no process of the group is left; a zombie still counts until it is reaped.
bool processGroupGone(int processGroup);

// Reads a PNG through ImageMagick into RGB bytes (width, height set); empty on failure.
std::vector<unsigned char> readPngRgb(const std::filesystem::path& png, int& width, int& height);
// Mean brightness (0-255) of the RGB pixels inside the rectangle.
double meanBrightness(const std::vector<unsigned char>& rgb, int width, int x0, int y0, int x1, int y1);

// Where the built demo and the source data are.
std::string demoBinary();
std::filesystem::path sourceDir();
// Folder for screenshots kept after the run (build/test-output/<name>).
std::filesystem::path outputDir(const std::string& name);
}

#endif
