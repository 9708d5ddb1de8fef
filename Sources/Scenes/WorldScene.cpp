#include "Scenes/WorldScene.h"

#include "3D/ViewVolume.h"
#include "Objects/Grid.h"
#include "Scenes/Fountains.h"

#include <algorithm>

namespace
{
const unsigned int SHOT_MS = 25000;
const unsigned int FADE_EDGE_MS = 500;
const unsigned int FADE_OUT_FROM_MS = 10000; // scene time after which the long fade-out runs
const float FADE_OUT_MS = 15000.0f;
const float GRID_GAIN = 8.0f;
const float PULSE_DECAY = 0.08f;

const Colour4 IMPULSE_COLOUR(0.0f, 0.0f, 0.0f, 1.0f); // black: the waves darken the floor
const float IMPULSE_SHIFT = 10.0f; // lattice points the random coordinates are moved back by
const unsigned int IMPULSE_START_STEP = 1;
const unsigned int IMPULSE_LIMIT = 6;

const FountainGroup COSINE_WAVE_GROUP = {45.0f, 3.0f, 45.0f, 0.0f};
const FountainGroup SINE_WAVE_GROUPS[] = {{55.0f, 2.0f, 45.0f, 0.0f}, {45.0f, 2.0f, 60.0f, 0.0f}};

const float FIELD_SIZE = 150.0f; // solids lie on [0, 150) in x and z, the grid's extent
const Colour3 SOLID_COLOUR(117 / 255.0f, 117 / 255.0f, 117 / 255.0f);
const Vector3f NO_ROTATION(0.0f, 0.0f, 0.0f);
const float SOLID_SIZE = 0.5f;
const unsigned int SPHERE_CELLS = 10;

// The activation order is the build order: the first resting solid of the list goes up.
template <typename Item>
void launchFirstResting(std::vector<std::unique_ptr<Item>>& solids)
{
    const auto resting =
        std::find_if(solids.begin(), solids.end(), [](const std::unique_ptr<Item>& s) { return !s->getActive(); });
    if (resting != solids.end())
        (*resting)->setActive(true);
}

template <typename Item>
void updateAll(std::vector<std::unique_ptr<Item>>& objects)
{
    for (const auto& pObject : objects)
        pObject->update();
}

template <typename Item>
void addVisible(SolidBatch& batch, const ViewVolume& view, const std::vector<std::unique_ptr<Item>>& solids,
                float fraction)
{
    for (const auto& pSolid : solids)
        if (pSolid->mayShow(view, pSolid->positionAt(fraction)))
            batch.add(*pSolid, fraction);
}

template <typename Item>
void addReach(const std::vector<std::unique_ptr<Item>>& solids, std::size_t& vertices, std::size_t& indices)
{
    for (const auto& pSolid : solids)
    {
        vertices += pSolid->getRenderer().getNbPoints();
        indices += pSolid->getRenderer().getNbIndices();
    }
}

// A random lattice coordinate up to IMPULSE_SHIFT points before the axis. The value is kept
// only when it truncates onto the axis: -1 or less is off the grid, and converting it to an
// unsigned coordinate would be undefined.
bool randomImpulseCoordinate(float fraction, unsigned int nbPoints, unsigned int& coordinate)
{
    const float value = fraction * nbPoints - IMPULSE_SHIFT;
    if (value <= -1.0f)
        return false;
    coordinate = static_cast<unsigned int>(value);
    return true;
}
}

WorldScene::WorldScene(GlibcRandom& random)
{
    addCamera(Vector3f(20, 5.5f, 20), Vector3f(75, 0, 75), Vector3f(30, 1, 30), Vector3f(78, 1, 78), SHOT_MS);

    addFountainGroup(parts, COSINE_WAVE_GROUP);
    for (const FountainGroup& group : SINE_WAVE_GROUPS)
        addFountainGroup(parts2, group);

    // x is drawn before z for every solid; the order of the 900 draws fixes the layout.
    auto randomPlace = [&random] {
        const float x = randomFraction(random) * FIELD_SIZE;
        const float z = randomFraction(random) * FIELD_SIZE;
        return Vector3f(x, 0.0f, z);
    };
    for (unsigned int i = 0; i < SOLIDS_PER_KIND; ++i)
        cubes.push_back(std::make_unique<Cube>(randomPlace(), NO_ROTATION, SOLID_COLOUR, SOLID_SIZE, 0.0f));
    for (unsigned int i = 0; i < SOLIDS_PER_KIND; ++i)
        pyramids.push_back(std::make_unique<Pyramid>(randomPlace(), NO_ROTATION, SOLID_COLOUR, SOLID_SIZE));
    for (unsigned int i = 0; i < SOLIDS_PER_KIND; ++i)
        spheres.push_back(
            std::make_unique<Sphere>(randomPlace(), NO_ROTATION, SOLID_COLOUR, SOLID_SIZE, SPHERE_CELLS, 0.0f));

    // Room for every solid and every fountain's whole pool, so that no frame allocates.
    std::size_t vertices = 0;
    std::size_t indices = 0;
    addReach(cubes, vertices, indices);
    addReach(pyramids, vertices, indices);
    addReach(spheres, vertices, indices);
    solidBatch.reserve(cubes.size() + pyramids.size() + spheres.size(), vertices, indices);
    particleBatch.reserve((parts.size() + parts2.size()) * FOUNTAIN_POOL_SIZE);
}

WorldScene::~WorldScene()
{
    cubes.clear();
    pyramids.clear();
    spheres.clear();
    parts.clear();
    parts2.clear();
}

void WorldScene::draw(Window*)
{
    // Cubes, then pyramids, then spheres, as if each drew itself; those outside the view would
    // have been clipped away whole.
    const ViewVolume view = ViewVolume::current(Solid::VIEW_MARGIN);
    solidBatch.clear();
    addVisible(solidBatch, view, cubes, frameFraction);
    addVisible(solidBatch, view, pyramids, frameFraction);
    addVisible(solidBatch, view, spheres, frameFraction);
    solidBatch.draw();
    beginParticleBlending();
    particleBatch.addAll(parts2, frameFraction);
    particleBatch.addAll(parts, frameFraction);
    particleBatch.flush();
    endParticleBlending();
}

bool WorldScene::update(const SceneStep& step)
{
    step.grid.setImpulsionValue(GRID_GAIN);
    updateAll(cubes);
    updateAll(pyramids);
    updateAll(spheres);
    updateAll(parts2);
    updateAll(parts);
    if (startTime == 0)
        startTime = step.time;
    // The edge fades below only write near the shot's ends; in between the picture is at full.
    fadeValue = 1.0f;
    if (!runFadedShots(step.time, FADE_EDGE_MS))
        return finish();
    readSpectrum(step);
    fireImpulses(step.grid, step.random);
    step.grid.updateImpulsion();
    pulseOnBass(PULSE_DECAY);
    const unsigned int elapsed = step.time - startTime;
    if (elapsed > FADE_OUT_FROM_MS)
        fadeValue = (SHOT_MS - elapsed) / FADE_OUT_MS;
    return true;
}

void WorldScene::launch()
{
    launchFirstResting(cubes);
    launchFirstResting(pyramids);
    launchFirstResting(spheres);
}

// The wave operations take `y` along world x, so the first draw, scaled by the lattice's
// x count, is the `y` argument.
void WorldScene::fireImpulses(Grid& grid, GlibcRandom& random)
{
    bool started = false;
    for (unsigned int band = 0; band < IMPULSE_BANDS; ++band)
    {
        if (spectrum[band] <= IMPULSE_THRESHOLD)
            continue;
        const float yFraction = randomFraction(random);
        const float xFraction = randomFraction(random);
        unsigned int yImp = 0;
        unsigned int xImp = 0;
        const bool onGridY = randomImpulseCoordinate(yFraction, grid.getNumberPointsX(), yImp);
        const bool onGridX = randomImpulseCoordinate(xFraction, grid.getNumberPointsY(), xImp);
        if (onGridY && onGridX)
            grid.makeImpulsion(xImp, yImp, IMPULSE_COLOUR, IMPULSE_START_STEP, IMPULSE_LIMIT);
        if (!started)
        {
            launch();
            started = true;
        }
    }
}
