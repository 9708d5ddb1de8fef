#include "Objects/SineWaveFountain.h"

#include <cmath>

template class ParticleSystem<SineWaveFountain>;

Vector3f SineWaveFountain::path(float counter, float offset)
{
    return Vector3f(std::sin(counter) + counter, std::cos(2.0f * counter + offset) + 1.0f,
                    std::sin(counter + offset) + offset + counter);
}
