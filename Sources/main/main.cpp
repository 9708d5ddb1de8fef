// Vurkel: builds everything in a fixed order, plays the timeline with its music, tears down in
// reverse order. The only exception handlers of the program live here and become exit codes:
// 0 normal end (also with missing hardware), -2 engine start-up, -3 shaders or OpenGL errors,
// -4 anything else. Stop signals end the demo like Escape, with status 128 + signal; a window
// lost to an X error ends it the same way with -4.
// The timeline runs in fixed steps on the music's clock (see DemoCore and TimelineClock), so the
// picture keeps to the music however fast or slow the machine composes its frames; each frame is
// composed for that clock's moment as its composition begins. The frames follow the display
// (Tarnis/DisplayPacing): swaps synced to its refresh, else the engine waits at its rate.
// Before all that: closed standard streams are opened on /dev/null, --help and --version are
// answered (any other argument named on stderr and ignored), the process splits so that a supervisor outlives the demo (any death puts the display
// mode back), and the folder holding data/ is entered.
#include "Tarnis/Controllers/InputManager.h"
#include "Tarnis/Engine.h"
#include "Tarnis/Host.h"
#include "Tarnis/Supervisor.h"
#include "Utils/DataFolder.h"
#include "Utils/GLUtils.h"
#include "Utils/PlainFile.h"
#include "Utils/StandardStreams.h"
#include "main/CommandLine.h"
#include "main/DemoCore.h"
#include "main/DemoSettings.h"
#include "main/Failures.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace
{
// The report on the console, and kept in the user's state folder for a run started from a
// launcher, whose console nobody sees; the last line names the file.
void reportStatistics(DemoCore& demo, const MotionEvenness& evenness)
{
    // Judged against what the frames were paced to in the end (a sync may have given way).
    const DisplayPacing& pacing = demo.engine().pacing();
    FramePacing judged = pacing.means == DisplayPacing::Means::Vsync ? FramePacing::refresh(pacing.intervalMs())
                                                                     : FramePacing::timer(pacing.intervalMs());
    judged.how = pacing.describe();
    demo.setFramePacing(judged);
    std::ostringstream report;
    demo.printStatistics(report);
    evenness.print(report);
    std::istringstream lines(report.str());
    for (std::string line; std::getline(lines, line);)
        std::cout << line << std::endl;

    std::string unknown;
    const std::filesystem::path file = ownFrameReportFile(unknown);
    if (file.empty())
    {
        std::cerr << "Fail to keep the frame report: " << unknown << std::endl;
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    if (std::string reason; !writePlainFile(file.string(), report.str(), reason))
        std::cerr << "Fail to write the frame report '" << file.string() << "': " << reason << std::endl;
    else
        std::cout << "Frame report kept in '" << file.string() << "'" << std::endl;
}

int runDemo(const DisplayChoice& choice)
{
    // Before SDL starts as well: SDL leaves handlers that are not the default in place, where it
    // would otherwise turn a signal that comes while the window opens into a quit event that
    // nobody reads. Taken again once the engine is up, in case a library did not.
    Host::catchStopRequests();
    const DemoSettings settings = readDemoSettings();
    const bool statisticsWanted = settings.statistics;
    Engine::askSwapSync(settings.vsync);
    DemoSetup setup = settings.setup;
    // The command line wins over the settings file.
    if (choice.window)
        setup.fullscreen = false;
    if (choice.native)
    {
        setup.width = setup.height = 0;
        setup.barsAround = true;
    }
    else if (choice.width > 0)
    {
        setup.width = choice.width;
        setup.height = choice.height;
        setup.barsAround = false;
    }
    DemoCore demo(setup);
    Host::catchStopRequests();

    if (const std::optional<int> ended = demo.buildForStart(DEMO_MUSIC_FILE, DEMO_SHADER_FOLDER))
        return *ended;

    demo.start();
    std::cout << "Start !" << std::endl;

    // The body first, the test after it: every scene is composed once before its first update.
    // The frame is composed before the wait and shown after it, so that frames reach the screen
    // at the pacing's interval even when their cost varies; the moment it is composed for is
    // that of the frame before it reaching the screen (Engine::getTime), one interval before it
    // is shown itself, the same for every frame.
    MotionEvenness evenness(statisticsWanted ? MotionEvenness::RUN_FRAMES : 0);
    for (;;)
    {
        demo.prepare();

        demo.input().update();
        demo.engine().waitFrame();
        demo.present();
        if (statisticsWanted)
            evenness.frameShown(demo.sceneIndex(), demo.frameMoment());

        if (demo.input().needEscape() || Host::stopRequested())
            break;
        if (demo.advanceInRealTime())
            break;
    }

    Host::watchShutdown();
    if (statisticsWanted)
        reportStatistics(demo, evenness);
    std::cout << "End !" << std::endl;
    demo.shutdown();
    return Host::stopStatus();
}
}

int main(int argc, char** argv)
{
    openClosedStandardStreams();
    if (const std::optional<int> answered = answerCommandLine(argc, argv, VURKEL_VERSION, std::cout, std::cerr))
        return *answered;
    runUnderSupervisor();
    // Without data/ the demo still starts, and says which file it missed as it always did.
    if (std::string failure; !enterDataFolder(failure))
        std::cerr << failure << std::endl;
    try
    {
        return runDemo(displayChoice(argc, argv, std::cerr));
    }
    catch (const std::exception&)
    {
        return reportFailure(std::current_exception());
    }
}
