// A particle fountain whose emitter bobs between its base height and two above it, sways along
// x and drifts diagonally along x and z as the phase grows.
#ifndef VURKEL_OBJECTS_PARTICULES2_H
#define VURKEL_OBJECTS_PARTICULES2_H

#include "Objects/ParticleSystem.h"

class Particules2 : public ParticleSystem<Particules2>
{
public:
    using ParticleSystem::ParticleSystem;

    static constexpr double STEP = 0.01;
    static constexpr float POINT_SIZE = 3.0f;
    // Emitter offset from the start position at phase `counter`, before the sideways sway.
    static Vector3f path(float counter, float offset);
};

extern template class ParticleSystem<Particules2>;

#endif
