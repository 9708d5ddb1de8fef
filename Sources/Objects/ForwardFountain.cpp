#include "Objects/ForwardFountain.h"

#include <cmath>

template class ParticleSystem<ForwardFountain>;

Vector3f ForwardFountain::path(float counter, float offset)
{
    return Vector3f(std::sin(counter) + counter, std::cos(2.0f * counter + offset) + 1.0f, std::cos(counter));
}
