// The demo's timeline on a virtual clock, for programs that render it offline (capture, bench).
//
// The demo's own core (DemoCore), started in the entry's order and given the seed, so a seed gives
// the same random draws as in the demo and every frame is composed the same way. Only the clock
// differs: frame k shows the moment k frame periods after the start (DemoCore::advanceTo),
// whatever the machine's speed, and the music is mixed offline up to that moment. The scenes read the spectrum of each
// step's own moment of the track, as in the demo.
//
// The picture is drawn off screen at its own size (GLWindow::drawOffScreen), in a tiny window that
// holds the GL context: the composition's viewports and render textures follow the picture, so
// the frames are what the demo shows at that size, whatever the size of the screen.
#ifndef VURKEL_CAPTURE_OFFLINEDEMO_H
#define VURKEL_CAPTURE_OFFLINEDEMO_H

#include "Png.h"
#include "Scenes/Timeline.h"
#include "main/DemoCore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Window;

// The track, under the data's folder.
extern const char* const MUSIC_FILE;

// Frame k's moment: k x period after the start, the period a fraction of a millisecond.
class FrameClock
{
public:
    static constexpr unsigned int SAMPLE_RATE = DEMO_SAMPLE_RATE;

    FrameClock() : FrameClock(TIMELINE_STEP_MS, 1) {} // one frame per step of the timeline
    static FrameClock perSecond(unsigned int framesPerSecond) { return FrameClock(1000, framesPerSecond); }
    // `frames` every `seconds` seconds: 60000 every 1001 for 59.94 frames/s.
    static FrameClock perSecond(std::uint64_t frames, std::uint64_t seconds) { return FrameClock(1000 * seconds, frames); }

    // Milliseconds from the start to frame k, rounded to the nearest (for reports).
    std::uint64_t msAt(std::uint64_t frame) const { return (2 * frame * numerator + denominator) / (2 * denominator); }
    // Frame k's moment exactly, in ms of the timeline: what it shows.
    double momentAt(std::uint64_t frame) const
    {
        return static_cast<double>(frame * numerator) / static_cast<double>(denominator);
    }
    // Timeline steps that fit into k frame periods: the step at or before frame k's moment.
    std::uint64_t stepsAt(std::uint64_t frame) const { return frame * numerator / (denominator * TIMELINE_STEP_MS); }
    // Music frames (44.1 kHz) from the start to frame k's moment, exact but for the last sample.
    std::uint64_t samplesAt(std::uint64_t frame) const
    {
        return frame * numerator * SAMPLE_RATE / (denominator * 1000);
    }
    // The frame nearest to `seconds` after the start.
    std::uint64_t frameNearest(double seconds) const;
    double framesPerSecond() const { return 1000.0 * denominator / numerator; }
    // The rate as an exact fraction, e.g. "200/3" (ffmpeg reads it so).
    std::string rateText() const;

private:
    FrameClock(std::uint64_t numeratorMs, std::uint64_t denominator);
    std::uint64_t numerator;   // ms ...
    std::uint64_t denominator; // ... per this many frames
};

// Where each scene begins and how long the timeline is, in frames of a clock.
struct FramePlan
{
    std::uint64_t frameCount = 0;           // frames composed before the last scene ends
    std::vector<std::uint64_t> sceneStarts; // first frame composed with each scene
};

// The frames of a timeline plan at a clock's rate, as DemoCore::advanceTo runs and shows them:
// frame k shows its moment, between the step at or before it and the next, except that a run of
// steps stops after a scene has ended (the next scene is shown once as constructed, at that
// step's moment) and catches up at the next frame.
FramePlan planFrames(const TimelinePlan& steps, const FrameClock& clock);
// planTimeline(seed), in frames of `clock`.
FramePlan planFrames(const FrameClock& clock, unsigned int seed);

// The soundtrack of frames first to last: the music from frame first's moment to frame last + 1's,
// interleaved stereo S16, exactly as OfflineDemo::advance hands it out frame by frame. Needs no
// display. Throws std::runtime_error when the music cannot be loaded.
std::vector<std::int16_t> mixSoundtrack(const FrameClock& clock, std::uint64_t first, std::uint64_t last);

// How a frame of another shape than 4:3 shows the picture.
enum class FrameShape
{
    BARS,   // the 4:3 picture as large as the frame holds it, black bars beside it
    FILLED, // the scene stretched to the frame, as in a window of that shape
    // Filled, and drawn in a window of the frame's size as the demo draws it, swap and all (for
    // the bench: the display must be as large as the frame).
    IN_A_WINDOW,
};

class OfflineDemo
{
public:
    // Builds everything from the files under data/ in the working folder. Throws
    // std::runtime_error with a readable reason (no OpenGL extension, no window of that size,
    // shaders, music), or the engine's own exceptions.
    OfflineDemo(unsigned int width, unsigned int height, unsigned int seed, const FrameClock& clock,
                FrameShape shape = FrameShape::BARS);
    ~OfflineDemo();
    OfflineDemo(const OfflineDemo&) = delete;
    OfflineDemo& operator=(const OfflineDemo&) = delete;

    // The frame that compose() draws.
    std::uint64_t frame() const { return currentFrame; }
    bool finished() const;
    unsigned int sceneIndex() const;
    // Timeline steps run so far.
    std::uint64_t steps() const;
    // How long the last update took to blend what the next frame shows, in ms.
    double blendMs() const { return core->blendMs(); }

    // The demo's composition of the current frame into the off-screen picture; with
    // `steps`, how long each of its steps took.
    void compose(CompositionSteps* steps = nullptr);
    // The frame as composed, top row first: the picture, with the bars around it.
    void readFrame(RgbImage& image) const;

    // To the next frame, in the entry's order: the music plays on to its moment (the mixed
    // stereo S16 samples are appended to `sound` when given), then update() below.
    bool advance(std::vector<std::int16_t>* sound = nullptr);
    // The two halves of advance, for timing the update alone.
    void playMusicToNextFrame(std::vector<std::int16_t>* sound);
    // The timeline's steps due by the frame's moment. False once the last scene has ended;
    // nothing may be composed or updated after that.
    bool update();

    Window& window();
    // Waits as the demo's engine does without vsync (Engine::waitFrame): until one interval of
    // DisplayPacing::DEFAULT_RATE_HZ after the previous frame was let through, at once when late.
    void waitFrame();
    // The frame's size.
    unsigned int width() const { return frameWidth; }
    unsigned int height() const { return frameHeight; }

private:
    unsigned int frameWidth;
    unsigned int frameHeight;
    unsigned int pictureWidth;  // within the frame, in its middle
    unsigned int pictureHeight;
    mutable std::vector<unsigned char> bottomUp; // the picture as read back
    FrameClock clock;
    std::uint64_t currentFrame = 0;
    std::uint64_t mixedSamples = 0;
    std::vector<std::int16_t> mixBuffer;
    std::unique_ptr<DemoCore> core;
};

#endif
