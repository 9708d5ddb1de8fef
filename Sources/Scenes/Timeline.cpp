#include "Scenes/Timeline.h"

#include "Scenes/SceneManager.h"
#include "Scenes/ScenePartWorld.h"
#include "Scenes/SceneSad.h"
#include "Scenes/SceneSadSpectrum.h"
#include "Scenes/SceneSadSpectrumGreet.h"
#include "Scenes/SceneSpectrumImpulsePart.h"
#include "Scenes/SceneSpectrumPart.h"

#include <memory>

void addTimelineScenes(SceneManager& sm)
{
    auto titles = std::make_unique<SceneSad>();
    auto spectrum = std::make_unique<SceneSadSpectrum>();
    sm.addScene(titles.release());
    sm.addScene(spectrum.release());
    sm.addScene(new SceneSadSpectrumGreet());
    sm.addScene(new SceneSpectrumPart());
    sm.addScene(new SceneSpectrumImpulsePart());
    sm.addScene(new ScenePartWorld());
}
