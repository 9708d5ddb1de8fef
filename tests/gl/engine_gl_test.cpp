/*
 * Asks the shared engine's window for its size, SDL for the caption, the driver for a pixel after
 * a clear, and the extension lookup for one present and one absent name. The cases reach the
 * engine and window through the GLTest fixture.
 */
#include "GLTestContext.h"

#include "Tarnis/GLWindow.h"

#include <SDL.h>

#include <cstring>

using EngineGL = GLTest;

TEST_F(EngineGL, OpensAWindowOfTheAskedSizeWithTheSuffixedCaption)
{
    EXPECT_EQ(window()->getWidth(), WIDTH);
    EXPECT_EQ(window()->getHeight(), HEIGHT);
    char* title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "vurkel-test- (OpenGL)");
}

TEST_F(EngineGL, ClearFillsColourOfTheBoundTarget)
{
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    window()->clear();
    const std::vector<unsigned char> pixels = readPixels();
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[1], 255);
    EXPECT_EQ(pixels[2], 0);
}

TEST_F(EngineGL, ChecksExtensionsThroughTheDriver)
{
    EXPECT_TRUE(engine->checkExtension("GL_ARB_framebuffer_object"));
    // Capture begins after the successful lookup, so the comparison covers the failed one's output
    // alone.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(engine->checkExtension("GL_VURKEL_no_such_extension"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Extension 'GL_VURKEL_no_such_extension' not found\n");
}
