// A scene of the timeline. Steps advance the state, frames draw it between two steps.
//
// The timeline runs in fixed steps (Scenes/Timeline.h): each step hands the current scene one
// SceneStep, everything it may read, and the scene pulls nothing from anywhere else. A frame
// composed for a moment between step k and step k + 1 draws the scene (twice: glow texture, then
// screen) at the fraction of the way from the state step k left to the one step k + 1 left, which
// has therefore run already: whatever moves continuously (cameras, solids, particles, the grid,
// fade, pulse) is blended, whatever happens at a step (a birth, a cut, a random draw) shows from
// that step's moment on. So a scene keeps, beside its state, the part of the state before its
// last step that its frames draw: step() copies it before update() runs. The first frame of every
// scene shows it with the values its constructor left (pulse 0, fade 0).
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
    // The step as the timeline runs it: the drawn state kept as the one before, then update().
    bool step(const SceneStep& step)
    {
        keepPrevious();
        return update(step);
    }
    // Where the frames draw from now on: 0 the state before the last step, 1 (as constructed) the
    // state it left, in between blended.
    void showAt(float fraction) { frameFraction = fraction; }
    float shownFraction() const { return frameFraction; }

    // Beat pulse for the glow: 1 on a beat, decaying per step; 0 in scenes without beats. As shown.
    virtual float getPulseValue() const;
    // Brightness of the whole picture, 0 (black) to 1. As shown.
    virtual float getFadeValue() const;
    // True when everything draw() sends goes through a draw path that reports what it may light
    // (3D/DrawnArea.h: the line renderer and the font, the grid, the solid and particle batches):
    // the glow is then drawn only near that. False, the default, has it drawn over the whole
    // picture whatever the scene draws.
    virtual bool reportsDrawnArea() const { return false; }

protected:
    // Copies what the frames draw of the state into its "before" copy; each scene adds its own.
    virtual void keepPrevious();
    // A value that changes only at steps, as shown: the later one once the frame reaches it.
    template <typename T>
    const T& shown(const T& before, const T& after) const
    {
        return frameFraction >= 1.0f ? after : before;
    }

    float pulseValue = 0.0f;
    float fadeValue = 0.0f;
    float frameFraction = 1.0f;

private:
    float previousPulse = 0.0f;
    float previousFade = 0.0f;
};

#endif
