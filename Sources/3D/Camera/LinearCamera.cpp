#include "3D/Camera/LinearCamera.h"

#include "Utils/MathUtils.h"

LinearCamera::LinearCamera(const Vector3f& positionStart, const Vector3f& positionEnd,
                           const Vector3f& interestPointStart, const Vector3f& interestPointEnd,
                           const Vector3f& up, unsigned int msTime)
    : LookAtCamera(positionStart, interestPointStart, up),
      positionStart(positionStart),
      positionEnd(positionEnd),
      interestPointStart(interestPointStart),
      interestPointEnd(interestPointEnd),
      previousPosition(positionStart),
      previousInterestPoint(interestPointStart),
      startTime(0),
      msTime(msTime)
{
}

void LinearCamera::apply() const
{
    // Already a point in the world, so position is not added as the base class does.
    lookAt(direction);
}

void LinearCamera::apply(float fraction) const
{
    lookAt(positionAt(fraction), interestPointAt(fraction));
}

Vector3f LinearCamera::positionAt(float fraction) const
{
    return MathUtils::lerp(previousPosition, position, fraction);
}

Vector3f LinearCamera::interestPointAt(float fraction) const
{
    return MathUtils::lerp(previousInterestPoint, direction, fraction);
}

void LinearCamera::keepPrevious()
{
    previousPosition = position;
    previousInterestPoint = direction;
}

bool LinearCamera::update(unsigned int time)
{
    if (startTime == 0)
    {
        startTime = time;
        return true;
    }
    const unsigned int elapsed = time - startTime;
    // An elapsed time equal to msTime still passes and gives fraction 1.
    if (msTime < elapsed)
        return false;
    // 500 ms into a travel of 2000 ms gives 0.25.
    const float fraction = static_cast<float>(elapsed) / static_cast<float>(msTime);
    position = MathUtils::lerp(positionStart, positionEnd, fraction);
    direction = MathUtils::lerp(interestPointStart, interestPointEnd, fraction);
    return true;
}
