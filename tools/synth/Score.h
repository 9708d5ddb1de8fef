// The demo's piece as data: sections laid on the picture's timeline, drum patterns, chords, bass
// line, arpeggio and melody, unrolled into one list of note events plus the automation curves
// the mixer follows.
//
// The piece counts in beats at about 120 BPM, beat 0 being the drop. Each section change falls on
// one of the picture's cuts: the beats between two cuts are a whole number, and the tempo map
// stretches them over the cut-to-cut time (under 1 % from 120 BPM), so the drums come in, stop and
// drop on the very step at which the scene changes.
#ifndef VURKEL_SYNTH_SCORE_H
#define VURKEL_SYNTH_SCORE_H

#include "Dsp.h"

#include <utility>
#include <vector>

namespace synth
{
// The beat the echoes are timed to; each section's own beat is within 1 % of it.
constexpr double NOMINAL_SECONDS_PER_BEAT = 0.5;
// Rendered length: the echo and reverb tails die out after the picture's end, then the file ends
// in silence so that looping it back to the (silent) start does not click.
constexpr double RENDER_LENGTH = 106.0;

// Seconds from the start at which the picture cuts to each scene after the titles, and its end.
struct Cuts
{
    double groove;    // the spectrum scene: the drums come in
    double breakdown; // the greetings: the drums stop
    double drop;      // the first fountains: the drop
    double peak;      // the impulses: crash and lead
    double finale;    // the world: back down, then the fade-out that ends with the picture
    double end;       // the last scene has ended
};

// Beats to seconds: constant tempo between the cuts, each cut on a whole beat.
class TempoMap
{
public:
    explicit TempoMap(const Cuts& cuts);
    double time(double beat) const;

private:
    std::vector<std::pair<double, double>> anchors; // (beat, seconds), increasing
};

enum class Instrument
{
    Kick,
    Clap,
    Snare,
    ClosedHat,
    OpenHat,
    Crash,
    Riser,
    Bass,
    Pad,
    Lead,
    Arp,
    Bell,
};

struct NoteEvent
{
    Instrument instrument;
    double time;     // seconds from the start of the piece
    double length;   // seconds the note is held (drums: ignored or used as their own length)
    int pitch;       // MIDI note number; the kick's tail rings at it, other drums ignore it
    double velocity; // 0..1
    double pan;      // -1 left .. 1 right
};

struct Score
{
    TempoMap tempo;
    std::vector<NoteEvent> notes; // sorted by time
    Curve padCutoff;              // Hz
    Curve arpCutoff;              // Hz
    Curve leadCutoff;             // Hz
    Curve masterFade;             // gain of everything but the kick
    Curve kickFade;               // the kick fades later: it keeps pulsing the picture
};

Score composeScore(const Cuts& cuts);

// Beats at which the sections change, the same beats the cuts fall on (in the order of Cuts).
extern const double SECTION_BEATS[6];

// Onsets of every kick, in seconds: the sidechain and the calibration tool key on them.
std::vector<double> kickTimes(const Score& score);
}

#endif
