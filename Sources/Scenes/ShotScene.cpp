#include "Scenes/ShotScene.h"

#include "Utils/GlibcRandom.h"

#include <algorithm>

namespace
{
const unsigned int FADE_IN_MS = 500;
}

void ShotScene::setSceneRender()
{
    if (shownCam() < cams.size())
        cams[shownCam()]->apply(frameFraction);
}

void ShotScene::keepPrevious()
{
    Scene::keepPrevious();
    previousCam = currentCam;
    if (currentCam < cams.size())
        currentCamera().keepPrevious();
}

void ShotScene::addCamera(const Vector3f& positionStart, const Vector3f& positionEnd,
                          const Vector3f& interestPointStart, const Vector3f& interestPointEnd, unsigned int msTime)
{
    cams.push_back(std::make_unique<LinearCamera>(positionStart, positionEnd, interestPointStart, interestPointEnd,
                                                  Vector3f(0, 1, 0), msTime));
}

bool ShotScene::runCameras(unsigned int time, bool shiftStartTime)
{
    if (currentCam >= cams.size())
        return false;
    if (cams[currentCam]->update(time))
        return true;
    if (shiftStartTime)
        startTime += cams[currentCam]->getMsTime();
    // The next travel gets its first update in the following call, not in this one.
    ++currentCam;
    return currentCam < cams.size();
}

bool ShotScene::finish()
{
    fadeValue = 0.0f;
    return false;
}

bool ShotScene::runFadedShots(unsigned int time, unsigned int fadeOutMs)
{
    if (!runCameras(time, true))
        return false;
    const unsigned int shotMs = currentCamera().getMsTime();
    // With 5000 ms shots, a cut seen 5016 ms after startTime moves startTime on by 5000, so the
    // new shot begins at 16 / 500 = 0.032.
    fadeInOut((time - startTime) % shotMs, shotMs, shotMs - fadeOutMs, float(fadeOutMs));
    return true;
}

// camTime must not exceed cycle, or the unsigned subtraction wraps; the modulo in the callers here
// ensures that.
void ShotScene::fadeInOut(unsigned int camTime, unsigned int cycle, unsigned int outAfter, float outLength)
{
    if (camTime < FADE_IN_MS)
        fadeValue = camTime / float(FADE_IN_MS);
    else if (camTime > outAfter)
        fadeValue = (cycle - camTime) / outLength;
}

void ShotScene::fadeIn(unsigned int camTime)
{
    if (camTime < FADE_IN_MS)
        fadeValue = camTime / float(FADE_IN_MS);
}

void ShotScene::readSpectrum(const SceneStep& step)
{
    if (step.spectrum)
        std::copy(step.spectrum, step.spectrum + SPECTRUM_SIZE, spectrum.begin());
}

void ShotScene::pulseOnBass(float decay)
{
    if (pulseValue > 0.0f)
        pulseValue -= decay;
    else
        pulseValue = 0.0f;
    if (spectrum[BASS_BIN] >= BASS_TRIGGER)
        pulseValue = 1.0f;
}

float ShotScene::randomFraction(GlibcRandom& random)
{
    return random.next() / 2147483648.0f;
}
