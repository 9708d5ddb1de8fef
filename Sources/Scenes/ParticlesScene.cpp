#include "Scenes/ParticlesScene.h"

#include "Objects/Grid.h"
#include "Scenes/Fountains.h"

namespace
{
const unsigned int SHOT_MS = 5000;
const unsigned int FADE_OUT_MS = 500;
const float GRID_GAIN = 10.0f;
const float PULSE_DECAY = 0.04f;
// The second spot's offsets run on from the first one's, a whole unit further.
const FountainGroup FOUNTAIN_GROUPS[] = {{20, 1.0f, 20, 0.0f}, {10, 2.0f, 10, 1.0f}};
}

ParticlesScene::ParticlesScene()
{
    addCamera(Vector3f(49, 5.5f, 59), Vector3f(79, 4, 89), Vector3f(98, 1, 89), Vector3f(37, 1, 43), SHOT_MS);
    addCamera(Vector3f(79, 5.5f, 89), Vector3f(40, 4, 40), Vector3f(40, 1, 50), Vector3f(20, 1, 20), SHOT_MS);
    for (const FountainGroup& group : FOUNTAIN_GROUPS)
        addFountainGroup(parts, group);
    particleBatch.reserve(parts.size() * FOUNTAIN_POOL_SIZE);
}

void ParticlesScene::draw(Window*)
{
    particleBatch.drawBlended(parts, frameFraction);
}

bool ParticlesScene::update(const SceneStep& step)
{
    step.grid.setImpulsionValue(GRID_GAIN);
    for (const auto& pPart : parts)
        pPart->update();
    if (startTime == 0)
    {
        startTime = step.time;
        return true;
    }
    // Each shot's fade is counted from where the previous shot's 5000 ms ended, not from the cut.
    if (!runFadedShots(step.time, FADE_OUT_MS))
        return finish();
    readSpectrum(step);
    step.grid.updateSpectrum(spectrum.data(), SPECTRUM_SIZE);
    pulseOnBass(PULSE_DECAY);
    return true;
}
