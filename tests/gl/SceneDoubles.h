// Scenes and composition set-up for the GL tests and the frame benchmark.
#ifndef VURKEL_TESTS_GL_SCENEDOUBLES_H
#define VURKEL_TESTS_GL_SCENEDOUBLES_H

#include "3D/Camera/LookAtCamera.h"
#include "3D/DrawnArea.h"
#include "3D/FrameBuffer.h"
#include "3D/GLBuffer.h"
#include "3D/LineRenderer.h"
#include "3D/Shader.h"
#include "3D/Texture.h"
#include "3D/Transforms.h"
#include "Glow/Composition.h"
#include "Scenes/Scene.h"
#include "Scenes/SceneManager.h"
#include "Utils/GlibcRandom.h"
#include "Tarnis/Window.h"

#include <GL/glew.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// A scene that holds still: one fixed view over the grid, its own lines, values set by the test.
class StillScene : public Scene
{
public:
    // Looks from above the near edge of the grid towards its middle.
    StillScene()
        : camera(Vector3f(74.0f, 9.0f, -6.0f), Vector3f(0.0f, -4.0f, 30.0f), Vector3f(0.0f, 1.0f, 0.0f))
    {
    }

    void setSceneRender() override { camera.apply(); }
    void draw(Window*) override
    {
        ++drawCount;
        if (fillViewport)
            fill();
        lines.draw(lineWidth);
        if (drawCount == 1)
            areaAtFirstDraw = DrawnArea::rects();
        if (drawCount == errorOnDraw)
            glEnable(0xFFFF);
        if (leaveStateDirty)
        {
            glEnable(GL_BLEND);
            glDisable(GL_DEPTH_TEST);
        }
    }
    bool update(const SceneStep&) override
    {
        ++updateCount;
        return true;
    }
    bool reportsDrawnArea() const override { return reportsArea; }

    void setValues(float pulse, float fade)
    {
        pulseValue = pulse;
        fadeValue = fade;
    }
    void setCamera(const Vector3f& position, const Vector3f& direction)
    {
        camera = LookAtCamera(position, direction, Vector3f(0.0f, 1.0f, 0.0f));
    }

    // The whole viewport in white, in front of everything else.
    static void fill()
    {
        const Matrix4 projection = Transforms::projection();
        Transforms::setProjection(Matrix4());
        Transforms::pushModelView();
        Transforms::setModelView(Matrix4());
        const Colour4 white(1.0f, 1.0f, 1.0f, 1.0f);
        const Point corners[6] = {{Vector3f(-1, -1, 0), white}, {Vector3f(1, -1, 0), white}, {Vector3f(1, 1, 0), white},
                                  {Vector3f(-1, -1, 0), white}, {Vector3f(1, 1, 0), white}, {Vector3f(-1, 1, 0), white}};
        GLBuffer buffer(GL_ARRAY_BUFFER, GL_STREAM_DRAW);
        buffer.upload(corners, sizeof(corners));
        enableBufferedPointArrays();
        glDrawArrays(GL_TRIANGLES, 0, 6);
        disableBufferedPointArrays();
        buffer.unbind();
        Transforms::popModelView();
        Transforms::setProjection(projection);
    }

    LookAtCamera camera;
    LineRenderer lines;
    unsigned int lineWidth = 4;
    bool fillViewport = false;
    // The draw (counted from 1) that leaves an OpenGL error behind; 0 for none.
    unsigned int errorOnDraw = 0;
    bool leaveStateDirty = false;
    // Whether the scene claims that its drawing reports what it lights (fill() does not).
    bool reportsArea = false;
    std::vector<DrawnArea::Rect> areaAtFirstDraw; // what the grid and lines had reported by then
    unsigned int drawCount = 0;
    unsigned int updateCount = 0;
};

// The demo's three programs, two window-sized textures and the framebuffer, built by the demo's own
// GlowResources; the short names are for the tests.
struct GlowComposer : GlowResources
{
    explicit GlowComposer(const Window& window, const std::string& shaderDir = VURKEL_SOURCE_DIR "/data/shaders/")
        : GlowResources(window, shaderDir),
          pulse(*pulseShader),
          hBlur(*hBlurShader),
          vBlur(*vBlurShader),
          textureBucket(*GlowResources::textureBucket),
          textureHBlurBucket(*GlowResources::textureHBlurBucket),
          frameBuffer(*GlowResources::frameBuffer)
    {
    }

    Shader& pulse;
    Shader& hBlur;
    Shader& vBlur;
    Texture& textureBucket;
    Texture& textureHBlurBucket;
    FrameBuffer& frameBuffer;
};

// A SceneManager holding one StillScene, reachable by the test.
struct StillTimeline
{
    StillTimeline() : scene(new StillScene) { sm.addScene(scene); }
    GlibcRandom random{1};
    SceneManager sm{random};
    StillScene* scene;
};

// Writes RGBA rows (bottom first) as a binary PPM, top row first.
inline bool writePpm(const std::string& path, const std::vector<unsigned char>& rgba, unsigned int width,
                     unsigned int height)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%u %u\n255\n", width, height);
    for (unsigned int row = height; row-- > 0;)
        for (unsigned int x = 0; x < width; ++x)
            std::fwrite(&rgba[(static_cast<std::size_t>(row) * width + x) * 4], 1, 3, file);
    return std::fclose(file) == 0;
}

#endif
