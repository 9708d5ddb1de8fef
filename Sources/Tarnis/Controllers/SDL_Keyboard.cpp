#include "Tarnis/Controllers/SDL_Keyboard.h"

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
