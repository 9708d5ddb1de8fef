// The demo's piece as data: sections laid on the picture's timeline, drum patterns, chords, bass
// line, arpeggio and melody, unrolled into one list of note events plus the automation curves
// the mixer follows.
//
// 120 BPM puts a 4/4 bar at 2 s, so the 10 s, 15 s and 25 s scenes after the drop are whole
// (or half) bars; beat 0 is the drop and the earlier sections count back from it. The picture's
// scenes start one frame late per camera (about 11.34, 33.43, 52.98, 63.01 and 78.02 s): the
// grid sits a few tens of milliseconds ahead of them, which the sound device's own latency
// takes back.
#ifndef VURKEL_SYNTH_SCORE_H
#define VURKEL_SYNTH_SCORE_H

#include "Dsp.h"

#include <vector>

namespace synth
{
constexpr double SECONDS_PER_BEAT = 0.5;
constexpr double DROP_TIME = 52.96;

constexpr double beatTime(double beat)
{
    return DROP_TIME + beat * SECONDS_PER_BEAT;
}

// The picture stops about here; the fade-out reaches silence at the same moment.
constexpr double END_OF_PIECE = beatTime(100);
// Rendered length: the echo and reverb tails die out, then the file ends in silence so that
// looping it back to the (silent) start does not click.
constexpr double RENDER_LENGTH = 106.0;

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
    int pitch;       // MIDI note number; drums ignore it
    double velocity; // 0..1
    double pan;      // -1 left .. 1 right
};

struct Score
{
    std::vector<NoteEvent> notes; // sorted by time
    Curve padCutoff;              // Hz
    Curve arpCutoff;              // Hz
    Curve leadCutoff;             // Hz
    Curve masterFade;             // gain of everything but the kick
    Curve kickFade;               // the kick fades later: it keeps pulsing the picture
};

Score composeScore();

// Onsets of every kick, in seconds: the sidechain and the calibration tool key on them.
std::vector<double> kickTimes(const Score& score);
}

#endif
