// The greetings: one camera rises straight above the grid, looking down, while seven greetings
// come up on the flattened grid one every 2790 ms and stay. Fades in once, never out.
//
// Each step advances in the second update past its threshold: the first one only arms its latch.
#ifndef VURKEL_SCENES_GREETINGSSCENE_H
#define VURKEL_SCENES_GREETINGSSCENE_H

#include "Objects/Font.h"
#include "Scenes/ShotScene.h"

#include <array>

class GreetingsScene : public ShotScene
{
public:
    static const unsigned int GREETING_COUNT = 7;

    GreetingsScene();

    // Greetings 1 to step, in order.
    void draw(Window* pWindow) override;
    bool reportsDrawnArea() const override { return true; }
    // The first call only records the start. Then keeps the grid flat, brings the greetings up
    // and runs the grid's wave; false (grid colours reset) once the shot is over.
    bool update(const SceneStep& step) override;

    unsigned int getStep() const { return step; }
    bool isLatched(unsigned int k) const { return latches[k]; }
    // The greetings draw() writes in the frame shown: rows 0 .. getRowCount() - 1.
    unsigned int getRowCount() const { return shown(previousStep, step); }
    static const FontText& getRow(unsigned int row);

private:
    void advanceGreetings(unsigned int camTime);
    void keepPrevious() override;

    Font f;
    unsigned int step = 0; // number of greetings shown
    unsigned int previousStep = 0; // before the last step
    std::array<bool, GREETING_COUNT> latches{};
};

#endif
