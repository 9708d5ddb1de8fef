#include "Score.h"

#include <algorithm>
#include <cstddef>

namespace synth
{
const double SECTION_BEATS[6] = {-83, -39, 0, 20, 50, 100};

namespace
{
// What plays in a section; the arrangement is a table of sections, each a set of layers.
enum Layer : unsigned
{
    KICK = 1u << 0,
    CLAP = 1u << 1,
    HATS = 1u << 2,      // closed hats on the off-beats
    HATS_16 = 1u << 3,   // closed hats on every sixteenth
    OPEN_HAT = 1u << 4,  // open hats on the off-beats
    BASS = 1u << 5,      // off-beat bass
    BASS_ROLL = 1u << 6, // rolling sixteenth bass
    PAD = 1u << 7,
    ARP = 1u << 8,
    LEAD = 1u << 9,
    FILL = 1u << 10, // snare roll over the last two beats
};

struct Section
{
    double startBeat;
    int beats;
    unsigned layers;
    int chordStart;  // index into PROGRESSION of the section's first bar
    int melodyStart; // index into MELODY of the section's first bar
};

struct Chord
{
    int bassRoot;
    int kick; // the kick's tail, 43-55 Hz: the root (under C its fifth; C2 would ring into bin 2)
    int pad[3];
    int arp[4];
};

// A minor: i - VI - III - VII, one chord a bar; E major (V) leads back into the drop.
const Chord A_MINOR = {33, 33, {57, 60, 64}, {69, 72, 76, 81}};
const Chord F_MAJOR = {29, 29, {53, 57, 60}, {65, 69, 72, 77}};
const Chord C_MAJOR = {36, 31, {55, 60, 64}, {67, 72, 76, 79}};
const Chord G_MAJOR = {31, 31, {55, 59, 62}, {67, 71, 74, 79}};
const Chord E_MAJOR = {28, 28, {56, 59, 64}, {68, 71, 76, 80}};
const Chord* const PROGRESSION[4] = {&A_MINOR, &F_MAJOR, &C_MAJOR, &G_MAJOR};

// Sixteen steps a bar. 'X' accent, 'x' normal, 'o' soft, '.' rest.
const char* const KICK_STEPS = "X...X...X...X...";
const char* const CLAP_STEPS = "....x.......x...";
const char* const HAT_STEPS = "..x...x...x...x.";
const char* const HAT_16_STEPS = "oox.oox.oox.ooxo";
const char* const OPEN_HAT_STEPS = "..x...x...x...x.";

// Bass: semitones above the chord's root per sixteenth, REST for silence.
constexpr int REST = -100;
const int BASS_OFFBEAT[16] = {REST, REST, 0, REST, REST, REST, 0, REST, REST, REST, 0, REST, REST, REST, 0, REST};
const int BASS_ROLLING[16] = {REST, REST, 0, 12, REST, REST, 0, 0, REST, REST, 0, 12, REST, REST, 0, 7};

// Arpeggio: index into the chord's four arpeggio notes per sixteenth.
const int ARP_STEPS[16] = {0, 1, 2, 1, 3, 2, 1, 2, 0, 1, 2, 1, 3, 2, 3, 1};

struct MelodyNote
{
    int pitch; // REST for a pause
    double beats;
};

// Eight bars over two turns of the progression: a statement, then a higher answer.
const std::vector<MelodyNote> MELODY[8] = {
    {{69, 1.0}, {72, 0.5}, {76, 1.0}, {74, 0.5}, {72, 1.0}},
    {{69, 1.5}, {72, 0.5}, {77, 1.0}, {76, 1.0}},
    {{76, 1.0}, {79, 1.0}, {76, 0.5}, {74, 0.5}, {72, 1.0}},
    {{74, 1.5}, {71, 0.5}, {67, 1.0}, {71, 1.0}},
    {{76, 1.0}, {81, 1.0}, {79, 0.5}, {76, 0.5}, {72, 1.0}},
    {{77, 1.0}, {76, 0.5}, {72, 0.5}, {69, 2.0}},
    {{79, 1.0}, {76, 1.0}, {72, 1.0}, {76, 1.0}},
    {{74, 2.0}, {71, 1.0}, {74, 1.0}},
};

const unsigned GROOVE = KICK | CLAP | HATS | OPEN_HAT | BASS | PAD;
const unsigned DROP = KICK | CLAP | HATS_16 | OPEN_HAT | BASS_ROLL | PAD | ARP;

const Section SECTIONS[] = {
    // Spectrum scene: the beat comes in, then clap, open hats and bass.
    {-83, 16, KICK | HATS | PAD, 0, 0},
    {-67, 24, GROOVE | ARP, 0, 0},
    {-43, 4, GROOVE | ARP | FILL, 2, 0},
    // Greetings: no drums; the melody over pads, the arpeggio creeping in under a closed filter.
    {-36, 16, PAD | LEAD, 0, 0},
    {-20, 16, PAD | LEAD | ARP, 0, 4},
    // The drop, then the peak with the melody on top; a half-bar fill hands over to the last scene.
    {0, 20, DROP, 0, 0},
    {20, 28, DROP | LEAD, 1, 1},
    {48, 2, KICK | CLAP | BASS_ROLL | PAD | ARP | FILL, 0, 0},
    // Last scene: back down, build up again, full again while everything fades out.
    {50, 8, KICK | HATS | BASS_ROLL | PAD | ARP, 0, 0},
    {58, 8, KICK | CLAP | HATS | OPEN_HAT | BASS_ROLL | PAD | ARP | FILL, 2, 0},
    {66, 34, DROP | LEAD, 0, 4},
};

// Intro: one chord under each of the four titles (a quarter of the time to the groove each), a
// bell figure echoing over it: three bells a title, at these seconds into it.
const double INTRO_BEAT_START = SECTION_BEATS[0];
const double TITLE_BELL_TIMES[3] = {0.40, 1.10, 1.80};
const int INTRO_BELLS[4][3] = {{76, 81, 79}, {77, 81, 84}, {79, 76, 72}, {74, 71, 67}};

const double CRASH_BEATS[] = {-83, -67, -39, 0, 20, 50, 66};

class ScoreWriter
{
public:
    explicit ScoreWriter(Score& target) : score(target) {}

    double at(double beat) const { return score.tempo.time(beat); }

    void add(Instrument instrument, double time, double length, int pitch, double velocity, double pan = 0.0)
    {
        score.notes.push_back({instrument, time, length, pitch, velocity, pan});
    }
    void drum(Instrument instrument, double beat, double velocity, double pan = 0.0, int pitch = 0)
    {
        add(instrument, at(beat), 0.0, pitch, velocity, pan);
    }
    void chord(const Chord& chord, double startTime, double length, double velocity)
    {
        for (int pitch : chord.pad)
            add(Instrument::Pad, startTime, length, pitch, velocity);
        // The root an octave up on top, quieter: a brighter, wider chord.
        add(Instrument::Pad, startTime, length, chord.pad[0] + 12, 0.6 * velocity);
    }

private:
    Score& score;
};

double stepVelocity(char step)
{
    switch (step)
    {
    case 'X':
        return 1.0;
    case 'x':
        return 0.75;
    case 'o':
        return 0.45;
    default:
        return 0.0;
    }
}

void writeSteps(ScoreWriter& writer, Instrument instrument, const char* steps, double barBeat, int stepCount,
                double pan = 0.0, int pitch = 0)
{
    for (int step = 0; step < stepCount; ++step)
    {
        const double velocity = stepVelocity(steps[step]);
        if (velocity > 0.0)
            writer.drum(instrument, barBeat + step * 0.25, velocity, pan, pitch);
    }
}

void writeBar(ScoreWriter& writer, const Section& section, int bar, double barBeat, int stepCount)
{
    const Chord& chord = *PROGRESSION[(bar + section.chordStart) % 4];
    const unsigned layers = section.layers;
    const double sixteenth = 0.25 * NOMINAL_SECONDS_PER_BEAT;

    if (layers & KICK)
        writeSteps(writer, Instrument::Kick, KICK_STEPS, barBeat, stepCount, 0.0, chord.kick);
    if (layers & CLAP)
        writeSteps(writer, Instrument::Clap, CLAP_STEPS, barBeat, stepCount);
    if (layers & HATS)
        writeSteps(writer, Instrument::ClosedHat, HAT_STEPS, barBeat, stepCount, 0.25);
    if (layers & HATS_16)
        writeSteps(writer, Instrument::ClosedHat, HAT_16_STEPS, barBeat, stepCount, 0.25);
    if (layers & OPEN_HAT)
        writeSteps(writer, Instrument::OpenHat, OPEN_HAT_STEPS, barBeat, stepCount, -0.3);

    if (layers & (BASS | BASS_ROLL))
    {
        const int* line = (layers & BASS_ROLL) ? BASS_ROLLING : BASS_OFFBEAT;
        for (int step = 0; step < stepCount; ++step)
        {
            if (line[step] == REST)
                continue;
            const double velocity = (step % 4 == 2) ? 1.0 : 0.7;
            writer.add(Instrument::Bass, writer.at(barBeat + step * 0.25), 0.85 * sixteenth,
                       chord.bassRoot + line[step], velocity);
        }
    }
    if (layers & ARP)
    {
        for (int step = 0; step < stepCount; ++step)
        {
            const double velocity = (step % 4 == 0) ? 1.0 : ((step % 2 == 0) ? 0.8 : 0.65);
            const double pan = (step % 2 == 0) ? -0.4 : 0.4;
            writer.add(Instrument::Arp, writer.at(barBeat + step * 0.25), 0.8 * sixteenth,
                       chord.arp[ARP_STEPS[step]], velocity, pan);
        }
    }
    // Without drums the pads come forward.
    if (layers & PAD)
        writer.chord(chord, writer.at(barBeat), stepCount * sixteenth * 0.97, (layers & KICK) ? 0.8 : 1.0);
    if (layers & LEAD)
    {
        double beat = barBeat;
        for (const MelodyNote& note : MELODY[(bar + section.melodyStart) % 8])
        {
            if (beat + note.beats > barBeat + stepCount * 0.25 + 1e-9)
                break;
            if (note.pitch != REST)
                writer.add(Instrument::Lead, writer.at(beat), note.beats * NOMINAL_SECONDS_PER_BEAT * 0.9, note.pitch,
                           0.9);
            beat += note.beats;
        }
    }
}

void writeSection(ScoreWriter& writer, const Section& section)
{
    for (int bar = 0; bar * 4 < section.beats; ++bar)
    {
        const double barBeat = section.startBeat + bar * 4;
        const int stepCount = std::min(16, (section.beats - bar * 4) * 4);
        writeBar(writer, section, bar, barBeat, stepCount);
    }
    if (section.layers & FILL)
    {
        // Eight sixteenths, swelling into the next downbeat.
        const double fillStart = section.startBeat + section.beats - 2;
        for (int step = 0; step < 8; ++step)
            writer.drum(Instrument::Snare, fillStart + step * 0.25, 0.3 + 0.5 * step / 7.0);
    }
}

void writeIntro(ScoreWriter& writer)
{
    const double grooveStart = writer.at(INTRO_BEAT_START);
    const double titleLength = grooveStart / 4;
    for (int title = 0; title < 4; ++title)
    {
        const double start = title * titleLength;
        const double length = titleLength + 0.3;
        writer.chord(*PROGRESSION[title], start, length, 1.0);
        // A low root under the pad gives the opening some floor.
        writer.add(Instrument::Pad, start, length, PROGRESSION[title]->pad[0] - 12, 0.6);
        for (int bell = 0; bell < 3; ++bell)
            writer.add(Instrument::Bell, start + TITLE_BELL_TIMES[bell], 0.2, INTRO_BELLS[title][bell], 0.9,
                       ((3 * title + bell) % 2) ? 0.45 : -0.45);
    }
    writer.add(Instrument::Riser, writer.at(INTRO_BEAT_START - 5), grooveStart - writer.at(INTRO_BEAT_START - 5), 0,
               0.6);
}

void writeBreakdownEdges(ScoreWriter& writer)
{
    // The three beats between the last groove bar and the breakdown's first bar: a held G.
    writer.chord(G_MAJOR, writer.at(-39), writer.at(-36) - writer.at(-39), 0.8);
    // Last bar before the drop: E major, the melody on the leading tone, snare roll and riser.
    writer.chord(E_MAJOR, writer.at(-4), (writer.at(0) - writer.at(-4)) * 0.97, 0.9);
    writer.add(Instrument::Lead, writer.at(-4), 2 * NOMINAL_SECONDS_PER_BEAT * 0.9, 71, 0.9);
    writer.add(Instrument::Lead, writer.at(-2), 2 * NOMINAL_SECONDS_PER_BEAT * 0.9, 68, 0.9);
    for (int step = 0; step < 16; ++step)
        writer.drum(Instrument::Snare, -4 + step * 0.25, 0.25 + 0.75 * step / 15.0);
    writer.add(Instrument::Riser, writer.at(-8), writer.at(0) - writer.at(-8), 0, 0.8);
    // Short risers into the peak and into the last scene's climax.
    writer.add(Instrument::Riser, writer.at(16), writer.at(20) - writer.at(16), 0, 0.5);
    writer.add(Instrument::Riser, writer.at(58), writer.at(66) - writer.at(58), 0, 0.6);
}
}

TempoMap::TempoMap(const Cuts& cuts)
{
    const double times[6] = {cuts.groove, cuts.breakdown, cuts.drop, cuts.peak, cuts.finale, cuts.end};
    for (int i = 0; i < 6; ++i)
        anchors.emplace_back(SECTION_BEATS[i], times[i]);
}

double TempoMap::time(double beat) const
{
    // Before the first cut and after the last the nearest section's tempo goes on.
    std::size_t segment = 1;
    while (segment + 1 < anchors.size() && beat > anchors[segment].first)
        ++segment;
    const auto& [beat0, time0] = anchors[segment - 1];
    const auto& [beat1, time1] = anchors[segment];
    return time0 + (beat - beat0) * (time1 - time0) / (beat1 - beat0);
}

Score composeScore(const Cuts& cuts)
{
    Score score{TempoMap(cuts), {}, {}, {}, {}, {}, {}};
    ScoreWriter writer(score);
    writeIntro(writer);
    for (const Section& section : SECTIONS)
        writeSection(writer, section);
    writeBreakdownEdges(writer);
    for (double beat : CRASH_BEATS)
        writer.drum(Instrument::Crash, beat, beat == -39 ? 0.6 : 0.8);

    std::stable_sort(score.notes.begin(), score.notes.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.time < b.time; });

    const auto beatTime = [&](double beat) { return score.tempo.time(beat); };
    const double grooveStart = beatTime(INTRO_BEAT_START);
    const double breakdownStart = beatTime(-39);
    score.padCutoff = Curve({{0.0, 250.0},
                             {grooveStart, 1800.0},
                             {breakdownStart - 0.01, 2400.0},
                             {breakdownStart, 500.0},
                             {beatTime(-4), 3500.0},
                             {beatTime(0) - 0.01, 3500.0},
                             {beatTime(0), 1300.0},
                             {beatTime(20), 2200.0},
                             {beatTime(50), 1000.0},
                             {beatTime(66), 3000.0}});
    score.arpCutoff = Curve({{beatTime(-67), 1800.0},
                             {beatTime(-39), 2400.0},
                             {beatTime(-20), 400.0},
                             {beatTime(-4), 2600.0},
                             {beatTime(0), 2200.0},
                             {beatTime(20), 3500.0},
                             {beatTime(50), 1200.0},
                             {beatTime(66), 4000.0}});
    score.leadCutoff = Curve({{beatTime(-36), 1600.0}, {beatTime(0), 2800.0}, {beatTime(20), 3600.0}});
    score.masterFade = Curve({{beatTime(70), 1.0}, {beatTime(100), 0.0}});
    score.kickFade = Curve({{beatTime(80), 1.0}, {beatTime(94), 0.55}, {beatTime(100), 0.0}});
    return score;
}

std::vector<double> kickTimes(const Score& score)
{
    std::vector<double> times;
    for (const NoteEvent& note : score.notes)
        if (note.instrument == Instrument::Kick)
            times.push_back(note.time);
    return times;
}
}
