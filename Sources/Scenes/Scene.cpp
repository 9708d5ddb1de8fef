#include "Scenes/Scene.h"

#include "Utils/MathUtils.h"

float Scene::getPulseValue() const
{
    return MathUtils::lerp(previousPulse, pulseValue, frameFraction);
}

float Scene::getFadeValue() const
{
    return MathUtils::lerp(previousFade, fadeValue, frameFraction);
}

void Scene::keepPrevious()
{
    previousPulse = pulseValue;
    previousFade = fadeValue;
}
