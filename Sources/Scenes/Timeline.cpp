#include "Scenes/Timeline.h"

#include "Scenes/SceneManager.h"
#include "Scenes/WorldScene.h"
#include "Scenes/TitlesScene.h"
#include "Scenes/SpectrumScene.h"
#include "Scenes/GreetingsScene.h"
#include "Scenes/ImpulsesScene.h"
#include "Scenes/ParticlesScene.h"

#include "Utils/GlibcRandom.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace
{
// Engine time the plan's steps count from; any value but 0 ("not started" to the cameras) gives the
// same plan, since the scenes only measure time from their first update.
const unsigned int PLAN_START_TIME = 1000;
}

namespace
{
template <typename SomeScene>
std::unique_ptr<Scene> make(GlibcRandom&)
{
    return std::make_unique<SomeScene>();
}

template <typename SomeScene>
std::unique_ptr<Scene> makeDrawing(GlibcRandom& random)
{
    return std::make_unique<SomeScene>(random);
}
}

const TimelineScene TIMELINE_SCENES[TIMELINE_SCENE_COUNT] = {
    {"titles", &make<TitlesScene>, 4.0, MusicCue::Opening},
    {"spectrum", &make<SpectrumScene>, 20.0, MusicCue::DrumsIn},
    {"greetings", &make<GreetingsScene>, 42.0, MusicCue::DrumsOut},
    {"particles", &make<ParticlesScene>, 58.0, MusicCue::Drop},
    {"impulses", &make<ImpulsesScene>, 70.0, MusicCue::Peak},
    {"world", &makeDrawing<WorldScene>, 88.0, MusicCue::Finale},
};

unsigned int timelineSceneOf(MusicCue cue)
{
    unsigned int scene = 0;
    while (scene < TIMELINE_SCENE_COUNT && TIMELINE_SCENES[scene].cue != cue)
        ++scene;
    return scene;
}

void addTimelineScenes(SceneManager& sm)
{
    for (const TimelineScene& scene : TIMELINE_SCENES)
        sm.addScene(scene.make(sm.getRandom()));
}

TimelineSteps::TimelineSteps(SceneManager& sm, StepSpectrumSource* pSpectrum, unsigned int startTime)
    : sm(sm), pSpectrum(pSpectrum), startTime(startTime)
{
}

unsigned int TimelineSteps::currentScene() const
{
    return sm.getCurrentSceneIndex();
}

unsigned int TimelineSteps::runStep()
{
    const std::uint64_t k = steps + 1;
    const bool heard = pSpectrum && pSpectrum->read(musicFrameOf(k), spectrum.data());
    const unsigned int scene = currentScene();
    over = sm.update(timeOf(k), heard ? spectrum.data() : nullptr);
    steps = k;
    return scene;
}

std::uint64_t stepBefore(double momentMs)
{
    return momentMs > 0.0 ? static_cast<std::uint64_t>(momentMs / TIMELINE_STEP_MS) : 0;
}

bool TimelineSteps::holdsAtCut() const
{
    return sm.lastStepEndedScene() && shown < steps;
}

bool TimelineSteps::show(double momentMs)
{
    const std::uint64_t before = stepBefore(momentMs);
    double fraction = 1.0;
    if (steps == before + 1)
    {
        shown = before;
        moment = momentMs;
        fraction = momentMs / TIMELINE_STEP_MS - static_cast<double>(before);
    }
    else
    {
        // Short of the moment (a cut, the catch-up's budget): the state the steps reached, at its
        // own moment.
        shown = steps;
        moment = static_cast<double>(steps) * TIMELINE_STEP_MS;
    }
    if (over && shown == steps)
        return true;
    sm.showAt(static_cast<float>(fraction));
    return false;
}

double TimelineSteps::shownFraction() const
{
    const double inSteps = moment / TIMELINE_STEP_MS;
    return inSteps - std::floor(inSteps);
}

unsigned int TimelinePlan::sceneAt(std::uint64_t steps) const
{
    // Once the timeline is over this gives the number of scenes, one past the last valid index.
    if (steps >= stepCount)
        return static_cast<unsigned int>(sceneStarts.size());
    // Finds the first start beyond steps; the scene before it is current. With starts 0, 100 and
    // 250, step 100 finds index 2 and gives scene 1. The leading 0 keeps the subtraction from
    // going below zero.
    const auto after = std::upper_bound(sceneStarts.begin(), sceneStarts.end(), steps);
    return static_cast<unsigned int>(after - sceneStarts.begin()) - 1;
}

std::uint64_t TimelinePlan::sceneSteps(unsigned int scene) const
{
    const std::uint64_t end = scene + 1 < sceneStarts.size() ? sceneStarts[scene + 1] : stepCount;
    return end - sceneStarts[scene];
}

std::uint64_t TimelinePlan::runStop(std::uint64_t done, std::uint64_t target) const
{
    // A target behind done leaves the run where it is instead of moving it back.
    std::uint64_t stop = std::min(std::max(done, target), stepCount);
    // The search is strict, so a run that begins on a scene's start heads for the next one: with
    // starts 0, 100 and 250, going from 100 towards 300 stops at 250.
    const auto nextStart = std::upper_bound(sceneStarts.begin(), sceneStarts.end(), done);
    if (nextStart != sceneStarts.end())
        stop = std::min(stop, *nextStart);
    return stop;
}

TimelinePlan planTimeline(unsigned int seed)
{
    GlibcRandom random(seed);
    TimelinePlan plan;
    {
        SceneManager scenes(random);
        addTimelineScenes(scenes);
        TimelineSteps timeline(scenes, nullptr, PLAN_START_TIME);
        plan.sceneStarts.push_back(0);
        while (!timeline.runTo(timeline.stepsRun() + 1))
            if (scenes.getCurrentSceneIndex() != plan.sceneStarts.size() - 1)
                plan.sceneStarts.push_back(timeline.stepsRun());
        plan.stepCount = timeline.stepsRun();
    }
    return plan;
}
