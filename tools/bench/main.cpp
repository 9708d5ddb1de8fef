// vurkel-bench: what the frames of each scene cost, on the demo's own update and composition,
// against the floor of a bare clear and swap at the same size. Frames follow a virtual clock (so
// every scene looks as in the demo). Every frame of every scene is measured by default, so a
// scene's heaviest seconds are in its figures, not only a sample of it.
//
// Two ways to run: back to back as fast as the machine goes, one frame per step of the timeline
// (each composition finished with glFinish, so that the renderer's work is inside the
// measurement), or --paced: like the demo on a display that gives no rate and no vsync, frames of
// their own moments at PACED_RATE_HZ, each starting one interval after the one before (or at once
// when late), without glFinish, and the figure is the interval between buffer swaps, which is what
// a viewer gets: a frame that takes longer to compose than the one before shows later within its
// interval.
#include "CaptureOptions.h"
#include "Glow/Composition.h"
#include "KeepDisplay.h"
#include "OfflineDemo.h"
#include "Scenes/Timeline.h"
#include "Tarnis/Engine.h"
#include "Tarnis/StopSignals.h"
#include "Tarnis/Window.h"
#include "Utils/DataFolder.h"
#include "Utils/OptionParser.h"
#include "Utils/Percentile.h"
#include "Utils/StandardStreams.h"
#include "Workers.h"
#include "main/FrameStatistics.h"

#include <GL/glew.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// "1 titles", "2 spectrum", ...: the timeline's own names, numbered as the scenes play.
std::string sceneLabel(std::size_t s)
{
    return s < TIMELINE_SCENE_COUNT ? std::to_string(s + 1) + " " + TIMELINE_SCENES[s].name : "?";
}
constexpr std::uint64_t WARM_UP_FRAMES = 10;
constexpr std::uint64_t FLOOR_FRAMES = 200;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}


// CPU time of the whole process (every thread, the renderer's included), in ms.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The whole second of a scene, counted from its first measured frame at the demo's clock, whose
// frames have the highest median: a scene's 95th percentile comes from there when its cost is
// not even (the world's first seconds, with most of the field in view, are its heaviest).
struct HeaviestSecond
{
    std::size_t second = 0;
    double median = 0.0;
};

HeaviestSecond heaviestSecond(const std::vector<double>& perFrame)
{
    HeaviestSecond heaviest;
    std::vector<double> frames; // of the second being gathered
    std::size_t second = 0;
    const auto close = [&] {
        const double median = nearestRankPercentile(frames, 0.5);
        if (!frames.empty() && median > heaviest.median)
            heaviest = {second, median};
        frames.clear();
    };
    for (std::size_t i = 0; i < perFrame.size(); ++i)
    {
        const std::size_t at = static_cast<std::size_t>(static_cast<double>(i) * TIMELINE_STEP_MS / 1000.0);
        if (at != second)
        {
            close();
            second = at;
        }
        frames.push_back(perFrame[i]);
    }
    close();
    return heaviest;
}

double shareAtMost(const std::vector<double>& values, double limit)
{
    if (values.empty())
        return 0.0;
    const auto within = std::count_if(values.begin(), values.end(), [limit](double v) { return v <= limit; });
    return 100.0 * static_cast<double>(within) / static_cast<double>(values.size());
}

struct SceneCost
{
    std::vector<double> update, compose, total, interval;
    // The main thread's time in each step of the composition, then in glFinish (none when paced
    // without waiting before the swap) and in the swap.
    std::vector<double> intoTexture, ontoWindow, horizontalBlur, glowOntoWindow, finish, swap;
    // The update's share that blends the state the next frame shows (SceneManager::showAt).
    std::vector<double> blend;
    double cpuMs = 0.0; // process CPU time over the measured frames
};

// The rate the demo waits to where the display gives none (Xvfb's screens).
constexpr double PACED_RATE_HZ = DisplayPacing::DEFAULT_RATE_HZ;

struct Options
{
    std::uint64_t frames = 0; // 0: whole scenes
    bool paced = false;
    bool waitBeforeSwap = false; // paced, but the rest of the interval is waited out before the swap

    // The frames: one per step back to back; paced, PACED_RATE_HZ of them a second.
    FrameClock clock() const
    {
        return paced ? FrameClock::perSecond(static_cast<unsigned int>(PACED_RATE_HZ)) : FrameClock();
    }
    // How a paced run's frames are judged, as the demo's report judges them.
    static FramePacing pacing() { return FramePacing::timer(1000.0 / PACED_RATE_HZ); }

    // Whether glFinish ends each composition before the swap. Paced without the wait, as the
    // demo's loop once was, the swap itself waits for the drawing.
    bool finishesBeforeSwap() const { return waitBeforeSwap || !paced; }
};

struct SizeResult
{
    unsigned int width = 0, height = 0;
    std::string renderer;
    std::vector<double> floor;
    std::vector<SceneCost> scenes;
};

// The floor: a bare clear and swap, finished, at the window's size.
std::vector<double> measureFloor(Window& window)
{
    std::vector<double> floor;
    for (std::uint64_t i = 0; i < WARM_UP_FRAMES + FLOOR_FRAMES; ++i)
    {
        const Clock::time_point start = Clock::now();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        window.clear();
        window.refresh();
        glFinish();
        if (i >= WARM_UP_FRAMES)
            floor.push_back(msSince(start));
    }
    return floor;
}

// What one frame took, composition to update, in ms.
struct FrameCost
{
    CompositionSteps steps;
    double compose = 0.0, finish = 0.0, swap = 0.0, update = 0.0, blend = 0.0;
    Clock::time_point start, shown; // when the frame began and when its swap returned
};

// Composes, shows and updates the demo's current frame as the options say, pacing included.
FrameCost runFrame(OfflineDemo& demo, const Options& options)
{
    FrameCost f;
    f.start = Clock::now();
    demo.compose(&f.steps);
    if (options.finishesBeforeSwap())
    {
        const Clock::time_point composed = Clock::now();
        glFinish();
        f.finish = msSince(composed);
    }
    if (options.waitBeforeSwap)
    {
        f.compose = msSince(f.start);
        demo.waitFrame();
    }
    const Clock::time_point swapStart = Clock::now();
    demo.window().refresh();
    if (!options.paced)
        glFinish();
    f.swap = msSince(swapStart);
    if (!options.waitBeforeSwap) // then the swap counts in the composition's time
        f.compose = msSince(f.start);
    f.shown = Clock::now();
    demo.playMusicToNextFrame(nullptr);
    const Clock::time_point updateStart = Clock::now();
    demo.update();
    f.update = msSince(updateStart);
    f.blend = demo.blendMs();
    if (options.paced && !options.waitBeforeSwap)
        demo.waitFrame();
    return f;
}

void record(SceneCost& cost, const FrameCost& f)
{
    cost.compose.push_back(f.compose);
    cost.update.push_back(f.update);
    cost.blend.push_back(f.blend);
    cost.total.push_back(f.compose + f.update);
    cost.intoTexture.push_back(f.steps.sceneIntoTexture);
    cost.ontoWindow.push_back(f.steps.sceneOntoWindow);
    cost.horizontalBlur.push_back(f.steps.horizontalBlur);
    cost.glowOntoWindow.push_back(f.steps.glowOntoWindow);
    cost.finish.push_back(f.finish);
    cost.swap.push_back(f.swap);
}

// Frames [first, first + length) of the demo, after warm-up frames that prime the renderer's
// caches without being counted (they belong to the scene before; the first scene has none).
SceneCost measureScene(OfflineDemo& demo, const Options& options, std::uint64_t first, std::uint64_t length)
{
    while (demo.frame() + WARM_UP_FRAMES < first)
        demo.advance();
    SceneCost cost;
    double cpuStart = 0.0;
    Clock::time_point previous{};
    while (demo.frame() < first + length && !stopSignal())
    {
        const bool timed = demo.frame() >= first;
        if (timed && cost.compose.empty())
            cpuStart = processCpuMs();
        const FrameCost f = runFrame(demo, options);
        // Between buffer swaps, as a viewer sees the frames (and the demo's report counts them).
        if (timed && options.paced && previous != Clock::time_point{})
            cost.interval.push_back(std::chrono::duration<double, std::milli>(f.shown - previous).count());
        previous = f.shown;
        if (timed)
            record(cost, f);
    }
    cost.cpuMs = processCpuMs() - cpuStart;
    return cost;
}

SizeResult measure(unsigned int width, unsigned int height, unsigned int seed, const FramePlan& plan,
                   const Options& options, const std::vector<bool>& chosen)
{
    const FrameClock clock = options.clock();
    // Before the engine too: a signal while the window opens would otherwise become SDL's quit
    // event, which nobody reads here.
    catchStopSignals();
    // As the demo draws a window of that size: the scene fills it, and the swap counts.
    OfflineDemo demo(width, height, seed, clock, FrameShape::IN_A_WINDOW);
    catchStopSignals();
    SizeResult result;
    result.width = width;
    result.height = height;
    result.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    result.floor = measureFloor(demo.window());
    for (std::size_t s = 0; s < plan.sceneStarts.size() && !stopSignal(); ++s)
    {
        if (s < chosen.size() && !chosen[s])
        {
            result.scenes.emplace_back();
            continue;
        }
        // The scene from its first frame: its heaviest part may be anywhere in it.
        const std::uint64_t begin = plan.sceneStarts[s];
        const std::uint64_t end = s + 1 < plan.sceneStarts.size() ? plan.sceneStarts[s + 1] : plan.frameCount;
        const std::uint64_t length = options.frames > 0 ? std::min(options.frames, end - begin) : end - begin;
        result.scenes.push_back(measureScene(demo, options, begin, length));
    }
    return result;
}

// Calls row(s, cost) for each scene that was measured (chosen), in order.
template <typename Row>
void forEachMeasured(const SizeResult& r, Row row)
{
    for (std::size_t s = 0; s < r.scenes.size(); ++s)
        if (!r.scenes[s].compose.empty())
            row(s, r.scenes[s]);
}

// A table in Markdown whose columns line up: the first column to the left, the figures to the
// right, each as wide as its widest cell.
class Table
{
public:
    explicit Table(std::vector<std::string> header) : rows{std::move(header)} {}
    void add(std::vector<std::string> row) { rows.push_back(std::move(row)); }
    void print() const
    {
        std::vector<std::size_t> widths;
        for (const auto& row : rows)
            for (std::size_t k = 0; k < row.size(); ++k)
            {
                widths.resize(std::max(widths.size(), row.size()), 0);
                widths[k] = std::max(widths[k], row[k].size());
            }
        const auto line = [&](const std::vector<std::string>& row) {
            std::string text = "|";
            for (std::size_t k = 0; k < row.size(); ++k)
            {
                const std::string pad(widths[k] - row[k].size(), ' ');
                text += " " + (k == 0 ? row[k] + pad : pad + row[k]) + " |";
            }
            std::printf("%s\n", text.c_str());
        };
        line(rows.front());
        std::string rule = "|";
        for (std::size_t k = 0; k < widths.size(); ++k)
            rule += std::string(widths[k] + (k == 0 ? 2 : 1), '-') + (k == 0 ? "|" : ":|");
        std::printf("%s\n", rule.c_str());
        for (std::size_t r = 1; r < rows.size(); ++r)
            line(rows[r]);
    }

private:
    std::vector<std::vector<std::string>> rows;
};

// A figure with `decimals` decimals, and `unit` after it.
std::string figure(double value, int decimals, const char* unit = "")
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f%s", decimals, value, unit);
    return text;
}

void print(const SizeResult& r, const Options& options)
{
    const double floorMedian = nearestRankPercentile(r.floor, 0.5);
    std::printf("\n%ux%u, %s, %s, times in ms; floor (clear + swap + glFinish): median %.3f, p99 %.3f\n", r.width,
                r.height, options.frames > 0 ? "first frames of each scene" : "whole scenes",
                options.waitBeforeSwap ? "paced at 60 Hz, waiting before the swap"
                : options.paced ? "paced at 60 Hz like the demo" : "back to back", floorMedian,
                nearestRankPercentile(r.floor, 0.99));
    std::vector<std::string> header = {"scene", "frames", "update p99", "compose p50", "compose p95",
                                       "update+compose p50", "p95", "p99", "within 15 ms", "CPU per frame"};
    if (options.paced)
        header.insert(header.end(), {"interval p50", "interval p95", "intervals on time"});
    Table costs(header);
    forEachMeasured(r, [&](std::size_t s, const SceneCost& c) {
        std::vector<std::string> row = {
            sceneLabel(s), std::to_string(c.compose.size()), figure(nearestRankPercentile(c.update, 0.99), 3),
            figure(nearestRankPercentile(c.compose, 0.5), 2), figure(nearestRankPercentile(c.compose, 0.95), 2),
            figure(nearestRankPercentile(c.total, 0.5), 2), figure(nearestRankPercentile(c.total, 0.95), 2),
            figure(nearestRankPercentile(c.total, 0.99), 2), figure(shareAtMost(c.total, Engine::FRAME_MS), 1, " %"),
            figure(c.cpuMs / static_cast<double>(c.compose.size()), 2)};
        if (options.paced)
            row.insert(row.end(), {figure(nearestRankPercentile(c.interval, 0.5), 2),
                                   figure(nearestRankPercentile(c.interval, 0.95), 2),
                                   figure(shareAtMost(c.interval, Options::pacing().onTimeMs()), 1, " %")});
        costs.add(row);
    });
    costs.print();

    // The medians of the steps need not add up to the composition's.
    std::printf("\nWhere the main thread's time goes, median ms per step (a blur's step includes its wait for the drawing it reads)\n");
    Table steps({"scene", "blend (in the update)", "scene into texture", "scene onto window", "horizontal blur",
                 "glow onto window", "glFinish", "swap"});
    forEachMeasured(r, [&](std::size_t s, const SceneCost& c) {
        steps.add({sceneLabel(s), figure(nearestRankPercentile(c.blend, 0.5), 3),
                   figure(nearestRankPercentile(c.intoTexture, 0.5), 2),
                   figure(nearestRankPercentile(c.ontoWindow, 0.5), 2), figure(nearestRankPercentile(c.horizontalBlur, 0.5), 2),
                   figure(nearestRankPercentile(c.glowOntoWindow, 0.5), 2),
                   options.finishesBeforeSwap() ? figure(nearestRankPercentile(c.finish, 0.5), 2) : "-",
                   figure(nearestRankPercentile(c.swap, 0.5), 2)});
    });
    steps.print();

    std::printf("\nEach scene's heaviest second (whole seconds from its first measured frame), median ms\n");
    Table heaviest({"scene", "second", "composition there", "whole scene"});
    forEachMeasured(r, [&](std::size_t s, const SceneCost& c) {
        const HeaviestSecond second = heaviestSecond(c.compose);
        heaviest.add({sceneLabel(s), std::to_string(second.second), figure(second.median, 2),
                      figure(nearestRankPercentile(c.compose, 0.5), 2)});
    });
    heaviest.print();
}

const char* usage()
{
    return "Usage: vurkel-bench [options]\n"
           "Measures what the demo's frames cost, scene by scene, on its own update and\n"
           "composition on a virtual clock (a frame per 15 ms step; paced, 60 a second),\n"
           "beside the floor of a bare clear and swap at the same size. Per scene: the\n"
           "update's 99th percentile, the composition's median and 95th percentile, update\n"
           "+ composition (median, 95th, 99th percentile, share within 15 ms) and the\n"
           "process's CPU time per frame (all threads); then the main thread's median time\n"
           "in each step of the composition, glFinish and the swap; then each scene's\n"
           "heaviest whole second. It finds data/ as the demo does, or takes --root; it\n"
           "needs an X display at least as large as the largest size (e.g. xvfb-run -a -s\n"
           "\"-screen 0 1920x1080x24\" vurkel-bench).\n"
           "\n"
           "  --paced              60 frames a second as the demo waits to without vsync,\n"
           "                       and the intervals between buffer swaps (median, 95th\n"
           "                       percentile, share within 18.7 ms)\n"
           "  --paced-before-swap  the same, each interval waited out before the swap, so\n"
           "                       that a composition that varies in length does not move it\n"
           "  --frames N           only the first N frames of each scene (default: all)\n"
           "  --sizes WxH[,WxH]    window sizes, in turn (default: 640x480,1920x1080)\n"
           "  --scenes N[,N]       only these scenes (1 to 6); the others run through\n"
           "                       without drawing (default: every scene)\n"
           "  --seed N             random seed (default: 42)\n"
           "  --root DIR           folder holding data/ (default: found as above)\n"
           "  --help               this text\n"
           "  --version            the program's name and version\n"
           "\n"
           "Options take their value as --name VALUE or --name=VALUE. The figures go to\n"
           "standard output, the demo's console lines to standard error. Figures only:\n"
           "nothing is asserted.\n"
           "Exit status: 0 done, 1 failure (no display, no data/), 2 bad command line,\n"
           "128 + N stopped by signal N (130 SIGINT, 143 SIGTERM).\n";
}

// What the command line asks for.
struct Arguments
{
    Options options;
    unsigned int seed = DEMO_DEFAULT_SEED;
    std::vector<std::pair<unsigned int, unsigned int>> sizes = {{640, 480}, {1920, 1080}};
    std::string root;
    std::vector<bool> chosen; // empty: every scene
};

// Each reader takes an option's value; false after saying on standard error what is wrong.
bool readNumber(const std::string& name, const std::string& value, Arguments& a)
{
    char* end = nullptr;
    const unsigned long long number = std::strtoull(value.c_str(), &end, 10);
    if (value.empty() || *end || value[0] == '-' || (name == "--frames" && (number == 0 || number > 100000)) ||
        number > 0xffffffffull)
    {
        std::cerr << "vurkel-bench: bad " << name.substr(2) << " '" << value << "'" << std::endl;
        return false;
    }
    if (name == "--frames")
        a.options.frames = number;
    else
        a.seed = static_cast<unsigned int>(number);
    return true;
}

bool readSizes(const std::string& value, Arguments& a)
{
    a.sizes.clear();
    std::stringstream list(value);
    for (std::string size; std::getline(list, size, ',');)
    {
        unsigned int w = 0, h = 0;
        if (!parseSize(size, w, h))
        {
            std::cerr << "vurkel-bench: bad size '" << size << "': expected WIDTHxHEIGHT" << std::endl;
            return false;
        }
        a.sizes.emplace_back(w, h);
    }
    return true;
}

bool readScenes(const std::string& value, Arguments& a)
{
    a.chosen.assign(TIMELINE_SCENE_COUNT, false);
    std::stringstream list(value);
    for (std::string number; std::getline(list, number, ',');)
    {
        char* end = nullptr;
        const unsigned long scene = std::strtoul(number.c_str(), &end, 10);
        if (number.empty() || *end || scene < 1 || scene > a.chosen.size())
        {
            std::cerr << "vurkel-bench: bad scene '" << number << "': expected 1 to " << a.chosen.size() << std::endl;
            return false;
        }
        a.chosen[scene - 1] = true;
    }
    return true;
}

bool readValue(const std::string& name, const std::string& value, Arguments& a)
{
    if (name == "--frames" || name == "--seed")
        return readNumber(name, value, a);
    if (name == "--sizes")
        return readSizes(value, a);
    if (name == "--scenes")
        return readScenes(value, a);
    a.root = value;
    return true;
}

const std::vector<KnownOption> KNOWN_OPTIONS = {
    {"help", false, 'h'}, {"version", false}, {"paced", false}, {"paced-before-swap", false},
    {"frames", true},     {"sizes", true},    {"scenes", true}, {"seed", true},
    {"root", true},
};

// The arguments, or the status to leave with at once: 0 after --help or --version, 2 for a bad
// command line.
std::optional<int> parseArguments(int argc, char** argv, Arguments& a)
{
    std::vector<ParsedOption> parsed;
    std::string error;
    if (!parseOptions(std::vector<std::string>(argv + 1, argv + argc), KNOWN_OPTIONS, parsed, error))
    {
        std::cerr << "vurkel-bench: " << error << std::endl;
        return 2;
    }
    for (const ParsedOption& option : parsed)
    {
        const std::string name = "--" + option.name;
        if (option.name.empty())
        {
            std::cerr << "vurkel-bench: unexpected argument '" << option.value << "' (see --help)" << std::endl;
            return 2;
        }
        if (name == "--help")
        {
            std::cout << usage();
            return 0;
        }
        if (name == "--version")
        {
            std::cout << "vurkel-bench " VURKEL_VERSION << std::endl;
            return 0;
        }
        if (name == "--paced" || name == "--paced-before-swap")
        {
            a.options.paced = true;
            a.options.waitBeforeSwap = a.options.waitBeforeSwap || name == "--paced-before-swap";
        }
        else if (!readValue(name, option.value, a))
            return 2;
    }
    return std::nullopt;
}

// The renderer, the seed and what the renderer may use of the machine.
void printMachine(const std::vector<SizeResult>& results, unsigned int seed)
{
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("\nvurkel-bench: %s, seed %u, LP_NUM_THREADS=%s, %u CPUs usable\n",
                results.empty() ? "?" : results.front().renderer.c_str(), seed, threads ? threads : "(unset)",
                usableCores());
}

// Measures every size in turn and prints the figures; the exit status.
int runBench(const Arguments& a)
{
    if (!a.root.empty())
        std::filesystem::current_path(a.root);
    else if (std::string failure; !enterDataFolder(failure))
        throw std::runtime_error(failure);
    const FramePlan plan = planFrames(a.options.clock(), a.seed);
    const KeepDisplay keepDisplay; // between the sizes' windows
    std::vector<SizeResult> results;
    for (const auto& size : a.sizes)
    {
        results.push_back(measure(size.first, size.second, a.seed, plan, a.options, a.chosen));
        if (stopSignal())
        {
            std::cerr << "vurkel-bench: stopped" << std::endl;
            return 128 + stopSignal();
        }
    }
    printMachine(results, a.seed);
    for (const SizeResult& r : results)
        print(r, a.options);
    return 0;
}
}

int main(int argc, char** argv)
{
    openClosedStandardStreams();
    Arguments arguments;
    if (const std::optional<int> status = parseArguments(argc, argv, arguments))
        return *status;
    // Standard output holds the figures alone: the demo's console lines go to standard error.
    std::cout.rdbuf(std::cerr.rdbuf());
    try
    {
        return runBench(arguments);
    }
    catch (const std::exception& failure)
    {
        std::cerr << "vurkel-bench: " << failure.what() << std::endl;
        return 1;
    }
}
