// The demo itself, apart from the clock that drives it: the engine and everything the entry
// builds after it (music, keyboard, the six scenes, the glow), with two
// operations: run the timeline's steps up to a moment, and compose the picture it has reached.
// The real-time entry drives it with the music's or the engine's clock; the capture and bench
// tools with a virtual clock, so all three show the same frames for the same moments.
//
// Start-up is split into the entry's steps, called in this order, each writing its own lines:
//   DemoCore (engine) -> hasRequiredExtensions -> loadMusic -> buildTimeline -> buildGlow -> start.
// The members are destroyed in reverse order of creation, which is the entry's shutdown order.
//
// The timeline runs in steps of TIMELINE_STEP_MS: step k hands the current scene the time
// start + k x TIMELINE_STEP_MS and the music's spectrum at that moment of the track. A frame for
// a moment blends the two steps around it, so an advance runs the steps one ahead of the moment
// (the music is decoded whole: its spectrum at any step's moment is there), and a scene's first
// frame shows it once as constructed (TimelineSteps).
#ifndef VURKEL_MAIN_DEMOCORE_H
#define VURKEL_MAIN_DEMOCORE_H

#include "main/DemoSettings.h"
#include "main/FrameStatistics.h"
#include "main/TimelineClock.h"

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Engine;
class GlibcRandom;
class GlowResources;
struct CompositionSteps;
class InputManager;
class Music;
class SceneManager;
class StepSpectrumSource;
class TimelineSteps;
class Window;

// The 4:3 picture as large as a window of `width` x `height` holds it: its full height on a
// wider window, its full width on a narrower one.
void fitDesignShape(unsigned int width, unsigned int height, unsigned int& pictureWidth, unsigned int& pictureHeight);

class DemoCore
{
public:
    // No cap, for virtual clocks.
    static constexpr unsigned int ALL_DUE_STEPS = ~0u;

    // Starts the engine ("Tarnis initiliased"); throws its exceptions.
    explicit DemoCore(const DemoSetup& setup);
    ~DemoCore();
    DemoCore(const DemoCore&) = delete;
    DemoCore& operator=(const DemoCore&) = delete;

    // The two extensions the glow needs; the engine names a missing one.
    bool hasRequiredExtensions();
    // Once the extensions are there, before buildGlow: the picture is `width` x `height`, drawn off
    // screen (GLWindow::drawOffScreen), whatever the window's size.
    void drawOffScreen(unsigned int width, unsigned int height);
    // "Music created", a device (or an offline channel), then the file. False when there is no
    // sound to play; the reason is already on stderr.
    bool loadMusic(const std::string& file);
    // The keyboard, a pending GL error reported, then "Scene creation", the six scenes (their
    // random placements drawn from the seed), "Geometry generation".
    void buildTimeline();
    // The glow's programs, textures and framebuffer; throws ShaderException.
    void buildGlow(const std::string& shaderFolder = DEMO_SHADER_FOLDER);
    // Everything after the engine, as the entries build it: the extensions checked (else "The
    // demo needs better hardware. Sorry about it"), the music (the demo goes on without it), the
    // timeline and the glow (a shader failure's message on stdout). Nothing when the demo may
    // start, else the status the entry returns.
    std::optional<int> buildForStart(const std::string& musicFile, const std::string& shaderFolder);
    // Plays the music; the timeline's clock starts now.
    void start();

    // The current picture into the window's back buffer (not shown); with `steps`, how long each
    // of its steps took.
    void compose(CompositionSteps* steps = nullptr);
    // The real-time frame in two halves, with the wait for the frame's moment between them:
    // compose and let the GL finish drawing, so that the swap after the wait shows the picture
    // at once and frames follow each other at the pacing's interval, however long each took.
    void prepare();
    // Swaps the buffers; the frame counts in the statistics.
    void present();

    // Runs the steps a frame for `momentMs` (ms of the timeline) needs, not yet run (at most `cap`
    // of them; a run also stops after a scene has ended), and has the next compose show that
    // moment. True once the moment is past the last scene's end: nothing may be composed or
    // stepped after that.
    bool advanceTo(double momentMs, unsigned int cap = ALL_DUE_STEPS);
    // advanceTo the moment of step `target`.
    bool runStepsTo(std::uint64_t target, unsigned int cap = ALL_DUE_STEPS);
    // Real time: advanceTo the timeline clock's moment now (music heard, or the engine clock),
    // the steps run within CATCH_UP_BUDGET_MS (catchUp). True once the last scene has ended.
    bool advanceInRealTime();
    // The same with the music heard as the caller's own clock of the sound measures it (a
    // browser's audio clock), in ms since the start; null when no clock of the sound keeps time.
    bool advanceInRealTime(const double* heardMs);
    // The entry's shutdown after "End !": programs released, the music stopped.
    void shutdown();

    // The last advance's moment is past the end.
    bool finished() const { return over; }
    std::uint64_t stepsRun() const;
    // The timeline's moment (ms since its start) the last advance brought the steps to: the moment
    // the next compose is for.
    double frameMoment() const;
    // Where that moment lies between the step before it and the step after it: 0 on a step, up to
    // (but not) 1 just before the next.
    double frameFraction() const;
    // The scene the next compose shows.
    unsigned int sceneIndex() const;
    // How long the last advance took to blend the state the frame shows, in ms.
    double blendMs() const { return lastBlendMs; }
    const FrameStatistics& statistics() const { return stats; }
    // What the frames are paced to, for the report's verdict: the engine's wait unless set.
    void setFramePacing(const FramePacing& pacing) { stats.setPacing(pacing); }
    // The statistics as the table of the `stats 1` report, one row per scene of the timeline.
    void printStatistics(std::ostream& out) const;
    const TimelineClock& clock() const { return *timelineClock; }

    Engine& engine() { return *pEngine; }
    Window& window();
    Music& music() { return *pMusic; }
    InputManager& input() { return *pInput; }
    SceneManager& scenes() { return *pScenes; }

private:
    FrameStatistics stats;
    std::unique_ptr<TimelineClock> timelineClock;
    std::chrono::steady_clock::time_point lastSwap; // or the start, before the first frame
    double lastBlendMs = 0.0;
    bool over = false; // finished()

    // In the entry's order of creation.
    std::unique_ptr<Engine> pEngine;
    std::unique_ptr<Music> pMusic;
    bool offlineMusic;
    unsigned int seed;
    std::unique_ptr<InputManager> pInput;
    std::unique_ptr<GlibcRandom> pRandom;
    std::unique_ptr<StepSpectrumSource> pSpectrum;
    std::unique_ptr<SceneManager> pScenes;
    std::unique_ptr<GlowResources> pGlow;
    std::unique_ptr<TimelineSteps> pSteps;
    bool barsAround;

    // After the steps ran: what the next compose shows for `momentMs`, timed; advanceTo's result.
    bool show(double momentMs);
};

#endif
