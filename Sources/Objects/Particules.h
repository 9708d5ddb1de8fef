// A particle fountain whose emitter circles on a unit circle one unit above its base, swaying
// along x. No scene uses it.
#ifndef VURKEL_OBJECTS_PARTICULES_H
#define VURKEL_OBJECTS_PARTICULES_H

#include "Objects/ParticleSystem.h"

class Particules : public ParticleSystem<Particules>
{
public:
    using ParticleSystem::ParticleSystem;

    static constexpr double STEP = 0.01;
    static constexpr float POINT_SIZE = 4.0f;
    // Emitter offset from the start position at phase `counter`, before the sideways sway.
    static Vector3f path(float counter, float offset);
};

extern template class ParticleSystem<Particules>;

#endif
