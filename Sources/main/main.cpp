// Vurkel: builds everything in a fixed order, plays the timeline with its music, tears down in
// reverse order. The only exception handlers of the program live here and become exit codes:
// 0 normal end (also with missing hardware), -2 engine start-up, -3 shaders or OpenGL errors,
// -4 anything else. Stop signals end the demo like Escape, with status 128 + signal; a window
// lost to an X error ends it the same way with -4.
#include "3D/Camera/RotatingCamera.h"
#include "3D/FrameBuffer.h"
#include "3D/Shader.h"
#include "3D/Texture.h"
#include "Music/Impulsor.h"
#include "Music/Music.h"
#include "Scenes/SceneManager.h"
#include "Scenes/Timeline.h"
#include "Tarnis/Controllers/InputManager.h"
#include "Tarnis/Controllers/SDL_Keyboard.h"
#include "Tarnis/Engine.h"
#include "Tarnis/StopSignals.h"
#include "Tarnis/Window.h"
#include "Utils/GLUtils.h"
#include "Utils/Settings.h"
#include "main/Composition.h"

#include <cstdlib>
#include <iostream>
#include <memory>

namespace
{
int runDemo()
{
    // Before SDL starts as well: SDL leaves handlers that are not the default in place, where it
    // would otherwise turn a signal that comes while the window opens into a quit event that
    // nobody reads. Taken again once the engine is up, in case a library did not.
    catchStopSignals();
    Settings setting("data/settings.ini");
    std::srand(static_cast<unsigned int>(setting.getInteger("seed", 42)));

    const unsigned int vres = setting.getUnsigned("vres", 480, 1);
    const unsigned int hres = setting.getUnsigned("hres", 640, 1);
    const bool fullscreen = setting.getFlag("fullscreen", true);
    Engine e(EAPI_OpenGL | EAPI_SDL, hres, vres, "Oxlen", fullscreen);
    catchStopSignals();

    if (!e.checkVersion(2, 0) || !e.checkExtension("GL_ARB_framebuffer_object") ||
        !e.checkExtension("GL_ARB_framebuffer_sRGB"))
    {
        std::cout << "The demo needs better hardware. Sorry about it" << std::endl;
        return 0;
    }

    Music m;
    m.create();
    m.loadFile("data/music/vurkel.mp3");

    InputManager im;
    im.registerController(new SDL_Keyboard());

    RotatingCamera c(Vector3f(6, 0, 6), 6.0f, 0.3f);

    reportPendingGLError();

    std::cout << "Scene creation" << std::endl;
    SceneManager sm;
    addTimelineScenes(sm);
    std::cout << "Geometry generation" << std::endl;

    // Declared in creation order, so that an early exit deletes them vertical blur first.
    std::unique_ptr<Shader> pSimpleShader, pHBlurShader, pVBlurShader;
    try
    {
        pSimpleShader = std::make_unique<Shader>("data/shaders/pulse.vs", "data/shaders/pulse.ps");
        pHBlurShader = std::make_unique<Shader>("data/shaders/hblur.vs", "data/shaders/hblur.ps");
        pVBlurShader = std::make_unique<Shader>("data/shaders/vblur.vs", "data/shaders/vblur.ps");
    }
    catch (const ShaderException& error)
    {
        std::cout << error.what() << std::endl;
        return -3;
    }

    Window& window = *e.getWindow();
    std::cout << "Texture preparation (R2T)" << std::endl;
    prepareTexturing();
    Texture textureBucket(window.getWidth(), window.getHeight());
    Texture textureHBlurBucket(window.getWidth(), window.getHeight());

    std::cout << "Frame buffer preparation (R2T)" << std::endl;
    FrameBuffer frameBuffer;
    prepareFrameBuffer(frameBuffer, textureBucket);

    m.play();
    std::cout << "Start !" << std::endl;

    const FrameResources resources{*pSimpleShader, *pHBlurShader, *pVBlurShader, textureBucket, textureHBlurBucket,
                                   frameBuffer};
    for (;;)
    {
        static Impulsor imp(1000);
        showFrame(window, sm, resources);

        im.update();
        c.update();
        imp.update();
        e.waitFrame();

        if (im.needEscape() || stopRequested())
            break;
        if (sm.update(c, &m, e.getTime()))
            break;
    }

    std::cout << "End !" << std::endl;
    pVBlurShader.reset();
    pHBlurShader.reset();
    pSimpleShader.reset();
    m.stop();
    return stopStatus();
}
}

int main(int, char**)
{
    try
    {
        return runDemo();
    }
    catch (const EngineInitialisationException& error)
    {
        std::cerr << error.what() << std::endl;
        return -2;
    }
    catch (const GLErrorException& error)
    {
        std::cerr << error.what() << std::endl;
        return -3;
    }
    catch (const std::exception& error)
    {
        std::cerr << error.what() << std::endl;
        std::cerr << "Exception cought" << std::endl;
        return -4;
    }
}
