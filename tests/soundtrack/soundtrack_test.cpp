// The committed track against the picture and against what a listener's meters read. Cut times
// come from the timeline itself, event times from the decoded MP3, so a change to either side
// (a camera's length, the score, a stale MP3) fails here.
#include "Instruments.h"
#include "Mixer.h"
#include "Music/Mp3Decoder.h"
#include "SceneCalibration.h"
#include "Scenes/SceneManager.h"
#include "Scenes/Timeline.h"
#include "Score.h"
#include "TimelineCuts.h"
#include "TrackAnalysis.h"
#include "Utils/GlibcRandom.h"
#include "Utils/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const std::string SOURCE_DIR = VURKEL_SOURCE_DIR;
const std::string TRACK = SOURCE_DIR + "/data/music/vurkel.mp3";
const double STEP_SECONDS = TIMELINE_STEP_MS / 1000.0;

const Pcm& committedTrack()
{
    static const Pcm pcm = [] {
        Pcm decoded;
        std::string error;
        EXPECT_TRUE(decodeMp3File(TRACK, decoded, error)) << error;
        return decoded;
    }();
    return pcm;
}

const TimelinePlan& demoPlan()
{
    static const TimelinePlan plan =
        planTimeline(static_cast<unsigned int>(Settings(SOURCE_DIR + "/data/settings.ini").getInteger("seed", 42)));
    return plan;
}

double cutOf(unsigned int scene)
{
    return TimelinePlan::secondsAt(demoPlan().sceneStarts.at(scene));
}

double cutOf(MusicCue cue)
{
    return cutOf(timelineSceneOf(cue));
}

synth::Cuts demoCuts()
{
    return synth::timelineCuts(static_cast<unsigned int>(Settings(SOURCE_DIR + "/data/settings.ini").getInteger("seed", 42)));
}

const std::vector<double>& committedKicks()
{
    static const std::vector<double> kicks =
        soundtrack::findKicks(committedTrack(), synth::kickTemplates(synth::composeScore(demoCuts()), 0.025));
    return kicks;
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}

TEST(Soundtrack, EverySectionChangeFallsWithinAStepOfItsCut)
{
    ASSERT_GT(committedTrack().frames(), 0u);
    ASSERT_EQ(demoPlan().sceneStarts.size(), TIMELINE_SCENE_COUNT);
    // Every kick of the score is found, none more: the detector sees what the events are read from.
    EXPECT_EQ(committedKicks().size(), synth::kickTimes(synth::composeScore(demoCuts())).size());

    const soundtrack::SectionEvents events =
        soundtrack::findSectionEvents(committedTrack(), committedKicks(), cutOf(MusicCue::Peak), cutOf(MusicCue::Finale));
    struct Row
    {
        const char* what;
        double event;
        MusicCue cue;
    };
    const Row rows[] = {
        {"drums in", events.drumsIn, MusicCue::DrumsIn},   {"drums out", events.drumsOut, MusicCue::DrumsOut},
        {"the drop", events.drop, MusicCue::Drop},         {"crash and lead", events.peak, MusicCue::Peak},
        {"hats and clap drop out", events.finale, MusicCue::Finale},
    };
    for (const Row& row : rows)
        EXPECT_LE(std::fabs(row.event - cutOf(row.cue)), STEP_SECONDS)
            << row.what << " at " << row.event << " s, the cut to " << TIMELINE_SCENES[timelineSceneOf(row.cue)].name
            << " at " << cutOf(row.cue) << " s";

    // The two last changes are real crashes, not hats that happen to ring near the cut.
    for (unsigned int scene : {timelineSceneOf(MusicCue::Peak), timelineSceneOf(MusicCue::Finale)})
    {
        double strength = 0.0;
        soundtrack::findBrightOnset(committedTrack(), cutOf(scene), soundtrack::CRASH_SEARCH, strength);
        EXPECT_GE(strength, 4.0) << "the crash at the cut to " << TIMELINE_SCENES[scene].name;
    }
}

namespace
{
struct Ramp
{
    double start; // seconds at which the level leaves 1
    double end;   // seconds at which it reaches 0
};

// The fade-out of the last scene as the picture shows it: its fade value at every step, the line
// through two steps of the ramp extended to 1 and to 0.
Ramp pictureFade()
{
    const unsigned int seed = static_cast<unsigned int>(Settings(SOURCE_DIR + "/data/settings.ini").getInteger("seed", 42));
    GlibcRandom random(seed);
    SceneManager scenes(random);
    addTimelineScenes(scenes);
    TimelineSteps timeline(scenes, nullptr, 1000);
    std::vector<std::pair<double, float>> fades; // (seconds, fade) through the last scene
    while (!timeline.runTo(timeline.stepsRun() + 1))
        if (scenes.getCurrentSceneIndex() == TIMELINE_SCENE_COUNT - 1)
            fades.emplace_back(TimelinePlan::secondsAt(timeline.stepsRun()), scenes.getCurrentScene()->getFadeValue());
    bool full = false;
    for (std::size_t i = 0; i + 1 < fades.size(); ++i)
    {
        full = full || fades[i].second == 1.0f;
        if (!full || fades[i].second == 1.0f)
            continue;
        const double slope = (fades[i + 1].second - fades[i].second) / (fades[i + 1].first - fades[i].first);
        return {fades[i].first + (1.0 - fades[i].second) / slope, fades[i].first - fades[i].second / slope};
    }
    ADD_FAILURE() << "the last scene never fades out";
    return {0.0, 0.0};
}
}

// The music's fade-out is the picture's: it leaves full level and reaches silence at the same
// steps (read from the score's fade curve and from the last scene's fade value at every step).
TEST(Soundtrack, TheMusicFadesOutWithThePicture)
{
    const synth::Score score = synth::composeScore(demoCuts());
    Ramp music{-1.0, -1.0};
    for (double t = cutOf(TIMELINE_SCENE_COUNT - 1); t < synth::RENDER_LENGTH; t += 0.0005)
    {
        const double level = score.masterFade.at(t);
        if (music.start < 0.0 && level < 1.0)
            music.start = t;
        if (music.end < 0.0 && level <= 0.0)
            music.end = t;
    }
    const Ramp picture = pictureFade();
    EXPECT_NEAR(music.start, picture.start, STEP_SECONDS);
    EXPECT_NEAR(music.end, picture.end, STEP_SECONDS);
}

// A kick whose tail rings between the notes of the chord above it muddies the low end; each one
// rings on a note of the chord that sounds when it strikes.
TEST(Soundtrack, EveryKickTailRingsOnANoteOfTheChordAboveIt)
{
    const synth::Score score = synth::composeScore(demoCuts());
    std::set<int> pitchesChecked;
    int kicks = 0;
    for (const synth::NoteEvent& kick : score.notes)
    {
        if (kick.instrument != synth::Instrument::Kick)
            continue;
        ++kicks;
        std::set<int> chord;
        for (const synth::NoteEvent& pad : score.notes)
            if (pad.instrument == synth::Instrument::Pad && pad.time <= kick.time + 1e-9 &&
                kick.time < pad.time + pad.length)
                chord.insert(pad.pitch % 12);
        ASSERT_FALSE(chord.empty()) << "no chord above the kick at " << kick.time << " s";

        // The tail's pitch, from the zero crossings of the kick alone between 150 and 350 ms.
        synth::Bus bus(static_cast<std::size_t>(0.5 * synth::SAMPLE_RATE));
        synth::renderNote({synth::Instrument::Kick, 0.0, 0.0, kick.pitch, 1.0, 0.0}, score, 1, bus);
        int crossings = 0;
        double firstCrossing = 0.0, lastCrossing = 0.0;
        for (std::size_t i = static_cast<std::size_t>(0.15 * synth::SAMPLE_RATE);
             i < static_cast<std::size_t>(0.35 * synth::SAMPLE_RATE); ++i)
            if ((bus.left[i - 1] < 0.0f) != (bus.left[i] < 0.0f))
            {
                const double t = (i - 1 + bus.left[i - 1] / (bus.left[i - 1] - bus.left[i])) / synth::SAMPLE_RATE;
                if (!crossings++)
                    firstCrossing = t;
                lastCrossing = t;
            }
        ASSERT_GE(crossings, 10);
        const double hz = 0.5 * (crossings - 1) / (lastCrossing - firstCrossing);
        const double note = 69.0 + 12.0 * std::log2(hz / 440.0);
        const int nearest = static_cast<int>(std::lround(note));
        EXPECT_LT(std::fabs(note - nearest), 0.25) << "the tail at " << hz << " Hz is between notes";
        EXPECT_TRUE(chord.count(nearest % 12))
            << "the kick at " << kick.time << " s rings at " << hz << " Hz, not a note of the chord above it";
        pitchesChecked.insert(kick.pitch);
    }
    EXPECT_GT(kicks, 100);
    // Tuned to the chords, the kick follows them: not one fixed pitch.
    EXPECT_GE(pitchesChecked.size(), 2u);
}

namespace
{
struct MeteredCase
{
    const char* name;
    Pcm (*load)();
};

Pcm renderedWav()
{
    return synth::renderAsWritten(synth::composeScore(demoCuts()));
}

Pcm decodedMp3()
{
    return committedTrack();
}

class Meters : public ::testing::TestWithParam<MeteredCase>
{
};
}

// Loud like a finished track but with headroom for converters that overshoot between samples; the
// top softer with every octave, as ordinary mixes are.
TEST_P(Meters, LoudnessTruePeakAndTheTopOfTheSpectrum)
{
    const Pcm pcm = GetParam().load();
    ASSERT_EQ(pcm.channels, 2u);
    const soundtrack::LoudnessFigures loudness = soundtrack::measureLoudness(pcm);
    EXPECT_GE(loudness.integrated, -14.0);
    EXPECT_LE(loudness.integrated, -10.0);
    EXPECT_LE(loudness.truePeakDb, -1.0);
    // The quiet titles and greetings against the loud scenes: a range of some LU, not a wall.
    EXPECT_GE(loudness.range, 4.0);
    EXPECT_LE(loudness.range, 8.0);

    const std::vector<double> edges = {2000, 4000, 8000, 16000, 20000};
    const std::vector<double> density = soundtrack::bandDensityDb(pcm, edges);
    for (std::size_t band = 1; band < density.size(); ++band)
        EXPECT_LE(density[band] - density[band - 1], -3.0)
            << edges[band] << "-" << edges[band + 1] << " Hz against the octave below";

    // The loop point: both ends silent, so the endless loop does not click.
    for (unsigned int c = 0; c < pcm.channels; ++c)
        EXPECT_LT(std::fabs(pcm.samples[c] - pcm.samples[(pcm.frames() - 1) * pcm.channels + c]), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Soundtrack, Meters,
                         ::testing::Values(MeteredCase{"SynthesisersWav", renderedWav},
                                           MeteredCase{"CommittedMp3", decodedMp3}),
                         [](const ::testing::TestParamInfo<MeteredCase>& info) { return info.param.name; });

// What the scenes are built for, read as the demo reads the spectrum at each step: the glow pulses
// on the kicks in the three scenes that pulse, and the impulse scenes get waves from the low bins.
TEST(Soundtrack, ScenesGetPulsesOnTheKicksAndImpulsesFromTheLowBins)
{
    const std::vector<soundtrack::SceneFigures> scenes = soundtrack::calibrateScenes(
        soundtrack::spectrumPerStep(committedTrack(), demoPlan()), demoPlan(), committedKicks());
    ASSERT_EQ(scenes.size(), TIMELINE_SCENE_COUNT);
    struct Range
    {
        MusicCue cue;
        double pulseMin, pulseMax; // % of steps with bin 2 >= 0.25
        double kicksSeenMin;       // % of the scene's kicks
        double impulseMin, impulseMax; // % of steps with a loud low bin (0-7 in scene 5, 0-9 in scene 6); 0: not checked
    };
    const Range ranges[] = {
        {MusicCue::Drop, 14.0, 21.0, 100.0, 0.0, 0.0},
        {MusicCue::Peak, 14.0, 21.0, 100.0, 44.0, 54.0},
        {MusicCue::Finale, 12.0, 19.0, 90.0, 36.0, 46.0},
    };
    for (const Range& range : ranges)
    {
        const unsigned int scene = timelineSceneOf(range.cue);
        const soundtrack::SceneFigures& f = scenes[scene];
        const char* name = TIMELINE_SCENES[scene].name;
        EXPECT_GE(f.percentOf(f.pulse), range.pulseMin) << name;
        EXPECT_LE(f.percentOf(f.pulse), range.pulseMax) << name;
        EXPECT_LE(f.percentOf(f.offBeat), 0.5) << name << ": the pulse fires off the beat";
        EXPECT_GE(f.kicks, 20) << name;
        EXPECT_GE(f.kicksSeenPercent(), range.kicksSeenMin) << name;
        if (range.impulseMax > 0.0)
        {
            const long impulses = range.cue == MusicCue::Peak ? f.low8 : f.low10;
            EXPECT_GE(f.percentOf(impulses), range.impulseMin) << name;
            EXPECT_LE(f.percentOf(impulses), range.impulseMax) << name;
        }
    }
    // The greetings have no drums: no pulse there to speak of.
    const soundtrack::SceneFigures& greetings = scenes[timelineSceneOf(MusicCue::DrumsOut)];
    EXPECT_LE(greetings.percentOf(greetings.pulse), 1.0);
}

// The committed file is what the script makes from the score, from any folder: render, encode
// twice, compare, and the bytes match the repository's.
TEST(Soundtrack, TheCommittedMp3IsWhatTheEncodeScriptMakes)
{
    if (std::system("command -v lame >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "lame is not installed";
    const fs::path work = fs::path(VURKEL_BINARY_DIR) / "test-output" / "soundtrack";
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path synthDir = fs::path(VURKEL_SYNTH_BIN).parent_path().parent_path().parent_path();
    const std::string command = "cd '" + work.string() + "' && '" + SOURCE_DIR + "/tools/soundtrack/encode.sh' '" +
                                synthDir.string() + "' encoded.mp3 > encode.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readBytes((work / "encode.log").string());
    const std::string encoded = readBytes((work / "encoded.mp3").string());
    ASSERT_FALSE(encoded.empty());
    EXPECT_TRUE(encoded == readBytes(TRACK)) << "data/music/vurkel.mp3 is not what tools/soundtrack/encode.sh makes "
                                                "from the score: run it and commit the result";
}
