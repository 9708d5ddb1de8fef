#include "OfflineDemo.h"

#include "3D/Camera/RotatingCamera.h"
#include "3D/FrameBuffer.h"
#include "3D/Shader.h"
#include "3D/Texture.h"
#include "Music/Music.h"
#include "Scenes/SceneManager.h"
#include "Scenes/Timeline.h"
#include "Tarnis/Engine.h"
#include "Tarnis/Window.h"
#include "Utils/GLUtils.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <stdexcept>

namespace
{
const char* const MUSIC_FILE = "data/music/vurkel.mp3";

// The entry's orbiting camera: handed to every update, used by no scene.
std::unique_ptr<RotatingCamera> entryCamera()
{
    return std::make_unique<RotatingCamera>(Vector3f(6, 0, 6), 6.0f, 0.3f);
}
}

FrameClock::FrameClock(std::uint64_t numeratorMs, std::uint64_t framesPer)
{
    const std::uint64_t common = std::gcd(numeratorMs, framesPer);
    numerator = numeratorMs / common;
    denominator = framesPer / common;
}

std::uint64_t FrameClock::frameNearest(double seconds) const
{
    return static_cast<std::uint64_t>(std::llround(seconds * 1000.0 * denominator / numerator));
}

std::string FrameClock::rateText() const
{
    const std::uint64_t top = 1000 * denominator;
    const std::uint64_t common = std::gcd(top, numerator);
    const std::uint64_t bottom = numerator / common;
    return std::to_string(top / common) + (bottom == 1 ? "" : "/" + std::to_string(bottom));
}

TimelinePlan planTimeline(const FrameClock& clock, unsigned int seed)
{
    std::srand(seed);
    TimelinePlan plan;
    {
        std::unique_ptr<RotatingCamera> camera = entryCamera();
        SceneManager scenes;
        addTimelineScenes(scenes);
        plan.sceneStarts.push_back(0);
        for (std::uint64_t frame = 1;; ++frame)
        {
            camera->update();
            const unsigned int before = scenes.getCurrentSceneIndex();
            // Without music the scenes keep their spectrum arrays as they are.
            const bool over =
                scenes.update(*camera, nullptr, OfflineDemo::START_TIME + static_cast<unsigned int>(clock.msAt(frame)));
            if (over)
            {
                plan.frameCount = frame;
                break;
            }
            if (scenes.getCurrentSceneIndex() != before)
                plan.sceneStarts.push_back(frame);
        }
    }
    std::srand(seed);
    return plan;
}

OfflineDemo::OfflineDemo(unsigned int width, unsigned int height, unsigned int seed, const FrameClock& frameClock)
    : pictureWidth(width), pictureHeight(height), clock(frameClock)
{
    std::srand(seed);
    engine = std::make_unique<Engine>(EAPI_OpenGL | EAPI_SDL, width, height, "vurkel-capture", false);
    if (!engine->checkVersion(2, 0))
        throw std::runtime_error("the OpenGL driver lacks OpenGL 2.0");
    for (const char* extension : {"GL_ARB_framebuffer_object", "GL_ARB_framebuffer_sRGB"})
        if (!engine->checkExtension(extension))
            throw std::runtime_error(std::string("the OpenGL driver lacks ") + extension);
    Window& win = *engine->getWindow();
    if (win.getWidth() != width || win.getHeight() != height)
        throw std::runtime_error("the display gave a window of " + std::to_string(win.getWidth()) + "x" +
                                 std::to_string(win.getHeight()) + " instead of " + std::to_string(width) +
                                 "x" + std::to_string(height));
    GLint maxTexture = 0;
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    const GLint limit = std::min(maxTexture, std::min(maxViewport[0], maxViewport[1]));
    if (static_cast<GLint>(width) > limit || static_cast<GLint>(height) > limit)
        throw std::runtime_error("the OpenGL driver renders at most " + std::to_string(limit) + " pixels a side");

    music = std::make_unique<Music>();
    music->createOffline();
    if (!music->loadFile(MUSIC_FILE))
        throw std::runtime_error(std::string("cannot load the music '") + MUSIC_FILE + "'");

    camera = entryCamera();
    reportPendingGLError();

    scenes = std::make_unique<SceneManager>();
    addTimelineScenes(*scenes);

    try
    {
        pulseShader = std::make_unique<Shader>("data/shaders/pulse.vs", "data/shaders/pulse.ps");
        hBlurShader = std::make_unique<Shader>("data/shaders/hblur.vs", "data/shaders/hblur.ps");
        vBlurShader = std::make_unique<Shader>("data/shaders/vblur.vs", "data/shaders/vblur.ps");
    }
    catch (const ShaderException& error)
    {
        throw std::runtime_error(std::string("shader programs: ") + error.what());
    }

    prepareTexturing();
    textureBucket = std::make_unique<Texture>(width, height);
    textureHBlurBucket = std::make_unique<Texture>(width, height);
    frameBuffer = std::make_unique<FrameBuffer>();
    prepareFrameBuffer(*frameBuffer, *textureBucket);
    resources = std::make_unique<FrameResources>(
        FrameResources{*pulseShader, *hBlurShader, *vBlurShader, *textureBucket, *textureHBlurBucket, *frameBuffer});

    music->play();
}

OfflineDemo::~OfflineDemo()
{
    if (music)
        music->stop();
}

unsigned int OfflineDemo::sceneIndex() const
{
    return scenes->getCurrentSceneIndex();
}

Window& OfflineDemo::window()
{
    return *engine->getWindow();
}

void OfflineDemo::compose()
{
    if (over)
        throw std::logic_error("the timeline is over: nothing left to compose");
    composeFrame(window(), *scenes, *resources);
}

void OfflineDemo::show()
{
    compose();
    window().refresh();
}

void OfflineDemo::readFrame(RgbImage& image) const
{
    image.width = pictureWidth;
    image.height = pictureHeight;
    const std::size_t stride = static_cast<std::size_t>(pictureWidth) * 3;
    std::vector<unsigned char> bottomUp(stride * pictureHeight);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(pictureWidth), static_cast<GLsizei>(pictureHeight), GL_RGB,
                 GL_UNSIGNED_BYTE, bottomUp.data());
    GLUtils::checkError("glReadPixels");
    image.pixels.resize(bottomUp.size());
    for (unsigned int y = 0; y < pictureHeight; ++y)
        std::copy_n(&bottomUp[(pictureHeight - 1 - y) * stride], stride, image.row(y));
}

bool OfflineDemo::advance(std::vector<std::int16_t>* sound)
{
    playMusicToNextFrame(sound);
    return update();
}

void OfflineDemo::playMusicToNextFrame(std::vector<std::int16_t>* sound)
{
    if (over)
        throw std::logic_error("the timeline is over: no next frame");
    ++currentFrame;
    const std::uint64_t target = clock.samplesAt(currentFrame);
    const std::size_t frames = static_cast<std::size_t>(target - mixedSamples);
    mixBuffer.resize(2 * frames);
    music->mixOffline(mixBuffer.data(), frames);
    mixedSamples = target;
    if (sound)
        sound->insert(sound->end(), mixBuffer.begin(), mixBuffer.end());
}

bool OfflineDemo::update()
{
    camera->update();
    over = scenes->update(*camera, music.get(), START_TIME + static_cast<unsigned int>(clock.msAt(currentFrame)));
    return !over;
}
