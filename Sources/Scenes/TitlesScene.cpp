#include "Scenes/TitlesScene.h"

#include <array>

namespace
{
const Colour4 TITLE_COLOUR(0.7f, 0.0f, 0.0f, 0.7f);
const unsigned int SHOT_MS = 2820;
// The fade rises over the first 500 ms of a cycle, holds until 570, then falls to the cut.
const unsigned int FADE_OUT_AFTER = 570;
const float FADE_OUT_LENGTH = 2250.0f;

const std::array<FontText, TitlesScene::TITLE_COUNT> TITLES = {{
    {Vector3f(36, 1, 36), "Trevolk", 0.3f, FONT_DRAW_TEXT},
    {Vector3f(42, 1, 36), "Presents", 0.3f, FONT_DRAW_TEXT},
    {Vector3f(42, 1, 42), "A new demo", 0.3f, FONT_DRAW_TEXT},
    {Vector3f(36, 1, 42), "Vurkel", 0.4f, FONT_DRAW_TEXT},
}};
}

TitlesScene::TitlesScene() : f(TITLE_COLOUR)
{
    addCamera(Vector3f(38, 4, 34), Vector3f(34, 4, 34), Vector3f(36, 0, 37), Vector3f(34, 0, 36), SHOT_MS);
    addCamera(Vector3f(44, 4, 34), Vector3f(41, 4, 34), Vector3f(38, 0, 37), Vector3f(41, 0, 36), SHOT_MS);
    addCamera(Vector3f(44, 5, 40), Vector3f(41, 5, 41), Vector3f(38, 0, 39), Vector3f(41, 0, 43), SHOT_MS);
    addCamera(Vector3f(34, 5, 40), Vector3f(38, 5, 43), Vector3f(36, 0, 42), Vector3f(34, 0, 42), SHOT_MS);
}

const FontText* TitlesScene::getTitle() const
{
    // The title follows the camera.
    const unsigned int shownTitle = shownCam();
    return shownTitle < TITLES.size() ? &TITLES[shownTitle] : nullptr;
}

void TitlesScene::draw(Window*)
{
    if (const FontText* title = getTitle())
        f.draw(*title);
}

bool TitlesScene::update(const SceneStep& step)
{
    if (startTime == 0)
        startTime = step.time;
    const bool playing = runCameras(step.time, false);
    titleIndex = currentCam;
    if (!playing)
        return finish();
    fadeInOut((step.time - startTime) % SHOT_MS, SHOT_MS, FADE_OUT_AFTER, FADE_OUT_LENGTH);
    return true;
}
