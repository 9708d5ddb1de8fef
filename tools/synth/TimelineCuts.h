// The cuts the score is laid on, read from the demo's own timeline.
#ifndef VURKEL_SYNTH_TIMELINECUTS_H
#define VURKEL_SYNTH_TIMELINECUTS_H

#include "Score.h"

namespace synth
{
// A scene's length follows its cameras and the timeline's fixed steps alone, so every seed gives
// the same cuts; the demo's own seed is used all the same.
constexpr unsigned int TIMELINE_SEED = 42;

Cuts timelineCuts(unsigned int seed = TIMELINE_SEED);
}

#endif
