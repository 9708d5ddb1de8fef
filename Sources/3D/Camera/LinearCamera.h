// Travels in a straight line from a start to an end position over msTime milliseconds while
// its point of interest travels likewise. `direction` holds the current point of interest.
// The first update only records the start time; once the travel is over, update returns false
// for good. A frame between two updates looks from between the places the two left it
// (keepPrevious before each update, apply(fraction)).
#ifndef VURKEL_3D_CAMERA_LINEARCAMERA_H
#define VURKEL_3D_CAMERA_LINEARCAMERA_H

#include "3D/Camera/LookAtCamera.h"

class LinearCamera : public LookAtCamera
{
public:
    LinearCamera(const Vector3f& positionStart, const Vector3f& positionEnd,
                 const Vector3f& interestPointStart, const Vector3f& interestPointEnd,
                 const Vector3f& up, unsigned int msTime);
    void apply() const override;
    // The view `fraction` of the way from where the camera was at keepPrevious to where it is
    // (0 and 1 give either exactly).
    void apply(float fraction) const;
    // True while the travel runs (elapsed <= msTime), false once it is over.
    bool update(unsigned int time);
    // The place and point of interest as they are become those a frame blends from.
    void keepPrevious();
    // Where apply(fraction) looks from and at.
    Vector3f positionAt(float fraction) const;
    Vector3f interestPointAt(float fraction) const;
    unsigned int getMsTime() const { return msTime; }

private:
    Vector3f positionStart;
    Vector3f positionEnd;
    Vector3f interestPointStart;
    Vector3f interestPointEnd;
    Vector3f previousPosition;
    Vector3f previousInterestPoint;
    unsigned int startTime; // 0: not started yet
    unsigned int msTime;
};

#endif
