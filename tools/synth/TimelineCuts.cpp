#include "TimelineCuts.h"

#include "Scenes/Timeline.h"

namespace synth
{
Cuts timelineCuts(unsigned int seed)
{
    const TimelinePlan plan = planTimeline(seed);
    const auto cutOf = [&](MusicCue cue) {
        return TimelinePlan::secondsAt(plan.sceneStarts.at(timelineSceneOf(cue)));
    };
    return {cutOf(MusicCue::DrumsIn), cutOf(MusicCue::DrumsOut), cutOf(MusicCue::Drop),
            cutOf(MusicCue::Peak),    cutOf(MusicCue::Finale),   TimelinePlan::secondsAt(plan.stepCount)};
}
}
