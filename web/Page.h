// What the demo's entry tells the page (web/index.html), and asks it. The page keeps its side in
// `Module.vurkel`; the entry calls back with vurkel_play() and vurkel_escape().
#ifndef VURKEL_WEB_PAGE_H
#define VURKEL_WEB_PAGE_H

extern "C" {
// Everything is built: the start screen asks for the gesture.
void pageReady();
// The first picture of a run has been handed to the browser.
void pageFirstPicture();
// The run is over: the end screen, full screen left. `status` is what the desktop's entry would
// have returned (0: the timeline ended or Escape).
void pageEnded(int status);
// One row of the timeline's table, in playing order: the page lists the scenes with their still
// moments (the tests freeze it there).
void pageScene(const char* name, double stillSeconds);
// ?at=: the picture shows the timeline `seconds` after its start, and stays.
void pageFrozen(double seconds);
// The URL parameter `name` as a number; `fallback` when it is absent or not a number.
double pageNumber(const char* name, double fallback);
// Milliseconds of sound handed to the browser and not heard yet: what its audio queue holds
// ahead of its clock, plus the output's latency. 0 without an audio output.
double pageAudioQueuedMs();
// The page starts timing the display's refreshes (the browser's frame callbacks while nothing
// else runs in them).
void pageWatchDisplay();
// The display's refresh interval in ms as timed since pageWatchDisplay() (the median of the
// intervals), and the timing stops; later calls give the same. 0 when too few were seen.
double pageDisplayIntervalMs();
// From now on the moment of each animation frame (requestAnimationFrame's) is kept where the
// engine's clock reads it (Module.vurkelFrameTime), until pageLeaveAnimationFrames().
void pageFollowAnimationFrames();
// The frames come from a timer for now: the engine's clock is performance.now() again.
void pageLeaveAnimationFrames();
// With ?stats=1: a frame of `scene` composed for `momentMs` of the timeline, `fraction` of the
// way from the step before it to the next, was handed to the browser. Kept in
// Module.vurkel.frames (moments, fractions, scenes, and the times of the animation frames that
// drew them), for whoever reads them.
void pageFrameShown(double momentMs, double fraction, int scene);
// From now on the page counts the frames handed to the audio output, and the gaps between them.
void pageCountSound();
}

#endif
