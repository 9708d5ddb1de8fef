// Plays the scenes in order and owns the one grid they all shape. The grid is drawn through the
// current scene's view before the scene's own objects. Every step hands the current scene the
// grid and the demo's random sequence along with the step's time and spectrum (Scene.h).
//
// Frames draw between the last two steps (showAt). Nothing is blended across a cut: when the last
// step ended its scene, or was the first of its scene, the frames before its moment show the state
// before it, unblended (the scene that ended, or the next one as constructed).
#ifndef VURKEL_SCENES_SCENEMANAGER_H
#define VURKEL_SCENES_SCENEMANAGER_H

#include "3D/HeightFieldLines.h"
#include "Objects/Grid.h"
#include "Scenes/Scene.h"

#include <memory>
#include <vector>

class SceneManager
{
public:
    static const unsigned int GRID_LINE_WIDTH = 4;

    // An empty timeline and a 100 x 100 grid of step 1.5, whose peak groups are the first draws
    // from `random`; the steps draw from it after that. `random` outlives the manager.
    explicit SceneManager(GlibcRandom& random);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Appends to the timeline; the manager owns the scene from now on.
    void addScene(Scene* pScene);
    // The same, handed over from an owning pointer.
    template <typename SomeScene>
    void addScene(std::unique_ptr<SomeScene> scene)
    {
        addScene(static_cast<Scene*>(scene.release()));
    }
    // One step of the current scene at engine time `time` with the step's spectrum (null: no
    // music); true once the last scene has finished.
    bool update(unsigned int time, const float* spectrum);
    // What the frames draw until the next step or call: `fraction` of the way from the state before
    // the last step to the state it left (1: that state, with the scene current now), but at a cut
    // the state before it. Blends the grid once here for the frame's two draws.
    void showAt(float fraction);
    // The current scene's view, the grid (line width 4), then the scene's own objects.
    void draw(Window* pWindow);
    // The two halves of draw(), for a caller that hands the grid to the renderer before the
    // objects are prepared: the view and the grid, then the objects in that view.
    void drawGrid();
    void drawObjects(Window* pWindow);
    // The scene the frames show: the current one, but in the frames before the moment of a step
    // that ended a scene, that scene.
    Scene* getCurrentScene();
    unsigned int getShownSceneIndex() const { return shownScene; }
    // Whether the last step ended its scene.
    bool lastStepEndedScene() const { return lastStepEnded; }

    Grid& getGrid() { return grid; }
    GlibcRandom& getRandom() { return random; }
    unsigned int getCurrentSceneIndex() const { return currentScene; }
    unsigned int getSceneCount() const { return static_cast<unsigned int>(scenes.size()); }

private:
    GlibcRandom& random;
    std::vector<std::unique_ptr<Scene>> scenes;
    unsigned int currentScene;
    unsigned int shownScene = 0;
    unsigned int lastStepScene = 0;   // the scene the last step updated
    unsigned int stepBeforeScene = 0; // the one the step before it updated (0 for the first)
    bool lastStepEnded = false;       // whether the last step ended its scene
    Grid grid;
    HeightFieldLines gridLines; // the grid's draw path
};

#endif
