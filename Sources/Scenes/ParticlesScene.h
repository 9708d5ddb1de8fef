// Fourth scene: the spectrum raises the grid (gain 10) while twelve fountains rise from two spots
// near one corner, drawn additively, and the picture pulses with the bass. Two 5000 ms shots,
// each with its own fade in and out.
#ifndef VURKEL_SCENES_PARTICLESSCENE_H
#define VURKEL_SCENES_PARTICLESSCENE_H

#include "Objects/DiagonalFountain.h"
#include "Scenes/ShotScene.h"

#include <memory>
#include <vector>

class ParticlesScene : public ShotScene
{
public:
    // Builds the two shots, then the twelve fountains.
    ParticlesScene();

    // The fountains, additively blended without depth test; leaves depth test on, blending off.
    void draw(Window* pWindow) override;
    bool reportsDrawnArea() const override { return true; }
    // The first update only moves the fountains and records the start time; the shots run from
    // the next one on.
    bool update(const SceneStep& step) override;

    // Inspection for tests and tools.
    unsigned int getParticleSystemCount() const { return static_cast<unsigned int>(parts.size()); }
    const DiagonalFountain& getParticleSystem(unsigned int index) const { return *parts[index]; }

private:
    std::vector<std::unique_ptr<DiagonalFountain>> parts;
    ParticleBatch particleBatch; // all fountains in one draw
};

#endif
