/*
 * Turns SDL's key array into direction and button masks. update() drains the event queue, latches
 * a quit event, then fetches the array and its size. The queries only read what it left, so it has
 * to run before each round of them.
 */
#include "Tarnis/Controllers/SDL_Keyboard.h"

#include "Tarnis/Controllers/InputManager.h"
#include "Tarnis/Controllers/KeyState.h"

#include <SDL.h>

#include <cassert>

SDL_Keyboard::SDL_Keyboard() : m_nbKeys(0), m_pKeys(nullptr), m_closeAsked(false)
{
    // Sets m_pKeys before any query, since isKey() dereferences it without a null check.
    update();
}

void SDL_Keyboard::update()
{
    // Every event is taken off the queue (polling pumps them first): a queue left to fill up
    // would drop the quit event of the window's close button.
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT)
            m_closeAsked = true;
    int count = 0;
    m_pKeys = sdlKeyState(count);
    m_nbKeys = count;
}

unsigned char SDL_Keyboard::isKey(unsigned int key) const
{
    // Translated before the bound check: the array's size limits the index, not the key code,
    // which may be far larger.
    const unsigned int index = sdlKeyIndex(key);
    assert(index < static_cast<unsigned int>(m_nbKeys));
    return m_pKeys[index];
}

bool SDL_Keyboard::needEscape()
{
    return m_closeAsked || isKey(SDLK_ESCAPE) != 0;
}

int SDL_Keyboard::getDirectionsPressed()
{
    const bool up = isKey(SDLK_UP), down = isKey(SDLK_DOWN);
    const bool left = isKey(SDLK_LEFT), right = isKey(SDLK_RIGHT);
    // One branch is taken, so opposite bits are never combined: Up, Down and Left held together
    // give AD_LEFTUP (9), Left and Right alone AD_LEFT (8).
    if (up)
        return right ? InputManager::AD_UPRIGHT : left ? InputManager::AD_LEFTUP : InputManager::AD_UP;
    if (down)
        return right ? InputManager::AD_RIGHTDOWN : left ? InputManager::AD_DOWNLEFT : InputManager::AD_DOWN;
    if (left)
        return InputManager::AD_LEFT;
    if (right)
        return InputManager::AD_RIGHT;
    return InputManager::AD_NONE;
}

int SDL_Keyboard::getButtonsState()
{
    struct KeyButton
    {
        SDLKey key;
        int button;
    };
    static const KeyButton mapping[] = {
        {SDLK_q, InputManager::INPUT_A},          {SDLK_w, InputManager::INPUT_B},
        {SDLK_a, InputManager::INPUT_X},          {SDLK_s, InputManager::INPUT_Y},
        {SDLK_z, InputManager::INPUT_START},      {SDLK_x, InputManager::INPUT_SELECT},
        {SDLK_KP_MINUS, InputManager::INPUT_VOLUMEDOWN}, {SDLK_KP_PLUS, InputManager::INPUT_VOLUMEUP},
    };
    // Buttons accumulate, unlike directions: Q and Z held together give 1 | 64 = 65.
    int buttons = InputManager::INPUT_NONE;
    for (const KeyButton& entry : mapping)
        if (isKey(entry.key))
            buttons |= entry.button;
    return buttons;
}
