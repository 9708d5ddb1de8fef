/*
 * Computes the emitter path; the offset changes only the height's phase.
 */
#include "Objects/Particules3.h"

#include <cmath>

template class ParticleSystem<Particules3>;

Vector3f Particules3::path(float counter, float offset)
{
    return Vector3f(std::sin(counter) + counter, std::cos(2.0f * counter + offset) + 1.0f, std::cos(counter));
}
