// The second scene: nothing of its own but the shared grid, raised every frame by the music
// spectrum and filmed by four low travels over it. The picture fades in and out on a 5 s cycle
// counted from the scene's start, not from each shot's, so the dips fall before the cuts.
#ifndef VURKEL_SCENES_SPECTRUMSCENE_H
#define VURKEL_SCENES_SPECTRUMSCENE_H

#include "Scenes/ShotScene.h"

class SpectrumScene : public ShotScene
{
public:
    // Builds the four shots in playing order.
    SpectrumScene();

    // Nothing to draw: the scene manager draws the grid.
    void draw(Window* pWindow) override;
    bool reportsDrawnArea() const override { return true; }
    // The first call only records the start time. Later calls run the shots, the fade and one
    // spectrum step of the grid; false once the fourth shot is over.
    bool update(const SceneStep& step) override;
};

#endif
