// A particle fountain like Particules4, its z wave a sine instead of a cosine.
#ifndef VURKEL_OBJECTS_PARTICULES5_H
#define VURKEL_OBJECTS_PARTICULES5_H

#include "Objects/ParticleSystem.h"

class Particules5 : public ParticleSystem<Particules5>
{
public:
    using ParticleSystem::ParticleSystem;

    static constexpr double STEP = 0.03;
    static constexpr float POINT_SIZE = 3.0f;
    // Emitter offset from the start position at phase `counter`, before the sideways sway.
    static Vector3f path(float counter, float offset);
};

extern template class ParticleSystem<Particules5>;

#endif
