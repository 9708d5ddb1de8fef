// A particle fountain whose emitter bobs between its base height and two above it, sways along
// x and drifts along x only.
#ifndef VURKEL_OBJECTS_FORWARDFOUNTAIN_H
#define VURKEL_OBJECTS_FORWARDFOUNTAIN_H

#include "Objects/ParticleSystem.h"

class ForwardFountain : public ParticleSystem<ForwardFountain>
{
public:
    using ParticleSystem::ParticleSystem;

    static constexpr double STEP = 0.03;
    static constexpr float POINT_SIZE = 3.0f;
    // Emitter offset from the start position at phase `counter`, before the sideways sway.
    static Vector3f path(float counter, float offset);
};

extern template class ParticleSystem<ForwardFountain>;

#endif
