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
    if (!scenes[currentScene]->update(SceneStep{time, spectrum, grid, random}))
    {
        ++currentScene;
        if (currentScene >= scenes.size())
            return true;
    }
    return false;
}

void SceneManager::draw(Window* pWindow)
{
    drawGrid();
    drawObjects(pWindow);
}

void SceneManager::drawGrid()
{
    getCurrentScene()->setSceneRender();
    gridLines.draw(grid.getPoints(), grid.getIndices(), GRID_LINE_WIDTH);
}

void SceneManager::drawObjects(Window* pWindow)
{
    getCurrentScene()->draw(pWindow);
}

Scene* SceneManager::getCurrentScene()
{
    return scenes[currentScene].get();
}
