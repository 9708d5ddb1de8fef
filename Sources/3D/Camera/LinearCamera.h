// Travels in a straight line from a start to an end position over msTime milliseconds while
// its point of interest travels likewise. `direction` holds the current point of interest.
// The first update only records the start time; once the travel is over, update returns false
// for good.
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
    // True while the travel runs (elapsed <= msTime), false once it is over.
    bool update(unsigned int time);
    unsigned int getMsTime() const { return msTime; }

private:
    Vector3f positionStart;
    Vector3f positionEnd;
    Vector3f interestPointStart;
    Vector3f interestPointEnd;
    unsigned int startTime; // 0: not started yet
    unsigned int msTime;
};

#endif
