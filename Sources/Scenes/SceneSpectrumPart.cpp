#include "Scenes/SceneSpectrumPart.h"

#include "Objects/Grid.h"

namespace
{
const unsigned int SHOT_MS = 5000;
const unsigned int FADE_OUT_MS = 500;
const float GRID_GAIN = 10.0f;
const float PULSE_DECAY = 0.04f;
const unsigned int POOL_SIZE = 500;

struct Fountain
{
    float x, y, z;
    unsigned int colour; // index into the particle palette
    float offset;
};

// Six fountains per spot, each a hundredth lower than the one before, with rising offsets.
const Fountain FOUNTAINS[] = {
    {20, 1.0f, 20, 0, 0.2f},  {20, 0.99f, 20, 1, 0.4f}, {20, 0.98f, 20, 2, 0.6f},
    {20, 0.97f, 20, 3, 0.7f}, {20, 0.96f, 20, 4, 0.9f}, {20, 0.95f, 20, 5, 1.1f},
    {10, 2.0f, 10, 0, 1.2f},  {10, 1.99f, 10, 1, 1.4f}, {10, 1.98f, 10, 2, 1.6f},
    {10, 1.97f, 10, 3, 1.7f}, {10, 1.96f, 10, 4, 1.9f}, {10, 1.95f, 10, 5, 2.1f},
};
}

SceneSpectrumPart::SceneSpectrumPart()
{
    addCamera(Vector3f(49, 5.5f, 59), Vector3f(79, 4, 89), Vector3f(98, 1, 89), Vector3f(37, 1, 43), SHOT_MS);
    addCamera(Vector3f(79, 5.5f, 89), Vector3f(40, 4, 40), Vector3f(40, 1, 50), Vector3f(20, 1, 20), SHOT_MS);
    for (const Fountain& fountain : FOUNTAINS)
        parts.push_back(std::make_unique<Particules2>(Vector3f(fountain.x, fountain.y, fountain.z),
                                                      particlePalette[fountain.colour], POOL_SIZE, fountain.offset));
    particleBatch.reserve(parts.size() * POOL_SIZE);
}

void SceneSpectrumPart::draw(Window*)
{
    particleBatch.drawBlended(parts);
}

bool SceneSpectrumPart::update(const Camera&, Grid* pGrid, Music* pMusic, unsigned int time)
{
    pGrid->setImpulsionValue(GRID_GAIN);
    for (const auto& pPart : parts)
        pPart->update();
    if (startTime == 0)
    {
        startTime = time;
        return true;
    }
    // Each shot's fade is counted from where the previous shot's 5000 ms ended, not from the cut.
    if (!runFadedShots(time, FADE_OUT_MS))
        return finish();
    readSpectrum(pMusic);
    pGrid->updateSpectrum(spectrum.data(), SPECTRUM_SIZE);
    pulseOnBass(PULSE_DECAY);
    return true;
}
