// The skeleton every scene of the timeline shares: a list of camera travels played in order,
// the index of the one in use, the engine time the scene measures its own time from, the
// 512-bin spectrum buffer, and the fade and beat-pulse rules. Each scene states what differs.
#ifndef VURKEL_SCENES_SHOTSCENE_H
#define VURKEL_SCENES_SHOTSCENE_H

#include "3D/Camera/LinearCamera.h"
#include "Scenes/Scene.h"

#include <array>
#include <memory>
#include <vector>

class ShotScene : public Scene
{
public:
    static const unsigned int SPECTRUM_SIZE = SceneStep::SPECTRUM_SIZE;
    // The beat pulse (pulseOnBass) fires on this bin at this level or more.
    static constexpr unsigned int BASS_BIN = 2;
    static constexpr float BASS_TRIGGER = 0.25f;

    // Applies the camera the frame shows, at the frame's fraction.
    void setSceneRender() override;

    // Inspection for tests and tools.
    unsigned int getCurrentCam() const { return currentCam; }
    unsigned int getStartTime() const { return startTime; }
    unsigned int getCameraCount() const { return static_cast<unsigned int>(cams.size()); }
    const LinearCamera& getCamera(unsigned int index) const { return *cams[index]; }
    // Where the view the frame shows looks from.
    Vector3f getShownPosition() const
    {
        return shownCam() < cams.size() ? cams[shownCam()]->positionAt(frameFraction) : Vector3f(0, 0, 0);
    }

protected:
    // Appends a travel, looking with up = +y.
    void addCamera(const Vector3f& positionStart, const Vector3f& positionEnd, const Vector3f& interestPointStart,
                   const Vector3f& interestPointEnd, unsigned int msTime);
    LinearCamera& currentCamera() { return *cams[currentCam]; }
    // The camera the frame shows: the one in use before the last step, until the frame reaches it.
    unsigned int shownCam() const { return shown(previousCam, currentCam); }
    void keepPrevious() override;

    // Runs the camera in use. When its travel is over, moves to the next one, first shifting
    // startTime by the finished travel's length if asked. False once the last one is over.
    bool runCameras(unsigned int time, bool shiftStartTime);
    // runCameras with the start time shifted at each cut, then the fade of the shot in use: in over
    // its first 500 ms, out over its last `fadeOutMs`. False once the last shot is over.
    bool runFadedShots(unsigned int time, unsigned int fadeOutMs);
    // The update in which the scene finishes: black, and false for the scene manager.
    bool finish();

    // Fade in over the first 500 ms of a cycle (camTime <= 499). Past `outAfter` the fade falls
    // as (cycle - camTime) / outLength. In between it holds its last value.
    void fadeInOut(unsigned int camTime, unsigned int cycle, unsigned int outAfter, float outLength);
    void fadeIn(unsigned int camTime);

    // Takes the step's spectrum into `spectrum` (left as it was when the step brings none).
    void readSpectrum(const SceneStep& step);
    // The pulse falls by `decay` per update down to 0 and jumps to 1 on a strong third band.
    void pulseOnBass(float decay);
    // A uniform fraction in [0, 1) from the random sequence, in single precision.
    static float randomFraction(GlibcRandom& random);

    std::vector<std::unique_ptr<LinearCamera>> cams;
    unsigned int currentCam = 0;
    unsigned int previousCam = 0; // before the last step
    unsigned int startTime = 0; // 0: the scene has not started yet
    std::array<float, SPECTRUM_SIZE> spectrum{};
};

#endif
