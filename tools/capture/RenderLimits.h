// The largest picture the display's OpenGL driver renders, asked of a throwaway context before
// any window opens, so that the command line can refuse a size with the driver's own figures.
#ifndef VURKEL_CAPTURE_RENDERLIMITS_H
#define VURKEL_CAPTURE_RENDERLIMITS_H

#include <optional>

struct RenderLimits
{
    int maxTextureSize = 0;        // GL_MAX_TEXTURE_SIZE: the render textures
    int maxViewportDims[2] = {0, 0}; // GL_MAX_VIEWPORT_DIMS: width, height
};

// None without a display or an OpenGL visual (the window's own failure says why later).
std::optional<RenderLimits> queryRenderLimits();

#endif
