/*
 * Computes the emitter path; the offset shifts the y and z waves and also moves z outright.
 */
#include "Objects/Particules4.h"

#include <cmath>

template class ParticleSystem<Particules4>;

Vector3f Particules4::path(float counter, float offset)
{
    return Vector3f(std::sin(counter) + counter, std::cos(2.0f * counter + offset) + 1.0f,
                    std::cos(counter + offset) + offset + counter);
}
