// A real OpenGL context for GL tests: the engine opens a small window (not full-screen) on the
// display that the test runner provides (test.sh runs the GL suite under Xvfb). Every test starts
// with the scenes' pulse program enabled, showing colours as they are (fade 1, no beat), and with
// identity transforms (3D/Transforms), so that the draw paths can be drawn on their own.
#ifndef VURKEL_TESTS_GLTESTCONTEXT_H
#define VURKEL_TESTS_GLTESTCONTEXT_H

#include "3D/Shader.h"
#include "3D/Transforms.h"
#include "Tarnis/Engine.h"
#include "Tarnis/Window.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

// Every test of a suite shares one window of Width x Height.
template <unsigned int Width, unsigned int Height>
class GLTestOfSize : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!std::getenv("DISPLAY"))
            return;
        engine = std::make_unique<Engine>(EAPI_OpenGL | EAPI_SDL, WIDTH, HEIGHT, "vurkel-test", false);
        scenePaint = std::make_unique<Shader>(VURKEL_SOURCE_DIR "/data/shaders/pulse.vs",
                                              VURKEL_SOURCE_DIR "/data/shaders/pulse.ps");
    }
    static void TearDownTestSuite()
    {
        scenePaint.reset();
        engine.reset();
    }

    // The pulse program enabled with fade 1 and no beat: every colour drawn as it is.
    static void enableScenePaint()
    {
        scenePaint->enable();
        glUniform1f(glGetUniformLocation(static_cast<GLuint>(scenePaint->getProgram()), "fade"), 1.0f);
        glUniform1f(glGetUniformLocation(static_cast<GLuint>(scenePaint->getProgram()), "amplif"), 0.0f);
    }

    void SetUp() override
    {
        if (!engine)
            GTEST_SKIP() << "no display";
        Transforms::setProjection(Matrix4());
        Transforms::setModelView(Matrix4());
        enableScenePaint();
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }

    static Window* window() { return engine->getWindow(); }

    // The point size the draws gave the scene program last, in pixels.
    static float scenePaintPointSize()
    {
        GLfloat size = 0;
        glGetUniformfv(static_cast<GLuint>(scenePaint->getProgram()),
                       glGetUniformLocation(static_cast<GLuint>(scenePaint->getProgram()), "pointSize"), &size);
        return size;
    }

    // RGBA bytes of the bound read framebuffer, bottom row first.
    static std::vector<unsigned char> readPixels(int width = WIDTH, int height = HEIGHT)
    {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    static constexpr unsigned int WIDTH = Width;
    static constexpr unsigned int HEIGHT = Height;
    static inline std::unique_ptr<Engine> engine;
    static inline std::unique_ptr<Shader> scenePaint;
};

using GLTest = GLTestOfSize<160, 120>;

#endif
