// The vertical blur's quad.
#include "screen_quad.vs"
