#include "Scenes/SceneManager.h"

#include <cstdlib>
#include <iostream>

namespace
{
// A null scene is a programming error: stop at once, in every build, rather than crash later far
// from its cause.
void requireScene(const Scene* pScene)
{
    if (!pScene)
    {
        std::cerr << "SceneManager::addScene: assertion 'pScene' failed" << std::endl;
        std::abort();
    }
}
}

SceneManager::SceneManager(GlibcRandom& random) : random(random), currentScene(0), grid(100, 100, 1.5f, random)
{
}

SceneManager::~SceneManager()
{
    // Destroys the scenes in the order they were added, while the grid still exists.
    for (std::unique_ptr<Scene>& scene : scenes)
        scene.reset();
    scenes.clear();
}

void SceneManager::addScene(Scene* pScene)
{
    requireScene(pScene);
    scenes.emplace_back(pScene);
}

bool SceneManager::update(unsigned int time, const float* spectrum)
{
    grid.keepPrevious();
    stepBeforeScene = lastStepScene;
    lastStepScene = currentScene;
    lastStepEnded = !scenes[currentScene]->step(SceneStep{time, spectrum, grid, random});
    if (lastStepEnded)
        ++currentScene;
    showAt(1.0f);
    return currentScene >= scenes.size();
}

void SceneManager::showAt(float fraction)
{
    const bool latest = fraction >= 1.0f;
    if (latest && currentScene >= scenes.size())
        fraction = 0.0f; // past the end, the last scene as it was before its last step
    else if (!latest && (lastStepEnded || stepBeforeScene != lastStepScene))
        fraction = 0.0f;
    shownScene = fraction >= 1.0f ? currentScene : lastStepScene;
    scenes[shownScene]->showAt(fraction);
    grid.showAt(fraction);
}

void SceneManager::draw(Window* pWindow)
{
    drawGrid();
    drawObjects(pWindow);
}

void SceneManager::drawGrid()
{
    getCurrentScene()->setSceneRender();
    gridLines.draw(grid.getShownPoints(), grid.getIndices(), GRID_LINE_WIDTH);
}

void SceneManager::drawObjects(Window* pWindow)
{
    getCurrentScene()->draw(pWindow);
}

Scene* SceneManager::getCurrentScene()
{
    return scenes[shownScene].get();
}
