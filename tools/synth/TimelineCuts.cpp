/*
 * Converts the plan's step counts to seconds, filling Cuts by position: scenes 1 to 5, then the
 * end.
 */
#include "TimelineCuts.h"

#include "Scenes/Timeline.h"

namespace synth
{
Cuts timelineCuts(unsigned int seed)
{
    const TimelinePlan plan = planTimeline(seed);
    const auto cutOf = [&](unsigned int scene) { return TimelinePlan::secondsAt(plan.sceneStarts.at(scene)); };
    return {cutOf(1), cutOf(2), cutOf(3), cutOf(4), cutOf(5), TimelinePlan::secondsAt(plan.stepCount)};
}
}
