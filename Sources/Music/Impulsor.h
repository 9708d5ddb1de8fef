// A periodic flag: raised for exactly one update() each time strictly more than the period has
// passed since the previous impulse (or since construction). Times are ms of the SDL clock.
#ifndef VURKEL_MUSIC_IMPULSOR_H
#define VURKEL_MUSIC_IMPULSOR_H

#include <cstdint>

class Impulsor
{
public:
    // Milliseconds now; SDL_GetTicks unless a test drives the clock.
    using Clock = std::uint32_t (*)();

    explicit Impulsor(unsigned int impulsionRate);
    Impulsor(unsigned int impulsionRate, Clock clock);

    // Raises the flag when more than impulsionRate ms have passed since the last impulse,
    // lowers it otherwise.
    void update();
    // The flag as the last update() left it.
    bool needImpulse() const;

private:
    std::uint32_t lastUpdate;
    std::uint32_t impulsionRate;
    bool impulsion;
    Clock clock;
};

#endif
