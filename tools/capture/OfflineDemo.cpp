#include "OfflineDemo.h"

#include "3D/Shader.h"
#include "Music/Music.h"
#include "Tarnis/Engine.h"
#include "Tarnis/GLWindow.h"
#include "Tarnis/Window.h"
#include "Utils/GLUtils.h"
#include "RenderLimits.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <stdexcept>

const char* const MUSIC_FILE = DEMO_MUSIC_FILE;

namespace
{
// The window only holds the GL context: the picture is drawn off screen, so that any size can be
// rendered on any screen (a 1 x 1 one, say).
const unsigned int CONTEXT_WINDOW_SIZE = 1;
}

FrameClock::FrameClock(std::uint64_t numeratorMs, std::uint64_t framesPer)
{
    // Lowest terms keep the products in the conversions small: 1001000 ms per 60000 frames becomes
    // 1001/60. Neither argument may be zero, since both parts serve as divisors.
    const std::uint64_t common = std::gcd(numeratorMs, framesPer);
    numerator = numeratorMs / common;
    denominator = framesPer / common;
}

std::uint64_t FrameClock::frameNearest(double seconds) const
{
    // At 1001/60, one second is 59.94 frames and gives frame 60.
    return static_cast<std::uint64_t>(std::llround(seconds * 1000.0 * denominator / numerator));
}

std::string FrameClock::rateText() const
{
    // 1001/60 gives 60000/1001, already in lowest terms; a 60 frames/s clock (50/3) gives 3000/50,
    // written as plain "60".
    const std::uint64_t top = 1000 * denominator;
    const std::uint64_t common = std::gcd(top, numerator);
    const std::uint64_t bottom = numerator / common;
    return std::to_string(top / common) + (bottom == 1 ? "" : "/" + std::to_string(bottom));
}

FramePlan planFrames(const TimelinePlan& steps, const FrameClock& clock)
{
    FramePlan plan;
    plan.sceneStarts.push_back(0);
    std::uint64_t done = 0;  // steps run
    std::uint64_t shown = 0; // the step whose state the frame shows (blended towards the next)
    for (std::uint64_t frame = 1;; ++frame)
    {
        const std::uint64_t before = clock.stepsAt(frame);
        // (A run that waits at a cut shows the next scene in the same frames as one that does not.)
        done = steps.runStop(done, before + 1);
        const unsigned int previous = steps.sceneAt(shown);
        shown = done == before + 1 ? before : done;
        if (shown == steps.stepCount)
        {
            plan.frameCount = frame;
            return plan;
        }
        if (steps.sceneAt(shown) != previous)
            plan.sceneStarts.push_back(frame);
    }
}

FramePlan planFrames(const FrameClock& clock, unsigned int seed)
{
    return planFrames(planTimeline(seed), clock);
}

std::vector<std::int16_t> mixSoundtrack(const FrameClock& clock, std::uint64_t first, std::uint64_t last)
{
    Music music;
    music.createOffline();
    if (!music.loadFile(MUSIC_FILE))
        throw std::runtime_error(std::string("cannot load the music '") + MUSIC_FILE + "'");
    music.play();
    // The music moves on only by being mixed, so everything before `first` is mixed and thrown
    // away. The buffer holds at least one stereo sample, even when nothing is skipped.
    const std::uint64_t skipped = clock.samplesAt(first);
    std::vector<std::int16_t> sound(2 * static_cast<std::size_t>(std::max(skipped, std::uint64_t(1))));
    music.mixOffline(sound.data(), static_cast<std::size_t>(skipped));
    // A difference of absolute positions, so neighbouring ranges leave no gap or overlap. At
    // 1001/60 and 44100 Hz, samplesAt gives 0, 735, 1471: frame 0 gets 735 samples and frame 1
    // gets 736.
    const std::size_t kept = static_cast<std::size_t>(clock.samplesAt(last + 1) - skipped);
    sound.assign(2 * kept, 0);
    music.mixOffline(sound.data(), kept);
    music.stop();
    return sound;
}

OfflineDemo::OfflineDemo(unsigned int width, unsigned int height, unsigned int seed, const FrameClock& frameClock,
                         FrameShape shape)
    : frameWidth(width), frameHeight(height), pictureWidth(width), pictureHeight(height), clock(frameClock)
{
    if (shape == FrameShape::BARS)
        fitDesignShape(width, height, pictureWidth, pictureHeight);
    const bool inAWindow = shape == FrameShape::IN_A_WINDOW;
    DemoSetup setup;
    setup.seed = seed;
    setup.width = inAWindow ? width : CONTEXT_WINDOW_SIZE;
    setup.height = inAWindow ? height : CONTEXT_WINDOW_SIZE;
    setup.fullscreen = false;
    setup.caption = "vurkel-capture";
    setup.offlineMusic = true;
    core = std::make_unique<DemoCore>(setup);
    // The engine has named what is missing on the console already.
    if (!core->hasRequiredExtensions())
        throw std::runtime_error("the OpenGL driver lacks OpenGL 2.0 or an extension the glow needs");
    if (const RenderLimits limits = currentRenderLimits(); !limits.fits(width, height))
        throw std::runtime_error(limits.refusal(width, height));
    if (!inAWindow)
        core->drawOffScreen(pictureWidth, pictureHeight);
    else if (window().getWidth() != width || window().getHeight() != height)
        throw std::runtime_error("the display gave a window of " + std::to_string(window().getWidth()) + "x" +
                                 std::to_string(window().getHeight()) + " instead of " + std::to_string(width) +
                                 "x" + std::to_string(height));

    if (!core->loadMusic(MUSIC_FILE))
        throw std::runtime_error(std::string("cannot load the music '") + MUSIC_FILE + "'");
    core->buildTimeline();
    try
    {
        core->buildGlow(DEMO_SHADER_FOLDER);
    }
    catch (const ShaderException& error)
    {
        throw std::runtime_error(std::string("shader programs: ") + error.what());
    }
    core->start();
}

OfflineDemo::~OfflineDemo()
{
    core->music().stop();
}

bool OfflineDemo::finished() const
{
    return core->finished();
}

unsigned int OfflineDemo::sceneIndex() const
{
    return core->sceneIndex();
}

std::uint64_t OfflineDemo::steps() const
{
    return core->stepsRun();
}

Window& OfflineDemo::window()
{
    return core->window();
}

void OfflineDemo::waitFrame()
{
    core->engine().waitFrame();
}

void OfflineDemo::compose(CompositionSteps* steps)
{
    if (core->finished())
        throw std::logic_error("the timeline is over: nothing left to compose");
    core->compose(steps);
}

void OfflineDemo::readFrame(RgbImage& image) const
{
    image.width = frameWidth;
    image.height = frameHeight;
    const std::size_t stride = static_cast<std::size_t>(pictureWidth) * 3;
    bottomUp.resize(stride * pictureHeight);
    glReadBuffer(static_cast<GLenum>(static_cast<GLWindow&>(core->window()).pictureBuffer()));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(pictureWidth), static_cast<GLsizei>(pictureHeight), GL_RGB,
                 GL_UNSIGNED_BYTE, bottomUp.data());
    GLUtils::checkError("glReadPixels");
    // The bars stay black: only the picture's part of the frame is written.
    const unsigned int left = (frameWidth - pictureWidth) / 2, top = (frameHeight - pictureHeight) / 2;
    image.pixels.assign(static_cast<std::size_t>(frameWidth) * frameHeight * 3, 0);
    for (unsigned int y = 0; y < pictureHeight; ++y)
        std::copy_n(&bottomUp[(pictureHeight - 1 - y) * stride], stride, image.row(top + y) + left * 3);
}

bool OfflineDemo::advance(std::vector<std::int16_t>* sound)
{
    playMusicToNextFrame(sound);
    return update();
}

void OfflineDemo::playMusicToNextFrame(std::vector<std::int16_t>* sound)
{
    if (core->finished())
        throw std::logic_error("the timeline is over: no next frame");
    // The frame number moves here, not in update(), so this half must run first; update() then
    // takes its step target from the new number.
    ++currentFrame;
    const std::uint64_t target = clock.samplesAt(currentFrame);
    const std::size_t frames = static_cast<std::size_t>(target - mixedSamples);
    mixBuffer.resize(2 * frames);
    core->music().mixOffline(mixBuffer.data(), frames);
    mixedSamples = target;
    if (sound)
        sound->insert(sound->end(), mixBuffer.begin(), mixBuffer.end());
}

bool OfflineDemo::update()
{
    return !core->advanceTo(clock.momentAt(currentFrame));
}
