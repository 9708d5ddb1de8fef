// The frame composition: three passes that give the demo its glow.
//   1. the current scene, through the pulse program, into textureBucket, under the perspective
//      gluPerspective(45, 1, 0.1, 120) would give (Matrix4::perspective);
//   2. textureBucket through the horizontal blur into textureHBlurBucket (both blurs get their
//      tap spacing, `blurOffset`, from here);
//   3. the scene again onto the window, then textureHBlurBucket through the vertical blur,
//      added on top weighted by its alpha.
// The GL receives them as 1, the scene of 3, 2, then the blur of 3 (the targets are separate, so
// the picture is the same): the renderer rasterises one rendering of the scene while the next is
// prepared, instead of waiting for each blur's source to be finished.
// Both blurs are drawn only within their reach of what the scene's draw paths report having lit
// (3D/DrawnArea): further away their source is black, and so is what they would write.
// The scene is drawn as the scene manager leaves it: the first frame of every scene is composed
// before that scene's first update. Every GL error surfaces as a GLErrorException at the next
// check, which ends the frame at once.
//
// Also here: the GL set-up the entry does once before the first frame, so that a second program
// (an offline capture tool) composes exactly the same picture.
#ifndef VURKEL_GLOW_COMPOSITION_H
#define VURKEL_GLOW_COMPOSITION_H

#include "3D/DrawnArea.h"

#include <memory>
#include <string>
#include <vector>

class FrameBuffer;
class SceneManager;
class Shader;
class Texture;
class Window;

// How far each blur reads to either side on a picture 480 high, in pixels: four taps on each
// side, two texels apart (a taller picture's glow is drawn at that size and filtered up onto it,
// 3D/PictureScale). The glow is drawn only this close to what the scene lit.
constexpr int GLOW_BLUR_REACH = 8;

// What one frame is composed with; all of it lives from start-up to shutdown. Both textures
// have the glow's size (3D/PictureScale: the window's, up to 480 high); the framebuffer gets a
// colour attachment only (no depth).
struct FrameResources
{
    Shader& pulseShader;
    Shader& hBlurShader;
    Shader& vBlurShader;
    Texture& textureBucket;
    Texture& textureHBlurBucket;
    FrameBuffer& frameBuffer;
};

// The programs, textures and framebuffer of the glow, built as the entry builds them: the pulse,
// horizontal-blur and vertical-blur programs from `shaderFolder` (a ShaderException leaves before
// anything else is made), then "Texture preparation (R2T)", the texturing state and two textures
// of the glow's size, then "Frame buffer preparation (R2T)" and the framebuffer.
class GlowResources
{
public:
    GlowResources(const Window& window, const std::string& shaderFolder);
    ~GlowResources();
    GlowResources(const GlowResources&) = delete;
    GlowResources& operator=(const GlowResources&) = delete;

    // What composeFrame takes. Not to be used once the programs are released.
    const FrameResources& resources() const { return *frame; }
    // The entry's shutdown: the programs go first, vertical blur first; the rest with the object.
    void releasePrograms();

    std::unique_ptr<Shader> pulseShader, hBlurShader, vBlurShader;
    std::unique_ptr<Texture> textureBucket, textureHBlurBucket;
    std::unique_ptr<FrameBuffer> frameBuffer;

private:
    std::unique_ptr<FrameResources> frame;
};

// How long the calling thread spent in each step of one composition, in ms. The GL draws on
// threads of its own, so a step's time is what it took to hand its work over, plus any wait for
// the drawing of an earlier step it reads (a blur waits for its source).
struct CompositionSteps
{
    double sceneIntoTexture = 0.0;
    double sceneOntoWindow = 0.0;
    double horizontalBlur = 0.0;
    double glowOntoWindow = 0.0;
};

// Passes 1 to 3, leaving the picture in the window's back buffer (not shown, so a caller may read
// it back). Widths and point sizes scale with the window's height, the glow is drawn at most
// 480 high (3D/PictureScale). Afterwards blending is off and the depth test on; the projection is the scene's
// perspective (3D/Transforms). With
// `steps`, each step's time is written there.
void composeFrame(Window& window, SceneManager& sm, const FrameResources& resources,
                  CompositionSteps* steps = nullptr);
// Returns once the GL has drawn everything composed so far: a buffer swap that follows shows the
// frame at once instead of waiting for the drawing.
void finishComposition();

// One blur quad over the whole window, with the blur program enabled: the screen quad with
// the source clamped to its edges (so that the programs need not keep their taps inside) and read
// through nearest filtering where it has the target's size (the blur programs sample texel
// centres only, where it gives the same values, at a quarter of the texel reads), linearly where
// it is smaller; its linear, repeating sampling restored after.
void drawBlurQuad(const Texture& source, const Window& window);
// The same onto a target of `width` x `height` pixels, over the given parts only, in texels of
// the source (ScreenQuad::drawParts), as passes 2 and 3 draw it.
void drawBlurQuadParts(const Texture& source, unsigned int width, unsigned int height,
                       const std::vector<DrawnArea::Rect>& parts);

// Start-up, once the camera exists: an OpenGL error pending here is reported on stderr
// ("OpenGL Error: <code>") and cleared; start-up goes on.
void reportPendingGLError();
// Start-up, before the render textures are created: face culling off for the whole run.
void prepareTexturing();
// Start-up, once the framebuffer is created: attaches the texture as colour attachment 0,
// validates the framebuffer (an incomplete one is only reported) and leaves it unbound.
void prepareFrameBuffer(FrameBuffer& frameBuffer, const Texture& texture);

#endif
