// The demo's timeline: the six scenes in the order they play.
#ifndef VURKEL_SCENES_TIMELINE_H
#define VURKEL_SCENES_TIMELINE_H

class SceneManager;

// Builds the six scenes and adds them in playing order. The first two are both built before
// either is added; every scene draws its random numbers in its constructor, so this order fixes
// what a seed gives.
void addTimelineScenes(SceneManager& sm);

#endif
