// The intro titles: four red titles lying just above the flat grid, one per shot of 2820 ms,
// each filmed from low height. The fade cycle runs from the scene's start, not from each shot's,
// so every cut falls a frame later in it than the one before.
#ifndef VURKEL_SCENES_TITLESSCENE_H
#define VURKEL_SCENES_TITLESSCENE_H

#include "Objects/Font.h"
#include "Scenes/ShotScene.h"

class TitlesScene : public ShotScene
{
public:
    static const unsigned int TITLE_COUNT = 4;

    TitlesScene();

    // The title in view.
    void draw(Window* pWindow) override;
    bool reportsDrawnArea() const override { return true; }
    // Starts the scene and its first shot in the same call; false once the fourth shot is over.
    bool update(const SceneStep& step) override;

    unsigned int getTitleIndex() const { return titleIndex; }
    // The title draw() writes in the frame shown; null once the titles are over.
    const FontText* getTitle() const;

private:
    Font f;
    unsigned int titleIndex = 0; // the title shown; follows currentCam
};

#endif
