#include "Objects/Grid.h"
#include "Scenes/SceneManager.h"
#include "Utils/GlibcRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// What the fake scenes saw, in order: "update <name> <time>", "delete <name>".
std::vector<std::string> journal;

// A scene that plays for a given number of updates and writes down what it is given.
class ScriptedScene : public Scene
{
public:
    // updatesToFinish must be at least 1: the counter is unsigned and is decremented before it is
    // tested, so 0 would wrap round to a huge count.
    ScriptedScene(std::string name, unsigned int updatesToFinish) : name(std::move(name)), remaining(updatesToFinish) {}
    ~ScriptedScene() override { journal.push_back("delete " + name); }

    void setSceneRender() override {}
    void draw(Window*) override {}
    bool update(const SceneStep& step) override
    {
        journal.push_back("update " + name + " " + std::to_string(step.time));
        grids.push_back(&step.grid);
        randoms.push_back(&step.random);
        lastSpectrum = step.spectrum;
        return --remaining > 0;
    }

    std::string name;
    unsigned int remaining;
    std::vector<Grid*> grids;
    std::vector<GlibcRandom*> randoms;
    const float* lastSpectrum = nullptr;
};

class SceneManagerTest : public ::testing::Test
{
protected:
    // The journal outlives each test, and the previous fixture's manager adds its deletions to it
    // while being destroyed.
    void SetUp() override { journal.clear(); }

    // The manager takes ownership, so the returned pointer is for looking only and is valid as
    // long as the manager lives.
    ScriptedScene* add(const std::string& name, unsigned int updatesToFinish)
    {
        ScriptedScene* scene = new ScriptedScene(name, updatesToFinish);
        manager.addScene(scene);
        return scene;
    }

    GlibcRandom random{1};
    float spectrum[SceneStep::SPECTRUM_SIZE] = {};
    SceneManager manager{random};
};
}

TEST_F(SceneManagerTest, BuildsTheSharedHundredByHundredGridOfStepOneAndAHalf)
{
    EXPECT_EQ(manager.getGrid().getNumberPointsX(), 100u);
    EXPECT_EQ(manager.getGrid().getNumberPointsY(), 100u);
    // The last point is row 99, column 99, at index 99 x 100 + 99 = 9999, and 99 x 1.5 = 148.5.
    EXPECT_FLOAT_EQ(manager.getGrid().getPoints()[9999].position.x, 148.5f);
    EXPECT_FLOAT_EQ(manager.getGrid().getPoints()[9999].position.z, 148.5f);
    EXPECT_EQ(manager.getCurrentSceneIndex(), 0u);
}

TEST_F(SceneManagerTest, ASingleSceneEndsTheTimelineInTheUpdateItFinishes)
{
    add("only", 2);
    EXPECT_FALSE(manager.update(100, spectrum));
    EXPECT_TRUE(manager.update(115, spectrum));
    EXPECT_EQ(journal, (std::vector<std::string>{"update only 100", "update only 115"}));
}

TEST_F(SceneManagerTest, AFinishedSceneHandsOverBeforeTheNextOneIsUpdated)
{
    ScriptedScene* first = add("first", 1);
    ScriptedScene* second = add("second", 2);
    ScriptedScene* third = add("third", 1);
    EXPECT_EQ(manager.getCurrentScene(), first);

    struct Frame
    {
        unsigned int time;
        bool over;
        Scene* currentAfter;
    };
    const Frame frames[] = {{10, false, second}, {20, false, second}, {30, false, third}, {40, true, nullptr}};
    for (const Frame& frame : frames)
    {
        SCOPED_TRACE(frame.time);
        EXPECT_EQ(manager.update(frame.time, spectrum), frame.over);
        if (!frame.over)
            EXPECT_EQ(manager.getCurrentScene(), frame.currentAfter);
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"update first 10", "update second 20", "update second 30",
                                                 "update third 40"}));
    // Past the end, the frames show the last scene as it was before its last step.
    manager.showAt(1.0f);
    EXPECT_EQ(manager.getCurrentScene(), third);
    EXPECT_EQ(third->shownFraction(), 0.0f);
}

TEST_F(SceneManagerTest, EveryStepHandsTheManagersOwnGridItsRandomSequenceAndTheGivenSpectrum)
{
    ScriptedScene* first = add("first", 2);
    ScriptedScene* second = add("second", 2);
    manager.update(1, spectrum);
    manager.update(2, spectrum);
    manager.update(3, nullptr);
    Grid* own = &manager.getGrid();
    EXPECT_EQ(first->grids, (std::vector<Grid*>{own, own}));
    EXPECT_EQ(second->grids, (std::vector<Grid*>{own}));
    EXPECT_EQ(first->randoms, (std::vector<GlibcRandom*>{&random, &random}));
    EXPECT_EQ(second->randoms, (std::vector<GlibcRandom*>{&random}));
    EXPECT_EQ(first->lastSpectrum, spectrum);
    EXPECT_EQ(second->lastSpectrum, nullptr);
}

TEST_F(SceneManagerTest, TheGridsPeakGroupsAreTheFirstDrawsOfTheSequence)
{
    GlibcRandom same(1);
    EXPECT_EQ(manager.getGrid().getSpectrumGroups()[0][0], static_cast<unsigned int>(same.next()) % 10000);
    for (unsigned int k = 1; k < Grid::SPECTRUM_GROUPS * Grid::GROUP_SIZE; ++k)
        same.next();
    EXPECT_EQ(random.next(), same.next());
}

TEST_F(SceneManagerTest, DeletesEverySceneOnceInTimelineOrder)
{
    {
        SceneManager owner(random);
        owner.addScene(new ScriptedScene("a", 1));
        owner.addScene(new ScriptedScene("b", 1));
        owner.addScene(new ScriptedScene("c", 1));
        owner.update(5, nullptr); // a finished scene stays until the end
        EXPECT_EQ(journal, (std::vector<std::string>{"update a 5"}));
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"update a 5", "delete a", "delete b", "delete c"}));
}

TEST(SceneManagerDeathTest, RefusesANullScene)
{
    GlibcRandom random(1);
    SceneManager manager(random);
    EXPECT_DEATH(manager.addScene(nullptr), "pScene");
}
