/*
 * Hands out SDL's own array and uses key values as indexes unchanged.
 */
#include "Tarnis/Controllers/KeyState.h"

#include <SDL.h>

const unsigned char* sdlKeyState(int& count)
{
    return SDL_GetKeyState(&count);
}

unsigned int sdlKeyIndex(unsigned int key)
{
    return key;
}
