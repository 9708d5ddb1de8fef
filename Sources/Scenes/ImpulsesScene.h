// Fifth scene: one 15 000 ms glide along the grid. The spectrum raises the grid (gain 8), every
// loud band among the eight lowest fires a randomly coloured impulse wave near the camera's path,
// six fountains rise from one spot, drawn additively, and the picture pulses with the bass.
#ifndef VURKEL_SCENES_IMPULSESSCENE_H
#define VURKEL_SCENES_IMPULSESSCENE_H

#include "Objects/ForwardFountain.h"
#include "Scenes/ShotScene.h"

#include <memory>
#include <vector>

class ImpulsesScene : public ShotScene
{
public:
    // A wave per band among the lowest IMPULSE_BANDS above IMPULSE_THRESHOLD.
    static constexpr unsigned int IMPULSE_BANDS = 8;
    static constexpr float IMPULSE_THRESHOLD = 0.2f;

    // Builds the shot, then the six fountains.
    ImpulsesScene();

    // The fountains, additively blended without depth test; leaves depth test on, blending off.
    void draw(Window* pWindow) override;
    bool reportsDrawnArea() const override { return true; }
    // Acts from the first step on (no warm-up step). Draws five random values per impulse.
    bool update(const SceneStep& step) override;

    // Inspection for tests and tools.
    unsigned int getParticleSystemCount() const { return static_cast<unsigned int>(parts.size()); }
    const ForwardFountain& getParticleSystem(unsigned int index) const { return *parts[index]; }

private:
    // One wave per band above the threshold, around the camera's current x.
    void fireImpulses(Grid& grid, GlibcRandom& random);

    std::vector<std::unique_ptr<ForwardFountain>> parts;
    ParticleBatch particleBatch; // all fountains in one draw
};

#endif
