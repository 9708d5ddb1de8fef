// The timeline's steps: each with its own time, a run that stops after a scene has ended, and the
// last scene's end reported once.
#include "Scenes/SceneManager.h"
#include "Scenes/Timeline.h"
#include "Utils/GlibcRandom.h"
#include "main/TimelineClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Plays for a given number of updates and writes down the times it is given.
class CountingScene : public Scene
{
public:
    CountingScene(std::vector<std::string>& journal, std::string name, unsigned int updates)
        : journal(journal), name(std::move(name)), remaining(updates)
    {
    }
    void setSceneRender() override {}
    void draw(Window*) override {}
    bool update(const SceneStep& step) override
    {
        journal.push_back(name + "@" + std::to_string(step.time) +
                          (step.spectrum ? " bin0=" + std::to_string(int(step.spectrum[0])) : ""));
        return --remaining > 0;
    }

private:
    std::vector<std::string>& journal;
    std::string name;
    unsigned int remaining;
};

struct Fixture
{
    explicit Fixture(std::vector<unsigned int> lengths)
    {
        for (unsigned int s = 0; s < lengths.size(); ++s)
            sm.addScene(new CountingScene(journal, std::string(1, static_cast<char>('a' + s)), lengths[s]));
    }
    std::vector<std::string> journal;
    GlibcRandom random{1};
    SceneManager sm{random};
};

// Bin 0 names the music frame asked for; silent from frame `silentFrom` on.
class FrameSpectrum : public StepSpectrumSource
{
public:
    explicit FrameSpectrum(std::uint64_t silentFrom) : silentFrom(silentFrom) {}
    bool read(std::uint64_t frame, float* bins) override
    {
        if (frame >= silentFrom)
            return false;
        bins[0] = static_cast<float>(frame);
        return true;
    }

private:
    std::uint64_t silentFrom;
};
}

TEST(TimelineSteps, EachStepHasItsOwnTimeAndARunStopsAfterASceneEnds)
{
    Fixture f({3, 2});
    TimelineSteps steps(f.sm, nullptr, 1000);

    // Five steps are due at once, but scene a ends in its third: the run stops there, so that
    // scene b is composed once before its first update.
    EXPECT_FALSE(steps.runTo(5));
    EXPECT_EQ(steps.stepsRun(), 3u);
    EXPECT_EQ(f.sm.getCurrentSceneIndex(), 1u);
    EXPECT_EQ(f.journal, (std::vector<std::string>{"a@1015", "a@1030", "a@1045"}));

    // The next run catches up with the steps still due, with their own times, whatever the wait.
    EXPECT_TRUE(steps.runTo(5));
    EXPECT_EQ(steps.stepsRun(), 5u);
    EXPECT_TRUE(steps.finished());
    EXPECT_EQ(f.journal.back(), "b@1075");
}

TEST(TimelineSteps, TheCapLimitsARunAndNothingRunsPastTheEnd)
{
    Fixture f({20});
    TimelineSteps steps(f.sm, nullptr, 1);
    std::vector<unsigned int> scenes;
    EXPECT_FALSE(steps.runTo(100, 8, [&](unsigned int scene) { scenes.push_back(scene); }));
    EXPECT_EQ(steps.stepsRun(), 8u);
    EXPECT_EQ(scenes, std::vector<unsigned int>(8, 0u));
    EXPECT_FALSE(steps.runTo(8)); // nothing due
    EXPECT_EQ(steps.stepsRun(), 8u);
    EXPECT_TRUE(steps.runTo(100));
    EXPECT_EQ(steps.stepsRun(), 20u);
    EXPECT_TRUE(steps.runTo(200));
    EXPECT_EQ(steps.stepsRun(), 20u);
    EXPECT_EQ(f.journal.size(), 20u);
}

// Before a real-time frame every step due runs, however many, as long as they are cheap; steps
// that take long end the catch-up once it has taken its budget (a step already begun finishes),
// and the rest run before the next frame. The time is the test's: each step costs what its row says.
TEST(TimelineSteps, ACatchUpRunsEveryStepDueWithinItsTimeBudget)
{
    const double budget = CATCH_UP_BUDGET_MS;
    const struct
    {
        const char* what;
        double stepMs;
        std::uint64_t due;
        std::uint64_t run;
    } rows[] = {
        {"the 53 steps of a 0.8 s frame", 0.2, 53, 53},
        {"a 100 s stall's steps, cheap enough to fit", 0.03, 6666, 6666},
        {"steps of 30 ms: the budget ends it", 30.0, 1000, static_cast<std::uint64_t>(std::ceil(budget / 30.0))},
        {"a step that takes 10 s: that one alone", 10000.0, 1000, 1},
    };
    for (const auto& row : rows)
    {
        Fixture f({100000});
        TimelineSteps steps(f.sm, nullptr, 1);
        double elapsed = 0.0;
        std::uint64_t heard = 0;
        // A frame's moment needs the step after it too: `due` steps for the step before the last.
        const double moment = (row.due - 1) * 15.0;
        EXPECT_FALSE(catchUp(
            steps, moment, [&] { return elapsed; },
            [&](unsigned int) {
                elapsed += row.stepMs;
                ++heard;
            }));
        EXPECT_EQ(steps.stepsRun(), row.run) << row.what;
        EXPECT_EQ(heard, row.run) << row.what;
        // The next frame goes on from there, with a budget of its own.
        elapsed = 0.0;
        catchUp(steps, moment, [&] { return elapsed; }, [&](unsigned int) { elapsed += row.stepMs; });
        EXPECT_EQ(steps.stepsRun(), std::min(row.due, 2 * row.run)) << row.what;
    }
}

TEST(TimelineSteps, EachStepHandsOnTheSpectrumOfItsOwnMomentOrNoneWhenNothingIsHeard)
{
    Fixture f({4});
    FrameSpectrum music(TimelineSteps::musicFrameOf(3));
    TimelineSteps steps(f.sm, &music, 1000);
    steps.runTo(4);
    EXPECT_EQ(f.journal, (std::vector<std::string>{"a@1015 bin0=661", "a@1030 bin0=1323", "a@1045", "a@1060"}));
}

// The capture plans its frames from a timeline's plan, without running the scenes: where the plan
// says a run stops must be where the steps themselves stop, from anywhere and however far behind.
TEST(TimelineSteps, APlanStopsARunWhereTheStepsStopIt)
{
    const std::vector<unsigned int> lengths{3, 1, 4};
    TimelinePlan plan;
    plan.sceneStarts = {0, 3, 4};
    plan.stepCount = 8;
    for (std::uint64_t done = 0; done < plan.stepCount; ++done)
        for (std::uint64_t target = 0; target <= plan.stepCount + 2; ++target)
        {
            Fixture f(lengths);
            TimelineSteps steps(f.sm, nullptr, 1);
            while (steps.stepsRun() < done)
                steps.runTo(done);
            steps.runTo(target);
            EXPECT_EQ(steps.stepsRun(), plan.runStop(done, target)) << "from " << done << " towards " << target;
        }
}

TEST(TimelineSteps, TheStepsMomentsInTheMusic)
{
    EXPECT_EQ(TimelineSteps::musicFrameOf(0), 0u);
    EXPECT_EQ(TimelineSteps::musicFrameOf(1), 661u); // 661.5
    EXPECT_EQ(TimelineSteps::musicFrameOf(2), 1323u);
    EXPECT_EQ(TimelineSteps::musicFrameOf(6881), 6881u * 1323 / 2);
}

// The real-time catch-up waits at a cut as the frames do: after the step that ended a scene (run
// as the step after a frame's moment), no step runs until a frame has shown the state it left.
TEST(TimelineSteps, ACatchUpWaitsAtACutUntilAFrameHasShownIt)
{
    Fixture f({2, 3});
    TimelineSteps steps(f.sm, nullptr, 1);
    const auto noTime = [] { return 0.0; };
    const auto none = [](unsigned int) {};
    catchUp(steps, 15.0, noTime, none); // the frame of step 1 needs step 2, which ends "a"
    EXPECT_EQ(steps.stepsRun(), 2u);
    EXPECT_FALSE(steps.show(15.0));
    EXPECT_EQ(steps.shownStep(), 1u);
    catchUp(steps, 100.0, noTime, none);
    EXPECT_EQ(steps.stepsRun(), 2u) << "the state after step 2 not shown yet";
    EXPECT_FALSE(steps.show(100.0));
    EXPECT_EQ(steps.shownStep(), 2u);
    EXPECT_EQ(steps.shownMoment(), 30.0);
    catchUp(steps, 100.0, noTime, none);
    EXPECT_EQ(steps.stepsRun(), 5u);
}
