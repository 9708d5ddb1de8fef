// The horizontal blur's quad.
#include "screen_quad.vs"
