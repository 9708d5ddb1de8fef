#include "Glow/Composition.h"

#include "3D/DrawState.h"
#include "3D/FrameBuffer.h"
#include "3D/PictureScale.h"
#include "3D/ScreenQuad.h"
#include "3D/Shader.h"
#include "3D/Texture.h"
#include "3D/Transforms.h"
#include "Scenes/SceneManager.h"
#include "Tarnis/Window.h"
#include "Utils/GLUtils.h"

#include <GL/glew.h>

#include <chrono>
#include <iostream>

namespace
{
// Times the steps of a composition when it was asked to, and reads no clock otherwise.
class StepClock
{
public:
    explicit StepClock(CompositionSteps* steps) : steps(steps)
    {
        if (steps)
            last = Clock::now();
    }

    // The time since the last lap (or the start) goes into `step`.
    void lap(double CompositionSteps::*step)
    {
        if (!steps)
            return;
        const Clock::time_point now = Clock::now();
        steps->*step = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
    }

private:
    using Clock = std::chrono::steady_clock;
    CompositionSteps* steps;
    Clock::time_point last;
};

// Fixed on purpose: the scene keeps a square aspect whatever the window's shape.
const double FIELD_OF_VIEW = 45.0;
const double ASPECT_RATIO = 1.0;
const double NEAR_PLANE = 0.1;
const double FAR_PLANE = 120.0;

void attachTexture(FrameBuffer& frameBuffer, const Texture& texture)
{
    frameBuffer.attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture.getID());
}

// With the pulse program enabled; a program without one of the uniforms ignores it.
void setPulseUniforms(const Shader& pulse, const Scene& scene)
{
    pulse.setUniform("amplif", scene.getPulseValue(), "glGetUniformLocation 'amplif'");
    pulse.setUniform("fade", scene.getFadeValue(), "glGetUniformLocation 'fade'");
}

const char* const BLUR_OFFSET_CHECK = "glGetUniformLocation 'blurOffset'";

// With the blur program enabled: its tap spacing (whole texels, PictureScale::blurTapSpacing) as
// a fraction of the glow's height, and how many of the picture's pixels a texel of the glow
// covers; a program without a uniform (location -1) ignores it.
void setBlurOffset(const Shader& blur, const Window& window)
{
    const unsigned int height = window.getHeight();
    const float glowHeight = static_cast<float>(PictureScale::glowHeight(height));
    blur.setUniform("blurOffset", static_cast<float>(PictureScale::blurTapSpacing(height)) / glowHeight,
                    BLUR_OFFSET_CHECK);
    blur.setUniform("glowScale", static_cast<float>(height) / glowHeight, BLUR_OFFSET_CHECK);
}

// The grid goes to the renderer as soon as it is recorded: a software rasteriser starts on it
// while the scene's own objects are still being prepared.
void drawScene(Window& window, SceneManager& sm, Shader& pulse)
{
    pulse.enable();
    setPulseUniforms(pulse, *sm.getCurrentScene());
    sm.drawGrid();
    DrawState::sendRecorded();
    sm.drawObjects(&window);
    Shader::disable();
}

// Returns the parts of the window near what the scene may have lit: within the blur's reach of
// it (the whole window unless the scene's draw paths report). Valid until the next frame.
const std::vector<DrawnArea::Rect>& sceneIntoTexture(Window& window, SceneManager& sm, const FrameResources& r)
{
    attachTexture(r.frameBuffer, r.textureBucket);
    r.frameBuffer.bind(GL_FRAMEBUFFER);
    const unsigned int width = r.textureBucket.getWidth(), height = r.textureBucket.getHeight();
    DrawState::setViewport(width, height);
    Transforms::setProjection(Matrix4::perspective(FIELD_OF_VIEW, ASPECT_RATIO, NEAR_PLANE, FAR_PLANE));
    DrawState::setClearColour(0.0f, 0.0f, 0.0f, 1.0f);
    window.clear();
    const PictureScale::Scope atGlowSize(height);
    DrawnArea::begin(static_cast<int>(width), static_cast<int>(height),
                     static_cast<float>(PictureScale::blurReach(window.getHeight())));
    drawScene(window, sm, r.pulseShader);
    if (!sm.getCurrentScene()->reportsDrawnArea())
        DrawnArea::addAll();
    const std::vector<DrawnArea::Rect>& lit = DrawnArea::end();
    FrameBuffer::unbind(GL_FRAMEBUFFER);
    return lit;
}

// The same view and projection as the pass into the texture, over the whole window (the glow of a
// taller picture is smaller), with the window's depth buffer.
// Returns the error the drawing left (GL_NO_ERROR if none), taken as a check takes it:
// glowOntoWindow reports it at its uniform check ("glGetUniformLocation 'blurOffset'").
GLenum sceneOntoWindow(Window& window, SceneManager& sm, const FrameResources& r)
{
    DrawState::setViewport(window.getWidth(), window.getHeight());
    DrawState::setClearColour(0.0f, 0.0f, 0.0f, 1.0f);
    window.clear();
    drawScene(window, sm, r.pulseShader);
    return GLUtils::takeError();
}

// Further than the blur's reach from what the scene lit, the source is black and so is what either
// blur would write there: the horizontal blur's target is cleared to the black (with the alpha of
// 1) that it writes, and the vertical blur would add black to the window.
void horizontalBlur(Window& window, const FrameResources& r, const std::vector<DrawnArea::Rect>& lit)
{
    attachTexture(r.frameBuffer, r.textureHBlurBucket);
    r.frameBuffer.bind(GL_FRAMEBUFFER);
    DrawState::setClearColour(0.0f, 0.0f, 0.0f, 1.0f);
    window.clear();
    r.hBlurShader.enable();
    setBlurOffset(r.hBlurShader, window);
    drawBlurQuadParts(r.textureBucket, r.textureHBlurBucket.getWidth(), r.textureHBlurBucket.getHeight(), lit);
    Shader::disable();
    GLUtils::checkError("Draw");
    FrameBuffer::unbind(GL_FRAMEBUFFER);
}

void glowOntoWindow(Window& window, const FrameResources& r, GLenum sceneError, const std::vector<DrawnArea::Rect>& lit)
{
    DrawState::beginAddingLight();
    r.vBlurShader.enable();
    if (sceneError != GL_NO_ERROR)
        throw GLErrorException(sceneError, BLUR_OFFSET_CHECK);
    setBlurOffset(r.vBlurShader, window);
    drawBlurQuadParts(r.textureHBlurBucket, window.getWidth(), window.getHeight(), lit);
    Shader::disable();
    DrawState::endAddingLight();
}
}

GlowResources::GlowResources(const Window& window, const std::string& shaderFolder)
{
    pulseShader = std::make_unique<Shader>(shaderFolder + "pulse.vs", shaderFolder + "pulse.ps");
    hBlurShader = std::make_unique<Shader>(shaderFolder + "hblur.vs", shaderFolder + "hblur.ps");
    vBlurShader = std::make_unique<Shader>(shaderFolder + "vblur.vs", shaderFolder + "vblur.ps");

    std::cout << "Texture preparation (R2T)" << std::endl;
    prepareTexturing();
    const unsigned int width = PictureScale::glowWidth(window.getWidth(), window.getHeight());
    const unsigned int height = PictureScale::glowHeight(window.getHeight());
    textureBucket = std::make_unique<Texture>(width, height);
    textureHBlurBucket = std::make_unique<Texture>(width, height);

    std::cout << "Frame buffer preparation (R2T)" << std::endl;
    frameBuffer = std::make_unique<FrameBuffer>();
    prepareFrameBuffer(*frameBuffer, *textureBucket);
    frame = std::make_unique<FrameResources>(FrameResources{*pulseShader, *hBlurShader, *vBlurShader,
                                                            *textureBucket, *textureHBlurBucket, *frameBuffer});
}

GlowResources::~GlowResources()
{
    // The framebuffer before the textures attached to it, the textures before the programs.
    frame.reset();
    frameBuffer.reset();
    textureHBlurBucket.reset();
    textureBucket.reset();
    releasePrograms();
}

void GlowResources::releasePrograms()
{
    vBlurShader.reset();
    hBlurShader.reset();
    pulseShader.reset();
}

void drawBlurQuad(const Texture& source, const Window& window)
{
    drawBlurQuadParts(source, window.getWidth(), window.getHeight(),
                      {{0, 0, static_cast<int>(source.getWidth()), static_cast<int>(source.getHeight())}});
}

// The blur programs read their source on whole texels where the quad maps one texel onto one
// pixel: every tap then sits a whole number of texels away, nearest filtering gives the same value
// as linear filtering, and a software rasteriser fetches one texel for a nearest read instead of
// four for a linear one. A glow smaller than its target is read linearly. Outside the quad the
// texture is read smoothly again.
void drawBlurQuadParts(const Texture& source, unsigned int width, unsigned int height,
                       const std::vector<DrawnArea::Rect>& parts)
{
    const bool texelPerPixel = source.getWidth() == width && source.getHeight() == height;
    if (texelPerPixel)
        source.sampleTexelForTexel();
    else
        source.sampleSmoothlyToTheEdges();
    ScreenQuad::drawParts(source, width, height, parts);
    source.sampleSmoothly();
}

// Both renderings of the scene come first, the blur after them. A draw that reads a texture waits
// until the renderer has finished writing it, so with the blur between the two renderings the
// second could not be prepared while the first was being rasterised; the targets are separate,
// so the order changes no pixel.
void composeFrame(Window& window, SceneManager& sm, const FrameResources& resources, CompositionSteps* steps)
{
    StepClock clock(steps);
    const PictureScale::Scope scale(window.getHeight());
    const std::vector<DrawnArea::Rect>& lit = sceneIntoTexture(window, sm, resources);
    clock.lap(&CompositionSteps::sceneIntoTexture);
    const GLenum sceneError = sceneOntoWindow(window, sm, resources);
    clock.lap(&CompositionSteps::sceneOntoWindow);
    horizontalBlur(window, resources, lit);
    clock.lap(&CompositionSteps::horizontalBlur);
    glowOntoWindow(window, resources, sceneError, lit);
    clock.lap(&CompositionSteps::glowOntoWindow);
}

void finishComposition()
{
    DrawState::waitForRenderer();
}

void reportPendingGLError()
{
    const GLenum error = GLUtils::readError();
    if (error != GL_NO_ERROR)
        std::cerr << "OpenGL Error: " << static_cast<unsigned int>(error) << std::endl;
}

void prepareTexturing()
{
    DrawState::drawBothFaces();
}

void prepareFrameBuffer(FrameBuffer& frameBuffer, const Texture& texture)
{
    attachTexture(frameBuffer, texture);
    frameBuffer.bind(GL_FRAMEBUFFER);
    frameBuffer.validate(GL_FRAMEBUFFER);
    FrameBuffer::unbind(GL_FRAMEBUFFER);
}
