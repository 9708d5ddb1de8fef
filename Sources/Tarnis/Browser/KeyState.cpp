// Emscripten's SDL keeps SDL 2's key codes: a key without a character (the arrows, the keypad) is
// its scan code with bit 30 set, and its key state sits at 1024 + the scan code.
#include "Tarnis/Controllers/KeyState.h"

#include <SDL.h>

namespace
{
constexpr unsigned int SCANCODE_KEY = 1u << 30;
constexpr unsigned int SCANCODE_STATE = 1u << 10;
}

const unsigned char* sdlKeyState(int& count)
{
    return SDL_GetKeyboardState(&count);
}

unsigned int sdlKeyIndex(unsigned int key)
{
    return key & SCANCODE_KEY ? (key & ~SCANCODE_KEY) | SCANCODE_STATE : key;
}
