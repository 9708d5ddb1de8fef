#include "Objects/DiagonalFountain.h"

#include <cmath>

template class ParticleSystem<DiagonalFountain>;

Vector3f DiagonalFountain::path(float counter, float offset)
{
    return Vector3f(std::sin(counter) + counter, std::cos(2.0f * counter + offset) + 1.0f,
                    std::cos(counter) + counter);
}
