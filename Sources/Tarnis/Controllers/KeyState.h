// SDL's key state array as this platform's SDL lays it out: the classic library indexes it by key
// (SDLK_*), emscripten's by its own codes for the keys a page sees.
#ifndef VURKEL_TARNIS_CONTROLLERS_KEYSTATE_H
#define VURKEL_TARNIS_CONTROLLERS_KEYSTATE_H

// The array as of the last events taken off the queue, and its size; owned by SDL.
const unsigned char* sdlKeyState(int& count);
// Where the key `key` (an SDLK_* value) sits in that array.
unsigned int sdlKeyIndex(unsigned int key);

#endif
