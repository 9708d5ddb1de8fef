// The two rates every part of the demo keeps in step with: the engine's frame, which is also the
// timeline's step, and the sample rate the music is played and its moments counted at.
#ifndef VURKEL_UTILS_DEMORATES_H
#define VURKEL_UTILS_DEMORATES_H

// Milliseconds of one frame of the engine's pacing and of one step of the timeline.
constexpr unsigned int DEMO_STEP_MS = 15;
// Sample frames per second of the music as played.
constexpr unsigned int DEMO_SAMPLE_RATE = 44100;

#endif
