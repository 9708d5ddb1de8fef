// Sixth and last scene: one 25 000 ms glide low across the grid, whose end ends the demo. The
// floor is strewn with 150 cubes, 150 pyramids and 150 spheres; each update in which one of the
// ten lowest bands is loud fires a dark impulse at a random place per loud band and sets one more
// solid of each kind rising. Eighteen fountains in the six palette colours weave along the
// camera's diagonal. Fade in over 500 ms, fade out over the last 15 s, pulse on the bass.
#ifndef VURKEL_SCENES_WORLDSCENE_H
#define VURKEL_SCENES_WORLDSCENE_H

#include "Objects/Cube.h"
#include "Objects/CosineWaveFountain.h"
#include "Objects/SineWaveFountain.h"
#include "Objects/Pyramid.h"
#include "Objects/Sphere.h"
#include "Scenes/ShotScene.h"

#include <memory>
#include <vector>

class WorldScene : public ShotScene
{
public:
    static const unsigned int SOLIDS_PER_KIND = 150;
    // An impulse per band among the lowest IMPULSE_BANDS above IMPULSE_THRESHOLD.
    static constexpr unsigned int IMPULSE_BANDS = 10;
    static constexpr float IMPULSE_THRESHOLD = 0.2f;

    // Builds the shot, the fountains, then the solids: 900 draws from `random`, x then z of each
    // cube, then of each pyramid, then of each sphere.
    explicit WorldScene(GlibcRandom& random);
    // Solids first, then fountains; the camera last.
    ~WorldScene() override;

    // Solids with depth test, then the fountains additively blended without it; leaves depth
    // test on and blending off. Changes no scene state.
    void draw(Window* pWindow) override;
    bool reportsDrawnArea() const override { return true; }
    // Draws two random values per loud band (y coordinate first); none in a quiet step.
    bool update(const SceneStep& step) override;

    // Inspection for tests and tools.
    const Cube& getCube(unsigned int index) const { return *cubes[index]; }
    const Pyramid& getPyramid(unsigned int index) const { return *pyramids[index]; }
    const Sphere& getSphere(unsigned int index) const { return *spheres[index]; }
    unsigned int getCosineWaveFountainCount() const { return static_cast<unsigned int>(parts.size()); }
    unsigned int getSineWaveFountainCount() const { return static_cast<unsigned int>(parts2.size()); }
    const CosineWaveFountain& getCosineWaveFountain(unsigned int index) const { return *parts[index]; }
    const SineWaveFountain& getSineWaveFountain(unsigned int index) const { return *parts2[index]; }

private:
    // Sets the first resting cube, pyramid and sphere rising; nothing once all are up.
    void launch();
    // One impulse per loud band among the lowest ten, and at most one launch.
    void fireImpulses(Grid& grid, GlibcRandom& random);

    std::vector<std::unique_ptr<CosineWaveFountain>> parts;
    std::vector<std::unique_ptr<SineWaveFountain>> parts2;
    std::vector<std::unique_ptr<Cube>> cubes;
    std::vector<std::unique_ptr<Pyramid>> pyramids;
    std::vector<std::unique_ptr<Sphere>> spheres;
    // The draw path: the solids the view may show in one draw, the fountains in another.
    SolidBatch solidBatch;
    ParticleBatch particleBatch;
};

#endif
