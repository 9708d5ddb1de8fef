/*
 * Checks how SceneManager plays a timeline of scenes, using scripted ones that finish after a
 * chosen number of updates. Each scripted scene writes its updates and its deletion to one journal
 * shared by the tests, so comparing the journal proves both the order and the absence of extra
 * calls. Scenes are added first, then the manager is updated with rising times; its update returns
 * true once the timeline is over, the opposite sense of a scene's own result.
 */
#include "3D/Camera/LinearCamera.h"
#include "Music/Music.h"
#include "Objects/Grid.h"
#include "Scenes/SceneManager.h"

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
    bool update(const Camera& camera, Grid* pGrid, Music* pMusic, unsigned int time) override
    {
        journal.push_back("update " + name + " " + std::to_string(time));
        lastCamera = &camera;
        grids.push_back(pGrid);
        lastMusic = pMusic;
        // True means still playing. With 2 updates to finish, the first call leaves 1 and returns
        // true, the second leaves 0 and returns false.
        return --remaining > 0;
    }

    std::string name;
    unsigned int remaining;
    const Camera* lastCamera = nullptr;
    // One entry per update, so a test can check the grid of every call, while the camera and music
    // keep just the latest.
    std::vector<Grid*> grids;
    Music* lastMusic = nullptr;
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

    LinearCamera camera{Vector3f(), Vector3f(1, 0, 0), Vector3f(), Vector3f(), Vector3f(0, 1, 0), 1000};
    Music music;
    SceneManager manager;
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
    EXPECT_FALSE(manager.update(camera, &music, 100));
    EXPECT_TRUE(manager.update(camera, &music, 115));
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
    // At 10 the first scene finishes and the second becomes current without being updated; its
    // first update comes at 20. The null in the last row is never compared.
    const Frame frames[] = {{10, false, second}, {20, false, second}, {30, false, third}, {40, true, nullptr}};
    for (const Frame& frame : frames)
    {
        SCOPED_TRACE(frame.time);
        EXPECT_EQ(manager.update(camera, &music, frame.time), frame.over);
        // Once the timeline is over there is no current scene to ask for.
        if (!frame.over)
            EXPECT_EQ(manager.getCurrentScene(), frame.currentAfter);
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"update first 10", "update second 20", "update second 30",
                                                 "update third 40"}));
}

TEST_F(SceneManagerTest, EveryScenePlaysOnTheManagersOwnGridWithTheGivenCameraAndMusic)
{
    ScriptedScene* first = add("first", 2);
    ScriptedScene* second = add("second", 1);
    // Times 1 and 2 go to the first scene and 3 to the second, hence two grid entries and one.
    for (unsigned int time = 1; time <= 3; ++time)
        manager.update(camera, &music, time);
    Grid* own = &manager.getGrid();
    EXPECT_EQ(first->grids, (std::vector<Grid*>{own, own}));
    EXPECT_EQ(second->grids, (std::vector<Grid*>{own}));
    EXPECT_EQ(first->lastCamera, &camera);
    EXPECT_EQ(second->lastMusic, &music);
}

TEST_F(SceneManagerTest, DeletesEverySceneOnceInTimelineOrder)
{
    {
        // The inner block destroys this manager before the last check, so the deletions are
        // already in the journal.
        SceneManager owner;
        owner.addScene(new ScriptedScene("a", 1));
        owner.addScene(new ScriptedScene("b", 1));
        owner.addScene(new ScriptedScene("c", 1));
        owner.update(camera, &music, 5); // a finished scene stays until the end
        EXPECT_EQ(journal, (std::vector<std::string>{"update a 5"}));
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"update a 5", "delete a", "delete b", "delete c"}));
}

TEST(SceneManagerDeathTest, RefusesANullScene)
{
    SceneManager manager;
    // The statement runs in a child process, which must die with an error output that matches
    // pScene.
    EXPECT_DEATH(manager.addScene(nullptr), "pScene");
}
