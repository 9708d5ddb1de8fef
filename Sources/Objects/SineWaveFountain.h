// A particle fountain like CosineWaveFountain, its z wave a sine instead of a cosine.
#ifndef VURKEL_OBJECTS_SINEWAVEFOUNTAIN_H
#define VURKEL_OBJECTS_SINEWAVEFOUNTAIN_H

#include "Objects/ParticleSystem.h"

class SineWaveFountain : public ParticleSystem<SineWaveFountain>
{
public:
    using ParticleSystem::ParticleSystem;

    static constexpr double STEP = 0.03;
    static constexpr float POINT_SIZE = 3.0f;
    // Emitter offset from the start position at phase `counter`, before the sideways sway.
    static Vector3f path(float counter, float offset);
};

extern template class ParticleSystem<SineWaveFountain>;

#endif
