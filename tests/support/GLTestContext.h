// A real OpenGL context for GL tests: the engine opens a small window (not full-screen) on the
// display that the test runner provides (test.sh runs the GL suite under Xvfb).
#ifndef VURKEL_TESTS_GLTESTCONTEXT_H
#define VURKEL_TESTS_GLTESTCONTEXT_H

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
    }
    static void TearDownTestSuite() { engine.reset(); }

    void SetUp() override
    {
        if (!engine)
            GTEST_SKIP() << "no display";
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }

    static Window* window() { return engine->getWindow(); }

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
};

using GLTest = GLTestOfSize<160, 120>;

#endif
