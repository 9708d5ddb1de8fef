// The demo in a web page: the desktop's start-up, frame and shutdown over the same core
// (DemoCore), driven by the browser's frame callback (emscripten_set_main_loop) instead of a loop
// of its own, since a page must hand control back to the browser after every frame.
//
// main() builds everything the desktop builds before "Start !" while the page shows its start
// screen (web/index.html); the viewer's gesture calls vurkel_play(), which starts the music and
// the timeline. The steps follow the music heard: the frames handed to the audio output less what
// the browser holds before they are heard (the audio context's queue and output latency), with
// the desktop's catch-up budget. Each frame is composed for the moment of the animation frame
// before it, one refresh before the browser shows it, the same for every frame: the engine's
// clock is requestAnimationFrame's (Engine::getTime), so motion follows the display's refresh.
// Escape, or leaving full screen, ends the demo as Escape does on the desktop; then the page
// offers to play again, which builds everything anew.
//
// The settings are the desktop's data/settings.ini, with the page's URL parameters added after
// its own pairs by the page (?seed=7&stats=1), so that the same rules and messages apply.
// ?at=SECONDS shows the timeline frozen at that moment (at its end for a moment past it), without
// sound and without a gesture.
#include "Music/Music.h"
#include "Scenes/Timeline.h"
#include "Tarnis/Controllers/InputManager.h"
#include "Utils/DataFolder.h"
#include "Utils/GLUtils.h"
#include "Utils/Settings.h"
#include "main/DemoCore.h"
#include "main/Failures.h"
#include "web/Page.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace
{
// A frozen picture is drawn again a few times a second only, for whoever looks at it.
constexpr int FROZEN_FRAMES_PER_SECOND = 4;
// While frames are drawn the GL's error flag is read at one check in this many. A frame makes
// about 22 checks, and a read waits until the browser's GPU process has carried out everything
// sent before it: reading at every check took 70 % of the page's main thread, and one read in
// 256 checks still held up one frame in a dozen (95th percentile 83 ms against 47). One in 8 192
// is a read every 6 to 12 seconds; an error is reported that late at most. What is built before
// and after the frames reads at every check, as on the desktop.
constexpr unsigned int FRAME_CHECKS_PER_ERROR_READ = 8192;

// The refresh assumed when the page had no time to time the display's before the gesture.
constexpr double DEFAULT_REFRESH_MS = 1000.0 / 60.0;

struct Run
{
    std::unique_ptr<DemoCore> demo;
    bool reportStatistics = false;
    MotionEvenness evenness;
    bool pictureShown = false;
    std::uint64_t lastStep = 0; // for ?at=: the steps after which the last scene is still drawn
};

// A page the browser hides gets no animation frames, and a frozen one nothing at all until it
// resumes: while hidden its frames are driven by a timer (which the browser slows down), and the
// timeline catches up with the music when frames come again.
constexpr int HIDDEN_FRAMES_PER_SECOND = 60;

std::unique_ptr<Run> current;
bool escapeAsked = false;
bool playing = false; // between vurkel_play and the run's end

// The desktop's start-up up to "Start !" (as main.cpp's runDemo does it). True
// when the demo is ready to play; otherwise false, the reason written and `status` what the
// desktop would exit with.
bool buildRun(bool offlineMusic, int& status, bool frozen)
{
    // `at` is the page's own (the moment a still is frozen at, read below).
    const DemoSettings settings = readDemoSettings(DEMO_SETTINGS_FILE, {"at"});
    // The timeline's length, for a moment asked past its end.
    const std::uint64_t steps = frozen ? planTimeline(settings.setup.seed).stepCount : 0;
    DemoSetup setup = settings.setup;
    setup.fullscreen = false; // the page asks the browser for full screen
    setup.offlineMusic = offlineMusic;
    auto run = std::make_unique<Run>();
    run->lastStep = steps > 0 ? steps - 1 : 0;
    run->reportStatistics = settings.statistics;
    if (settings.statistics)
        run->evenness = MotionEvenness(MotionEvenness::RUN_FRAMES);
    run->demo = std::make_unique<DemoCore>(setup);
    DemoCore& demo = *run->demo;
    if (const std::optional<int> ended = demo.buildForStart(DEMO_MUSIC_FILE, DEMO_SHADER_FOLDER))
    {
        status = *ended;
        return false;
    }
    current = std::move(run);
    return true;
}

// Builds a run, catching what the desktop's entry catches; false with the page told why.
bool tryBuildRun(bool offlineMusic, bool frozen = false)
{
    int status = 0;
    try
    {
        if (buildRun(offlineMusic, status, frozen))
            return true;
    }
    catch (const std::exception&)
    {
        status = reportFailure(std::current_exception());
    }
    current.reset();
    pageEnded(status);
    return false;
}

// The music heard, on the browser's audio clock; false when no device plays it.
bool heardMs(Music& music, double& ms)
{
    double ownClock = 0.0;
    if (!music.getHeardMs(ownClock))
        return false;
    ms = std::max(0.0, music.getMsPosition() - pageAudioQueuedMs());
    return true;
}

// One frame of the desktop's loop, its test included: true when the demo is over.
bool playOneFrame(Run& run)
{
    DemoCore& demo = *run.demo;
    // Composed only: the browser shows the frame when this callback returns, so waiting for the GL
    // to finish here (as the desktop does before its wait) would only hold the page up.
    demo.compose();
    demo.input().update();
    demo.present();
    if (run.reportStatistics)
    {
        run.evenness.frameShown(demo.sceneIndex(), demo.frameMoment());
        pageFrameShown(demo.frameMoment(), demo.frameFraction(), static_cast<int>(demo.sceneIndex()));
    }
    if (!run.pictureShown)
    {
        run.pictureShown = true;
        pageFirstPicture();
    }
    if (demo.input().needEscape() || escapeAsked)
        return true;
    double heard = 0.0;
    const bool musicClock = heardMs(demo.music(), heard);
    return demo.advanceInRealTime(musicClock ? &heard : nullptr);
}

// The desktop's shutdown after the loop, then the page's end screen.
void endRun(int status)
{
    emscripten_cancel_main_loop();
    pageLeaveAnimationFrames();
    playing = false;
    GLUtils::readErrorsEvery(1);
    if (status == 0)
    {
        if (current->reportStatistics)
        {
            current->demo->printStatistics(std::cout);
            current->evenness.print(std::cout);
        }
        std::cout << "End !" << std::endl;
        current->demo->shutdown();
    }
    current.reset();
    pageEnded(status);
}

void playFrame()
{
    try
    {
        if (playOneFrame(*current))
            endRun(0);
    }
    catch (const std::exception&)
    {
        const std::exception_ptr failure = std::current_exception();
        // As on the desktop: everything is destroyed, with its lines, before the failure is told.
        current.reset();
        endRun(reportFailure(failure));
    }
}

void drawFrozen()
{
    current->demo->compose();
    current->demo->present();
}

// ?at=SECONDS: the steps up to that moment of the timeline, then the same picture again and again.
// A moment at or past the end shows the end: the last scene's last picture.
void freezeAt(double seconds)
{
    if (!tryBuildRun(true, true))
        return;
    DemoCore& demo = *current->demo;
    demo.start();
    // The nearest step, as the capture tool and the golden frames take a moment.
    const double last = static_cast<double>(current->lastStep);
    const auto target = static_cast<std::uint64_t>(std::min(last, std::round(seconds * 1000.0 / TIMELINE_STEP_MS)));
    while (demo.stepsRun() < target && !demo.runStepsTo(target))
        ;
    GLUtils::readErrorsEvery(FRAME_CHECKS_PER_ERROR_READ);
    drawFrozen();
    pageFrozen(TimelinePlan::secondsAt(demo.stepsRun()));
    emscripten_set_main_loop(drawFrozen, FROZEN_FRAMES_PER_SECOND, 0);
}
}

extern "C" {
// The viewer's gesture: the music and the timeline start ("Start !").
EMSCRIPTEN_KEEPALIVE void vurkel_play()
{
    if (!current && !tryBuildRun(false))
        return;
    escapeAsked = false;
    pageCountSound();
    // The browser calls a frame at each refresh of the display: the report judges against that.
    const double refreshMs = pageDisplayIntervalMs();
    FramePacing pacing = FramePacing::refresh(refreshMs > 0.0 ? refreshMs : DEFAULT_REFRESH_MS);
    pacing.how = refreshMs > 0.0 ? "by the browser's animation frames, the refresh as timed"
                                 : "by the browser's animation frames, assumed (too few timed)";
    current->demo->setFramePacing(pacing);
    pageFollowAnimationFrames();
    current->demo->start();
    std::cout << "Start !" << std::endl;
    GLUtils::readErrorsEvery(FRAME_CHECKS_PER_ERROR_READ);
    playing = true;
    emscripten_set_main_loop(playFrame, 0, 0);
}

// The page was hidden or shown, frozen or resumed: the frames follow animation frames while it is
// shown, a timer otherwise. The loop is set anew, which also drops an animation frame asked for
// before a freeze that the browser never gives.
EMSCRIPTEN_KEEPALIVE void vurkel_visibility(int hidden)
{
    if (!playing)
        return;
    emscripten_cancel_main_loop();
    if (hidden)
        pageLeaveAnimationFrames();
    else
        pageFollowAnimationFrames();
    emscripten_set_main_loop(playFrame, hidden ? HIDDEN_FRAMES_PER_SECOND : 0, 0);
}

// Seconds of the timeline run so far; -1 without a run.
EMSCRIPTEN_KEEPALIVE double vurkel_timeline_seconds()
{
    return current ? TimelinePlan::secondsAt(current->demo->stepsRun()) : -1.0;
}

// Escape as the page saw it (a key press too short for the key state, or full screen left).
EMSCRIPTEN_KEEPALIVE void vurkel_escape()
{
    escapeAsked = true;
}
}

int main()
{
    for (const TimelineScene& scene : TIMELINE_SCENES)
        pageScene(scene.name, scene.stillSeconds);
    // The page's files are packed under /data, the working folder being /.
    if (std::string failure; !enterDataFolder(failure))
        std::cerr << failure << std::endl;
    const double frozenAt = pageNumber("at", -1.0);
    if (frozenAt >= 0.0)
        freezeAt(frozenAt);
    else if (tryBuildRun(false))
    {
        pageWatchDisplay();
        pageReady();
    }
    return 0;
}
