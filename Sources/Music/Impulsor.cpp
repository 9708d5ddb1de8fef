/*
 * Polls a clock: update() compares the elapsed time with the period, and needImpulse() repeats its
 * answer until the next update().
 */
#include "Music/Impulsor.h"

#include <SDL.h>

namespace
{
std::uint32_t sdlTicks()
{
    return SDL_GetTicks();
}
}

Impulsor::Impulsor(unsigned int impulsionRate) : Impulsor(impulsionRate, &sdlTicks) {}

Impulsor::Impulsor(unsigned int impulsionRate, Clock clock)
    : lastUpdate(clock()), impulsionRate(impulsionRate), impulsion(false), clock(clock)
{
}

void Impulsor::update()
{
    const std::uint32_t currentTime = clock();
    // Unsigned difference: correct across the 49-day wrap of the clock.
    if (currentTime - lastUpdate > impulsionRate)
    {
        impulsion = true;
        // Restarting from now drops missed periods: at rate 500, an update 1200 ms after the last
        // impulse gives one, not two.
        lastUpdate = clock();
    }
    else
        impulsion = false;
}

bool Impulsor::needImpulse() const
{
    return impulsion;
}
