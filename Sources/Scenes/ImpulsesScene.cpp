#include "Scenes/ImpulsesScene.h"

#include "Objects/Grid.h"
#include "Scenes/Fountains.h"

namespace
{
const unsigned int SHOT_MS = 15000;
const unsigned int FADE_OUT_MS = 500;
const float GRID_GAIN = 8.0f;
const float PULSE_DECAY = 0.04f;

const float IMPULSE_ALPHA = 0.7f;
const unsigned int IMPULSE_START_STEP = 1;
const unsigned int IMPULSE_LIMIT = 6;
const double GRID_STEP = 1.5;       // world units per lattice point
const float AHEAD_POINTS = 20.0f;   // waves start up to this many points beyond the camera's x
const float SIDE_FIRST = 20.0f;     // and on these lattice rows along world z
const float SIDE_POINTS = 10.0f;

const FountainGroup FOUNTAIN_GROUP = {55.0f, 3.0f, 40.0f, 0.0f};
}

ImpulsesScene::ImpulsesScene()
{
    addCamera(Vector3f(25, 5.5f, 20), Vector3f(65, 2, 20), Vector3f(35, 1, 30), Vector3f(75, 1, 30), SHOT_MS);
    addFountainGroup(parts, FOUNTAIN_GROUP);
    particleBatch.reserve(parts.size() * FOUNTAIN_POOL_SIZE);
}

void ImpulsesScene::draw(Window*)
{
    particleBatch.drawBlended(parts, frameFraction);
}

bool ImpulsesScene::update(const SceneStep& step)
{
    step.grid.setImpulsionValue(GRID_GAIN);
    for (const auto& pPart : parts)
        pPart->update();
    if (startTime == 0)
        startTime = step.time;
    // The fade rule below only writes during the ramps; in between the picture is at full.
    fadeValue = 1.0f;
    if (!runFadedShots(step.time, FADE_OUT_MS))
        return finish();
    readSpectrum(step);
    step.grid.updateSpectrum(spectrum.data(), SPECTRUM_SIZE);
    fireImpulses(step.grid, step.random);
    step.grid.updateImpulsion();
    pulseOnBass(PULSE_DECAY);
    return true;
}

// The grid's wave `y` runs along world x (its `x` along world z), so the camera's world x turns
// into lattice points for `y`. The five draws per wave come in the order red, green, blue, y, x.
void ImpulsesScene::fireImpulses(Grid& grid, GlibcRandom& random)
{
    const float cameraX = currentCamera().getPosition().x;
    for (unsigned int band = 0; band < IMPULSE_BANDS; ++band)
    {
        if (spectrum[band] <= IMPULSE_THRESHOLD)
            continue;
        const float red = randomFraction(random);
        const float green = randomFraction(random);
        const float blue = randomFraction(random);
        const unsigned int y = static_cast<unsigned int>(randomFraction(random) * AHEAD_POINTS + cameraX / GRID_STEP);
        const unsigned int x = static_cast<unsigned int>(randomFraction(random) * SIDE_POINTS + SIDE_FIRST);
        grid.makeImpulsion(x, y, Colour4(red, green, blue, IMPULSE_ALPHA), IMPULSE_START_STEP, IMPULSE_LIMIT);
    }
}
