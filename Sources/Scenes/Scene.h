// A scene of the timeline. The timeline runs in fixed steps (Scenes/Timeline.h): each step hands
// the current scene one SceneStep, everything it may read, and the scene pulls nothing from
// anywhere else. Between steps the entry composes frames, each drawing the current scene twice
// (glow texture, then screen): a frame may come after no step, one or several. The first frame of
// every scene is composed before its first step, with the values its constructor left (pulse 0,
// fade 0).
#ifndef VURKEL_SCENES_SCENE_H
#define VURKEL_SCENES_SCENE_H

class GlibcRandom;
class Grid;
class Window;

// What one step of the timeline hands the current scene.
struct SceneStep
{
    static constexpr unsigned int SPECTRUM_SIZE = 512;

    unsigned int time;     // engine time of the step, ms; never 0 ("not started yet")
    const float* spectrum; // SPECTRUM_SIZE bins of the music at the step's moment; null: no music
    Grid& grid;            // the one floor every scene shapes; what a scene leaves, the next finds
    GlibcRandom& random;   // the demo's one random sequence, drawn in timeline order
};

class Scene
{
public:
    Scene() = default;
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Sets up the view (applies the current camera); the grid is drawn through it too.
    virtual void setSceneRender() = 0;
    // Draws the scene's own objects; leaves depth test on and blending off.
    virtual void draw(Window* pWindow) = 0;
    // One step of the scene's own motion at `step.time`. False in the step in which it finishes.
    virtual bool update(const SceneStep& step) = 0;

    // Beat pulse for the glow: 1 on a beat, decaying per frame; 0 in scenes without beats.
    virtual float getPulseValue() const { return pulseValue; }
    // Brightness of the whole picture, 0 (black) to 1.
    virtual float getFadeValue() const { return fadeValue; }
    // True when everything draw() sends goes through a draw path that reports what it may light
    // (3D/DrawnArea.h: the line renderer and the font, the grid, the solid and particle batches):
    // the glow is then drawn only near that. False, the default, has it drawn over the whole
    // picture whatever the scene draws.
    virtual bool reportsDrawnArea() const { return false; }

protected:
    float pulseValue = 0.0f;
    float fadeValue = 0.0f;
};

#endif
