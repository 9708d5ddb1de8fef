// The demo's timeline: the table of its scenes in the order they play, and the fixed steps it
// runs in. Everything that needs a fact about the scenes (the reports, the stills, the score's
// sections, the soundtrack's checks) reads it from TIMELINE_SCENES.
//
// The timeline advances in steps of TIMELINE_STEP_MS of its own clock: step k (k >= 1) updates the
// current scene with the time start + k x TIMELINE_STEP_MS, whatever the machine's speed, so every
// run and every capture sees the same updates at the same moments.
#ifndef VURKEL_SCENES_TIMELINE_H
#define VURKEL_SCENES_TIMELINE_H

#include "Scenes/Scene.h"
#include "Utils/DemoRates.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class SceneManager;

constexpr unsigned int TIMELINE_STEP_MS = DEMO_STEP_MS;
constexpr unsigned int TIMELINE_SCENE_COUNT = 6;

// What the music does at the cut into a scene: the score lays its sections on these cuts.
enum class MusicCue
{
    Opening,   // the piece begins (the first scene)
    DrumsIn,   // the drums come in
    DrumsOut,  // the drums stop
    Drop,      // the drop
    Peak,      // crash and lead
    Finale,    // back down, then the fade-out that ends with the picture
};

struct TimelineScene
{
    const char* name;                                     // short name, for reports, tools, stills
    std::unique_ptr<Scene> (*make)(GlibcRandom& random); // builds the scene (may draw from random)
    double stillSeconds;                                  // a moment well inside it: its still
    MusicCue cue;                                         // the music at the cut into it
};

// The scenes in playing order.
extern const TimelineScene TIMELINE_SCENES[TIMELINE_SCENE_COUNT];
// The index of the scene whose cut carries `cue` (TIMELINE_SCENE_COUNT if none does).
unsigned int timelineSceneOf(MusicCue cue);

// Builds the scenes of the table in playing order and adds them; the scenes that draw from the
// manager's random sequence while they are built do so in this order, after the grid.
void addTimelineScenes(SceneManager& sm);

// Where the steps' spectra come from: the music, read at a moment of its track.
class StepSpectrumSource
{
public:
    virtual ~StepSpectrumSource() = default;
    // SceneStep::SPECTRUM_SIZE bins at music frame `frame` (44.1 kHz) into `bins`; false, with
    // `bins` untouched, when there is no sound to read.
    virtual bool read(std::uint64_t frame, float* bins) = 0;
};

// The step at or before `momentMs` (ms of the timeline): floor(momentMs / TIMELINE_STEP_MS), 0
// before the start.
std::uint64_t stepBefore(double momentMs);

// Runs a scene manager's timeline step by step. Step k reads the spectrum at moment
// k x TIMELINE_STEP_MS of the track and hands it to the current scene with the time
// start + k x TIMELINE_STEP_MS.
//
// A frame for moment t shows the states after steps k = stepBefore(t) and k + 1 blended at the
// fraction t / TIMELINE_STEP_MS - k, so the steps run one ahead of the frames (advanceTo). After
// a step that ended a scene no step runs until a frame has shown the state it left: the next
// scene is shown once as constructed, at that step's moment, before its first update.
class TimelineSteps
{
public:
    static constexpr unsigned int MUSIC_RATE = DEMO_SAMPLE_RATE;
    // No cap: every step up to the target.
    static constexpr unsigned int NO_CAP = ~0u;

    // `pSpectrum` may be null (the steps bring no spectrum then). `startTime` is the engine time
    // of step 0, not 0 ("not started yet" to the cameras).
    TimelineSteps(SceneManager& sm, StepSpectrumSource* pSpectrum, unsigned int startTime);

    // Runs the steps not yet run up to step `target`, at most `cap` of them, and stops after one
    // in which a scene ended, so that the next scene is composed once, as constructed, before its
    // first update. True once the last scene has ended; nothing may run after that. `onStep` (if
    // given) hears of each step with the scene it updated.
    template <typename OnStep>
    bool runTo(std::uint64_t target, unsigned int cap, OnStep onStep)
    {
        return runWhile(target, [cap](unsigned int run) { return run < cap; }, onStep);
    }
    bool runTo(std::uint64_t target, unsigned int cap = NO_CAP)
    {
        return runTo(target, cap, [](unsigned int) {});
    }
    // As runTo, bounded by time instead of a count: before each step but the first, `elapsedMs()`
    // (how long this run has taken so far, in ms) is read, and the run stops once it has reached
    // `budgetMs`. So every step due runs while the steps are cheap, and a step that takes too long
    // holds the caller up by at most the budget and that one step.
    template <typename Elapsed, typename OnStep>
    bool runWithin(std::uint64_t target, double budgetMs, Elapsed elapsedMs, OnStep onStep)
    {
        return runWhile(
            target, [&](unsigned int run) { return run == 0 || elapsedMs() < budgetMs; }, onStep);
    }

    // Runs the steps a frame for `momentMs` needs and has not got (at most `cap`, as runTo): up
    // to the one after the moment, none while holdsAtCut().
    template <typename OnStep>
    void runFor(double momentMs, unsigned int cap, OnStep onStep)
    {
        if (!holdsAtCut())
            runTo(stepBefore(momentMs) + 1, cap, onStep);
    }
    // runFor, then show: true once past the end.
    bool advanceTo(double momentMs)
    {
        runFor(momentMs, NO_CAP, [](unsigned int) {});
        return show(momentMs);
    }
    // After the steps ran: has the scene manager show what a frame for `momentMs` shows (showAt):
    // the moment, blended, when the step after it has run; else the state the steps reached, at
    // its own moment. True, with nothing shown, once that is past the last scene's end.
    bool show(double momentMs);
    // True while the state after a step that ended a scene has not been shown: no step may run.
    bool holdsAtCut() const;
    // The moment the last show() showed, and the step whose state it blends from.
    double shownMoment() const { return moment; }
    std::uint64_t shownStep() const { return shown; }
    // Where shownMoment() lies between its step and the next: 0 on a step, below 1.
    double shownFraction() const;

    std::uint64_t stepsRun() const { return steps; }
    bool finished() const { return over; }
    // Engine time of step k, as the scenes receive it.
    unsigned int timeOf(std::uint64_t k) const { return startTime + static_cast<unsigned int>(k * TIMELINE_STEP_MS); }
    // Music frame (44.1 kHz) of step k's moment.
    static std::uint64_t musicFrameOf(std::uint64_t k) { return k * TIMELINE_STEP_MS * MUSIC_RATE / 1000; }

private:
    // Steps while `more(steps run so far in this run)` says so, and the rules of runTo.
    template <typename More, typename OnStep>
    bool runWhile(std::uint64_t target, More more, OnStep onStep);
    // One step; the index of the scene it updated.
    unsigned int runStep();
    unsigned int currentScene() const;

    SceneManager& sm;
    StepSpectrumSource* pSpectrum;
    std::array<float, SceneStep::SPECTRUM_SIZE> spectrum{}; // the current step's bins
    unsigned int startTime;
    std::uint64_t steps = 0;
    bool over = false;
    std::uint64_t shown = 0;
    double moment = 0.0;
};

template <typename More, typename OnStep>
bool TimelineSteps::runWhile(std::uint64_t target, More more, OnStep onStep)
{
    for (unsigned int run = 0; steps < target && !over && more(run); ++run)
    {
        const unsigned int scene = runStep();
        onStep(scene);
        if (!over && currentScene() != scene)
            break;
    }
    return over;
}

// Where each scene begins and how long the timeline is, in steps.
struct TimelinePlan
{
    std::uint64_t stepCount = 0;            // steps run until the last scene has ended
    std::vector<std::uint64_t> sceneStarts; // steps run before each scene is first composed

    // Seconds of the timeline after `steps` steps.
    static double secondsAt(std::uint64_t steps) { return steps * (TIMELINE_STEP_MS / 1000.0); }
    // The scene current after `steps` steps (the last one past the end).
    unsigned int sceneAt(std::uint64_t steps) const;
    // Steps from scene s's start to the next scene's start (or to the end).
    std::uint64_t sceneSteps(unsigned int scene) const;
    // The steps run once a run from `done` towards `target` stops, as TimelineSteps::runTo stops
    // it: at the next scene's start (after the step in which a scene ended) and at the end.
    std::uint64_t runStop(std::uint64_t done, std::uint64_t target) const;
};

// Runs the timeline once without any drawing or sound (a scene's length follows only its cameras
// and the steps) to find its length and scene boundaries.
TimelinePlan planTimeline(unsigned int seed);

#endif
