// The GL state the passes of a frame and the objects switch between, each switch named for what
// it does. Plain calls without error checks: an error pending from the drawing before is left for
// the next check of the caller's pass to report.
#ifndef VURKEL_3D_DRAWSTATE_H
#define VURKEL_3D_DRAWSTATE_H

namespace DrawState
{
// From now on what is drawn is added onto what the target holds, weighted by its alpha (source
// alpha, one), in front of everything (no depth test): light, the glow and the particles.
void beginAddingLight();
// Back to the scenes' state: no blending, the depth test on.
void endAddingLight();
// Drawing covers the target from (0, 0) to (width, height) pixels.
void setViewport(unsigned int width, unsigned int height);
// The colour the next clears fill the target with (RGBA, 0..1).
void setClearColour(float red, float green, float blue, float alpha);
// Hands the renderer what has been recorded so far, so that it starts on it while more is
// recorded.
void sendRecorded();
// Waits until the renderer has carried out everything handed to it.
void waitForRenderer();
// Faces are drawn whichever way they turn (the start-up's state, kept for the whole run).
void drawBothFaces();
}

#endif
