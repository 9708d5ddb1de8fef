// The largest picture the display's OpenGL driver renders: asked of a throwaway context before
// any window opens, so that the command line can refuse a size with the driver's own figures,
// and of the window's own context once it is open, for the programs that have no command line
// check (the bench).
#ifndef VURKEL_CAPTURE_RENDERLIMITS_H
#define VURKEL_CAPTURE_RENDERLIMITS_H

#include <optional>
#include <string>

struct RenderLimits
{
    int maxTextureSize = 0;          // GL_MAX_TEXTURE_SIZE: the render textures
    int maxViewportDims[2] = {0, 0}; // GL_MAX_VIEWPORT_DIMS: width, height

    // Whether a picture of this size fits both: its render textures and its viewport.
    bool fits(unsigned int width, unsigned int height) const;
    // Why a picture of this size is refused, with the driver's figures.
    std::string refusal(unsigned int width, unsigned int height) const;
};

// The current GL context's limits.
RenderLimits currentRenderLimits();
// None without a display or an OpenGL visual (the window's own failure says why later).
std::optional<RenderLimits> queryRenderLimits();

#endif
