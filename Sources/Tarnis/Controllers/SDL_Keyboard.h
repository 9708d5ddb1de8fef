// The keyboard as a controller: Escape asks to leave, and so does the window's close button (SDL's
// quit event). Reads SDL's key state array as of the last update().
#ifndef VURKEL_TARNIS_CONTROLLERS_SDL_KEYBOARD_H
#define VURKEL_TARNIS_CONTROLLERS_SDL_KEYBOARD_H

#include "Tarnis/Controllers/Input.h"

class SDL_Keyboard : public Input
{
public:
    // Already holds a valid key state.
    SDL_Keyboard();
    ~SDL_Keyboard() override = default;

    bool needEscape() override;
    // Takes SDL's pending events off the queue and a fresh key state.
    void update() override;

private:
    unsigned char isKey(unsigned int key) const;

    int m_nbKeys;
    const unsigned char* m_pKeys; // SDL's array, never freed here
    bool m_closeAsked;      // a quit event was seen: stays asked
};

#endif
