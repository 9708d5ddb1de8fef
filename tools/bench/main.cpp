// vurkel-bench: what one frame of each scene costs, on the demo's own update and composition,
// against the floor of a bare clear and swap at the same size. Frames follow the demo's 15 ms
// virtual clock (so every scene looks as in the demo) but run back to back as fast as they can.
// Prints per size and scene the median and 99th percentile of the update and of the
// composition (three passes, swap, glFinish so that the GPU's work is counted), the ratio of
// the composition to the floor, and the 95th percentile of update + composition.
#include "CaptureOptions.h"
#include "KeepDisplay.h"
#include "OfflineDemo.h"
#include "Tarnis/StopSignals.h"

#include "Tarnis/Window.h"
#include "Utils/DataFolder.h"

#include <GL/glew.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

const char* const SCENE_NAMES[] = {"1 titles", "2 spectrum", "3 greetings", "4 spectrum+particles",
                                   "5 impulses+particles", "6 world"};
constexpr std::uint64_t WARM_UP_FRAMES = 10;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Nearest-rank percentile.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t rank = static_cast<std::size_t>(std::ceil(p * values.size()));
    return values[std::min(values.size() - 1, rank > 0 ? rank - 1 : 0)];
}

struct SceneCost
{
    std::vector<double> update, compose, total;
};

struct SizeResult
{
    unsigned int width = 0, height = 0;
    std::string renderer;
    std::vector<double> floor;
    std::vector<SceneCost> scenes;
};

SizeResult measure(unsigned int width, unsigned int height, unsigned int seed, const FramePlan& plan,
                   std::uint64_t frames, const std::vector<bool>& chosen)
{
    const FrameClock clock;
    // Before the engine too: a signal while the window opens would otherwise become SDL's quit
    // event, which nobody reads here.
    catchStopSignals();
    OfflineDemo demo(width, height, seed, clock);
    catchStopSignals();
    SizeResult result;
    result.width = width;
    result.height = height;
    result.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));

    Window& window = demo.window();
    for (std::uint64_t i = 0; i < WARM_UP_FRAMES + frames; ++i)
    {
        const Clock::time_point start = Clock::now();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        window.clear();
        window.refresh();
        glFinish();
        if (i >= WARM_UP_FRAMES)
            result.floor.push_back(msSince(start));
    }

    for (std::size_t s = 0; s < plan.sceneStarts.size() && !stopSignal(); ++s)
    {
        if (s < chosen.size() && !chosen[s])
        {
            result.scenes.emplace_back();
            continue;
        }
        const std::uint64_t begin = plan.sceneStarts[s];
        const std::uint64_t end = s + 1 < plan.sceneStarts.size() ? plan.sceneStarts[s + 1] : plan.frameCount;
        // The middle of the scene, where its objects are in full swing.
        const std::uint64_t length = std::min(frames, end - begin - WARM_UP_FRAMES);
        const std::uint64_t first = begin + (end - begin - length) / 2;
        while (demo.frame() + WARM_UP_FRAMES < first)
            demo.advance();
        SceneCost cost;
        while (demo.frame() < first + length && !stopSignal())
        {
            const bool timed = demo.frame() >= first;
            Clock::time_point start = Clock::now();
            demo.show();
            glFinish();
            const double compose = msSince(start);
            demo.playMusicToNextFrame(nullptr);
            start = Clock::now();
            demo.update();
            const double update = msSince(start);
            if (timed)
            {
                cost.compose.push_back(compose);
                cost.update.push_back(update);
                cost.total.push_back(compose + update);
            }
        }
        result.scenes.push_back(cost);
    }
    return result;
}

void print(const SizeResult& r, std::uint64_t frames)
{
    const double floorMedian = percentile(r.floor, 0.5);
    std::printf("\n%ux%u, %llu frames per scene, times in ms; floor (clear + swap + glFinish): median %.3f, p99 %.3f\n",
                r.width, r.height, static_cast<unsigned long long>(frames), floorMedian, percentile(r.floor, 0.99));
    std::printf("| scene                | update p50 | update p99 | compose p50 | compose p99 | floor p50 | compose/floor | update+compose p95 |\n");
    std::printf("|----------------------|-----------:|-----------:|------------:|------------:|----------:|--------------:|-------------------:|\n");
    for (std::size_t s = 0; s < r.scenes.size(); ++s)
    {
        const SceneCost& c = r.scenes[s];
        if (c.compose.empty())
            continue; // not chosen
        const double composeMedian = percentile(c.compose, 0.5);
        std::printf("| %-20s | %10.3f | %10.3f | %11.3f | %11.3f | %9.3f | %13.1f | %18.3f |\n",
                    s < 6 ? SCENE_NAMES[s] : "?", percentile(c.update, 0.5), percentile(c.update, 0.99), composeMedian,
                    percentile(c.compose, 0.99), floorMedian, floorMedian > 0 ? composeMedian / floorMedian : 0.0,
                    percentile(c.total, 0.95));
    }
}

const char* usage()
{
    return "Usage: vurkel-bench [--frames N] [--sizes WxH[,WxH...]] [--scenes N[,N...]] [--seed N] [--root DIR]\n"
           "Per scene, the cost of one frame's update and composition (median, 99th percentile), the\n"
           "floor of a bare clear and swap at the same size, their ratio, and the 95th percentile of\n"
           "update + composition. --scenes measures only the listed scenes (1 to 6); the others are\n"
           "run through without drawing. Defaults: 200 frames from the middle of each scene, every\n"
           "scene, sizes 640x480,1920x1080, seed 42. Needs an X display at least as large as the largest size\n"
           "(e.g. xvfb-run -a -s \"-screen 0 1920x1080x24\"). Asserts nothing: figures only.\n";
}
}

int main(int argc, char** argv)
{
    std::uint64_t frames = 200;
    unsigned int seed = 42;
    std::vector<std::pair<unsigned int, unsigned int>> sizes = {{640, 480}, {1920, 1080}};
    std::string root;
    std::vector<bool> chosen; // empty: every scene
    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h")
        {
            std::cout << usage();
            return 0;
        }
        if (i + 1 >= argc)
        {
            std::cerr << "vurkel-bench: " << name << " needs a value (see --help)" << std::endl;
            return 2;
        }
        const std::string value = argv[++i];
        char* end = nullptr;
        if (name == "--frames" || name == "--seed")
        {
            const unsigned long long number = std::strtoull(value.c_str(), &end, 10);
            if (value.empty() || *end || value[0] == '-' || (name == "--frames" && (number == 0 || number > 100000)) ||
                number > 0xffffffffull)
            {
                std::cerr << "vurkel-bench: bad " << name.substr(2) << " '" << value << "'" << std::endl;
                return 2;
            }
            if (name == "--frames")
                frames = number;
            else
                seed = static_cast<unsigned int>(number);
        }
        else if (name == "--sizes")
        {
            sizes.clear();
            std::stringstream list(value);
            std::string size;
            while (std::getline(list, size, ','))
            {
                unsigned int w = 0, h = 0;
                if (!parseSize(size, w, h))
                {
                    std::cerr << "vurkel-bench: bad size '" << size << "': expected WIDTHxHEIGHT" << std::endl;
                    return 2;
                }
                sizes.emplace_back(w, h);
            }
        }
        else if (name == "--scenes")
        {
            chosen.assign(std::size(SCENE_NAMES), false);
            std::stringstream list(value);
            std::string number;
            while (std::getline(list, number, ','))
            {
                const unsigned long scene = std::strtoul(number.c_str(), &end, 10);
                if (number.empty() || *end || scene < 1 || scene > chosen.size())
                {
                    std::cerr << "vurkel-bench: bad scene '" << number << "': expected 1 to " << chosen.size()
                              << std::endl;
                    return 2;
                }
                chosen[scene - 1] = true;
            }
        }
        else if (name == "--root")
            root = value;
        else
        {
            std::cerr << "vurkel-bench: unknown option '" << name << "' (see --help)" << std::endl;
            return 2;
        }
    }
    try
    {
        if (!root.empty())
            std::filesystem::current_path(root);
        else if (std::string failure; !enterDataFolder(failure))
            throw std::runtime_error(failure);
        const FramePlan plan = planFrames(FrameClock(), seed);
        const KeepDisplay keepDisplay; // between the sizes' windows
        std::vector<SizeResult> results;
        for (const auto& size : sizes)
        {
            results.push_back(measure(size.first, size.second, seed, plan, frames, chosen));
            if (stopSignal())
            {
                std::cerr << "vurkel-bench: stopped" << std::endl;
                return 128 + stopSignal();
            }
        }
        const char* threads = std::getenv("LP_NUM_THREADS");
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        sched_getaffinity(0, sizeof(cpus), &cpus);
        std::printf("\nvurkel-bench: %s, seed %u, LP_NUM_THREADS=%s, %d CPUs usable\n",
                    results.empty() ? "?" : results.front().renderer.c_str(), seed, threads ? threads : "(unset)",
                    CPU_COUNT(&cpus));
        for (const SizeResult& r : results)
            print(r, frames);
        return 0;
    }
    catch (const std::exception& failure)
    {
        std::cerr << "vurkel-bench: " << failure.what() << std::endl;
        return 1;
    }
}
