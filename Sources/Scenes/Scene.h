// A scene of the timeline. Each frame the entry draws the current scene twice (glow texture, then
// screen) and then updates it once with the engine time; the first frame of every scene is drawn
// before its first update, with the values its constructor left (pulse 0, fade 0).
#ifndef VURKEL_SCENES_SCENE_H
#define VURKEL_SCENES_SCENE_H

class Camera;
class Grid;
class Music;
class Window;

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
    // Advances to engine time `time` (ms). False in the update in which the scene finishes.
    virtual bool update(const Camera& camera, Grid* pGrid, Music* pMusic, unsigned int time) = 0;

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
