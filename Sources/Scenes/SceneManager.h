// Plays the scenes in order and owns the one grid they all shape. The grid is drawn through the
// current scene's view before the scene's own objects. Every step hands the current scene the
// grid and the demo's random sequence along with the step's time and spectrum (Scene.h).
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
    // The current scene's view, the grid (line width 4), then the scene's own objects.
    void draw(Window* pWindow);
    // The two halves of draw(), for a caller that hands the grid to the renderer before the
    // objects are prepared: the view and the grid, then the objects in that view.
    void drawGrid();
    void drawObjects(Window* pWindow);
    Scene* getCurrentScene();

    Grid& getGrid() { return grid; }
    GlibcRandom& getRandom() { return random; }
    unsigned int getCurrentSceneIndex() const { return currentScene; }
    unsigned int getSceneCount() const { return static_cast<unsigned int>(scenes.size()); }

private:
    GlibcRandom& random;
    std::vector<std::unique_ptr<Scene>> scenes;
    unsigned int currentScene;
    Grid grid;
    HeightFieldLines gridLines; // the grid's draw path
};

#endif
