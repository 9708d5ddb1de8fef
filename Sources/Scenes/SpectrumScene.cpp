#include "Scenes/SpectrumScene.h"

#include "Objects/Grid.h"

namespace
{
const unsigned int FADE_CYCLE_MS = 5000;
const unsigned int FADE_OUT_AFTER_MS = 4500;
const float FADE_OUT_MS = 500.0f;
}

SpectrumScene::SpectrumScene()
{
    addCamera(Vector3f(92, 4, 56), Vector3f(40, 5.5f, 48), Vector3f(86, 1, 52), Vector3f(34, 1, 48), 5500);
    addCamera(Vector3f(52, 5.5f, 48), Vector3f(104, 6.5f, 96), Vector3f(52, 1, 67), Vector3f(12, 0, 67), 5500);
    addCamera(Vector3f(48, 8, 48), Vector3f(96, 8, 48), Vector3f(38, 0, 38), Vector3f(28, 0, 38), 5500);
    addCamera(Vector3f(56, 4, 104), Vector3f(12, 5.5f, 47), Vector3f(23, 1, 56), Vector3f(46, 1, 29), 5532);
}

void SpectrumScene::draw(Window* /*pWindow*/)
{
}

bool SpectrumScene::update(const SceneStep& step)
{
    // The first update only fixes the origin of the fade cycle; the first shot starts its own
    // clock one frame later.
    if (startTime == 0)
    {
        startTime = step.time;
        return true;
    }
    if (!runCameras(step.time, false))
        return finish();

    fadeInOut((step.time - startTime) % FADE_CYCLE_MS, FADE_CYCLE_MS, FADE_OUT_AFTER_MS, FADE_OUT_MS);
    readSpectrum(step);
    step.grid.updateSpectrum(spectrum.data(), SPECTRUM_SIZE);
    return true;
}
