#include "Scenes/GreetingsScene.h"

#include "Objects/Grid.h"

namespace
{
const Colour4 GREETING_COLOUR(0.9f, 0.9f, 0.9f, 0.7f);
const unsigned int SHOT_MS = 19530;
// A seventh of the shot: greeting k + 1 comes up once camTime has passed k times this.
const unsigned int GREETING_INTERVAL_MS = 2790;

const std::array<FontText, GreetingsScene::GREETING_COUNT> GREETINGS = {{
    {Vector3f(45, 1, 50), "Bruxo gang", 1.0f, FONT_DRAW_TEXT},
    {Vector3f(43, 1, 47), "Tovark", 1.0f, FONT_DRAW_TEXT},
    {Vector3f(72, 1, 52), "SkyHarvester", 1.5f, FONT_DRAW_TEXT_TOWARDS_Z},
    {Vector3f(66, 1, 59), "Lumenfall", 1.7f, FONT_DRAW_TEXT_TOWARDS_Z},
    {Vector3f(64, 1, 33), "KaaaK", 1.7f, FONT_DRAW_TEXT_TOWARDS_Z},
    {Vector3f(58, 1, 33), "Q tex", 1.7f, FONT_DRAW_TEXT_TOWARDS_Z},
    {Vector3f(54, 1, 76), "Plinth TWO", 1.8f, FONT_DRAW_TEXT},
}};
}

GreetingsScene::GreetingsScene() : f(GREETING_COLOUR)
{
    // Looking a hundredth off the point straight below: a look-at along the up vector is undefined.
    addCamera(Vector3f(50, 50, 50), Vector3f(50, 80, 50), Vector3f(50.01f, 0, 50.01f), Vector3f(50.01f, 0, 50.01f),
              SHOT_MS);
}

const FontText& GreetingsScene::getRow(unsigned int row)
{
    return GREETINGS[row];
}

void GreetingsScene::draw(Window*)
{
    for (unsigned int row = 0; row < getRowCount(); ++row)
        f.draw(getRow(row));
}

bool GreetingsScene::update(const SceneStep& step)
{
    if (startTime == 0)
    {
        startTime = step.time;
        return true;
    }
    if (!runCameras(step.time, false))
    {
        step.grid.clearColour();
        return finish();
    }
    const unsigned int camTime = step.time - startTime;
    fadeIn(camTime);
    // The previous scene leaves its spectrum relief behind: flatten it at once and keep it flat.
    step.grid.clearElevation();
    advanceGreetings(camTime);
    step.grid.updateImpulsion();
    return true;
}

void GreetingsScene::keepPrevious()
{
    ShotScene::keepPrevious();
    previousStep = step;
}

void GreetingsScene::advanceGreetings(unsigned int camTime)
{
    for (unsigned int k = 0; k < GREETING_COUNT; ++k)
    {
        if (step != k || camTime <= k * GREETING_INTERVAL_MS)
            continue;
        if (!latches[k])
            latches[k] = true;
        else
            step = k + 1;
    }
}
