/*
 * Instantiates the fountain template here and supplies its circular emitter path.
 */
#include "Objects/Particules.h"

#include <cmath>

template class ParticleSystem<Particules>;

Vector3f Particules::path(float counter, float /*offset*/)
{
    return Vector3f(std::sin(counter), 1.0f, std::cos(counter));
}
