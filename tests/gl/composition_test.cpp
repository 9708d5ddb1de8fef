#include "GLTestContext.h"
#include "SceneDoubles.h"
#include "TempFolder.h"

#include "3D/Transforms.h"
#include "Utils/GLUtils.h"


#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace
{
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// Sources in the programs' own dialect (the loader adds the prelude, Shader::withPrelude).
const char* const SCENE_VERTEX = "ATTRIBUTE vec3 position;\nuniform mat4 modelViewProjection;\n"
                                 "void main() { gl_Position = modelViewProjection * vec4(position, 1.0); }\n";
// The scene's colour is (amplif, fade, 0.25): the picture shows which values arrived.
const char* const VALUES_FRAGMENT = "uniform float amplif;\nuniform float fade;\n"
                                    "void main() { FRAG_COLOUR = vec4(amplif, fade, 0.25, 1.0); }\n";
// Declares no `fade` at all, so the program has no such uniform to look up; green is a constant 0.
const char* const NO_FADE_FRAGMENT = "uniform float amplif;\n"
                                     "void main() { FRAG_COLOUR = vec4(amplif, 0.0, 0.25, 1.0); }\n";
// The corner's position doubles as its texture coordinate, so a quad from 0 to 1 shows its source
// exactly once.
const char* const QUAD_VERTEX = "ATTRIBUTE vec3 position;\nuniform mat4 modelViewProjection;\nVARYING vec2 texCoord;\n"
                                "void main() { texCoord = position.xy; "
                                "gl_Position = modelViewProjection * vec4(position, 1.0); }\n";

// A blur that copies its source, with the given output alpha.
std::string copyFragment(float alpha)
{
    // std::to_string writes six decimals, so 1.0f becomes 1.000000, which GLSL reads as a float.
    return "uniform sampler2D source;\nVARYING vec2 texCoord;\nvoid main() { FRAG_COLOUR = "
           "vec4(TEXTURE2D(source, texCoord).rgb, " +
           std::to_string(alpha) + "); }\n";
}

// Shows the blurOffset it was given, times `factor`, in one channel over its source.
std::string offsetFragment(int channel, float factor)
{
    return "uniform sampler2D source;\nuniform float blurOffset;\nVARYING vec2 texCoord;\nvoid main() { vec4 c = "
           "TEXTURE2D(source, texCoord); c[" +
           std::to_string(channel) + "] += " + std::to_string(factor) +
           " * blurOffset; FRAG_COLOUR = vec4(c.rgb, 1.0); }\n";
}

class Composition : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip in the base SetUp() ends only that function, so this one has to stop by itself.
        if (IsSkipped())
            return;
        // Looking up and away from the grid: only the scene's own drawing shows.
        timeline.scene->setCamera(Vector3f(74.0f, 60.0f, 200.0f), Vector3f(0.0f, 1.0f, 10.0f));
    }
    void TearDown() override
    {
        // The capture keeps what the composer's destructor prints out of the test log. It must be
        // closed again, since gtest allows one stdout capture at a time. After a skipped test the
        // pointer is null and reset() does nothing.
        CaptureStdout();
        composer.reset();
        GetCapturedStdout();
    }

    // The three programs from text (vertex, fragment pairs), the textures and the framebuffer.
    void useShaders(const std::string& pulseFragment, const std::string& vBlurFragment,
                    const std::string& hBlurFragment = copyFragment(1.0f))
    {
        // The files must exist before useShaderFolder() is called, because the composer is built
        // from the folder there. The folder is reused, so a second call in one test replaces the
        // programs of the first.
        folder.write("pulse.vs", SCENE_VERTEX);
        folder.write("pulse.ps", pulseFragment);
        folder.write("hblur.vs", QUAD_VERTEX);
        folder.write("hblur.ps", hBlurFragment);
        folder.write("vblur.vs", QUAD_VERTEX);
        folder.write("vblur.ps", vBlurFragment);
        useShaderFolder(folder.path + "/");
    }
    void useShaderFolder(const std::string& dir)
    {
        CaptureStdout();
        // Dropped before the new one is built: the assignment alone would construct the new
        // composer while the old one still held its GL objects.
        composer.reset();
        composer = std::make_unique<GlowComposer>(*window(), dir);
        GetCapturedStdout();
    }

    void compose() { composeFrame(*window(), timeline.sm, composer->resources()); }

    std::array<int, 3> centrePixel()
    {
        const std::vector<unsigned char> pixels = readPixels();
        // Four bytes a pixel, rows of WIDTH pixels: the middle row's start plus half a row. The
        // bytes are returned as ints, so failures print numbers and not characters.
        const unsigned char* p = &pixels[((HEIGHT / 2) * WIDTH + WIDTH / 2) * 4];
        return {p[0], p[1], p[2]};
    }

    TempFolder folder;
    StillTimeline timeline;
    std::unique_ptr<GlowComposer> composer;
};

TEST_F(Composition, TheFirstFrameShowsTheSceneAsItsConstructorLeftIt)
{
    useShaderFolder(VURKEL_SOURCE_DIR "/data/shaders/");
    timeline.scene->fillViewport = true;
    compose();
    EXPECT_EQ(timeline.scene->drawCount, 2u) << "drawn once for the glow, once for the window";
    // Composing a frame only draws; moving the scene on is left to the caller.
    EXPECT_EQ(timeline.scene->updateCount, 0u);
    // Pulse and fade are 0: the scene is black and so is its glow.
    const std::vector<unsigned char> pixels = readPixels();
    // The three bytes add up as ints, so the sum is 0 only when each of them is. ASSERT stops at
    // the first lit pixel instead of reporting thousands.
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ(pixels[i] + pixels[i + 1] + pixels[i + 2], 0) << "pixel " << i / 4;
}

TEST_F(Composition, TheGlowIsAddedWeightedByTheVerticalBlursAlpha)
{
    // The glow here is an unblurred copy of the scene, added with weight alpha, so the window
    // holds scene * (1 + alpha): alpha 0.5 gives a gain of 1.5.
    struct Case
    {
        float alpha;
        double gain; // of the scene colour on the window
    };
    timeline.scene->fillViewport = true;
    // Small enough not to saturate at the highest gain: 0.4 * 255 * 2 = 204. A clamped channel
    // would hide a wrong weight.
    timeline.scene->setValues(0.2f, 0.4f);
    for (const Case& c : {Case{0.0f, 1.0}, Case{0.5f, 1.5}, Case{1.0f, 2.0}})
    {
        useShaders(VALUES_FRAGMENT, copyFragment(c.alpha));
        compose();
        const std::array<int, 3> p = centrePixel();
        EXPECT_NEAR(p[0], 0.2 * 255 * c.gain, 2.0) << "alpha " << c.alpha;
        EXPECT_NEAR(p[1], 0.4 * 255 * c.gain, 2.0) << "alpha " << c.alpha;
        EXPECT_NEAR(p[2], 0.25 * 255 * c.gain, 2.0) << "alpha " << c.alpha;
    }
}

// Both blurs space their taps by 1/300 of the picture's height.
TEST_F(Composition, TheBlurProgramsAreGivenTheirBlurOffset)
{
    timeline.scene->setValues(0.0f, 0.0f);
    // A picture this small has its taps one texel apart: blurOffset is one texel of its height.
    const float halfHeight = 0.5f * static_cast<float>(HEIGHT);
    useShaders(VALUES_FRAGMENT, offsetFragment(0, halfHeight), offsetFragment(1, halfHeight));
    compose();
    const std::array<int, 3> p = centrePixel();
    EXPECT_NEAR(p[0], 0.5 * 255, 1.0) << "vertical blur";
    EXPECT_NEAR(p[1], 0.5 * 255, 1.0) << "horizontal blur, through the vertical one";
}

TEST_F(Composition, APulseProgramWithoutFadeIsGivenAmplifOnly)
{
    timeline.scene->fillViewport = true;
    timeline.scene->setValues(0.6f, 1.0f);
    // With alpha 0 the glow adds nothing and red stays at 0.6 * 255 = 153; at full weight it would
    // double and clamp to 255.
    useShaders(NO_FADE_FRAGMENT, copyFragment(0.0f));
    EXPECT_NO_THROW(compose());
    const std::array<int, 3> p = centrePixel();
    EXPECT_NEAR(p[0], 0.6 * 255, 1.0);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Composition, AfterAFrameBlendingIsOffAndTheDepthTestOnWhateverTheSceneDid)
{
    useShaderFolder(VURKEL_SOURCE_DIR "/data/shaders/");
    timeline.scene->leaveStateDirty = true;
    timeline.scene->setValues(1.0f, 1.0f);
    // Blending is on before the frame starts as well, so the frame has to end with it off whatever
    // it found.
    glEnable(GL_BLEND);
    compose();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    // Starts at -1 so that a query that writes nothing cannot pass for the expected 0.
    GLint value = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The blur quads read their sources through nearest, edge-clamped sampling; whatever else samples
// the textures afterwards finds them as they were created.
TEST_F(Composition, AfterAFrameBothTexturesSampleLinearlyAndRepeatAgain)
{
    useShaderFolder(VURKEL_SOURCE_DIR "/data/shaders/");
    compose();
    const FrameResources& r = composer->resources();
    for (const Texture* texture : {&r.textureBucket, &r.textureHBlurBucket})
    {
        // The parameter query reads from the bound texture, so each one is bound in turn.
        glBindTexture(GL_TEXTURE_2D, texture->getID());
        for (GLenum name : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
        {
            GLint value = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
            const GLint expected = name == GL_TEXTURE_MIN_FILTER || name == GL_TEXTURE_MAG_FILTER ? GL_LINEAR : GL_REPEAT;
            EXPECT_EQ(value, expected) << "texture " << texture->getID() << ", parameter 0x" << std::hex << name;
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Drawn only near what the scene lit, the glow gives the picture of a glow drawn over the whole
// window, and leaves the same horizontal blur behind.
TEST_F(Composition, TheGlowDrawnNearWhatWasLitOnlyIsTheWholeGlow)
{
    useShaderFolder(VURKEL_SOURCE_DIR "/data/shaders/");
    // Low over the grid, looking along it: the grid below the horizon, black sky above.
    timeline.scene->setCamera(Vector3f(75.0f, 2.0f, -5.0f), Vector3f(0.0f, -0.05f, 1.0f));
    timeline.scene->setValues(1.0f, 1.0f);
    auto frame = [&](bool reported) {
        timeline.scene->reportsArea = reported;
        timeline.scene->drawCount = 0;
        compose();
        // glGetTexImage writes the texture's whole level whatever the buffer holds, so this size
        // must match the texture's. Rows of four-byte pixels need no padding under GL's default
        // pack alignment of 4.
        std::vector<unsigned char> blur(WIDTH * HEIGHT * 4);
        glBindTexture(GL_TEXTURE_2D, composer->textureHBlurBucket.getID());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, blur.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return std::make_pair(readPixels(), blur);
    };
    // The reporting frame comes second, because areaAtFirstDraw is read after both and has to
    // describe that one.
    const auto everywhere = frame(false);
    const auto nearWhatWasLit = frame(true);
    const std::vector<DrawnArea::Rect> lit = timeline.scene->areaAtFirstDraw;
    // Without rectangles `top` would stay 0, and the row looked up further down would lie before
    // the start of the picture.
    ASSERT_FALSE(lit.empty());
    int top = 0;
    for (const DrawnArea::Rect& r : lit)
        top = std::max(top, r.top);
    // Even widened by the blur's reach, the lit area ends below the window's top. Otherwise both
    // frames could cover the whole window and the comparison would prove nothing.
    EXPECT_LT(top, static_cast<int>(HEIGHT) - GLOW_BLUR_REACH) << "the sky is left out";
    EXPECT_TRUE(nearWhatWasLit.first == everywhere.first) << "the window's picture";
    EXPECT_TRUE(nearWhatWasLit.second == everywhere.second) << "the horizontal blur";
    // The grid reaches the top of what was lit: the glow there is not black.
    const unsigned char* topLit = &everywhere.first[(top - GLOW_BLUR_REACH - 4) * WIDTH * 4];
    int brightest = 0;
    for (unsigned int x = 0; x < WIDTH * 4; ++x)
        brightest = std::max<int>(brightest, topLit[x]);
    EXPECT_GT(brightest, 0) << "up to row " << top;
}

TEST_F(Composition, TimedStepsDrawTheSamePictureAndEachTakesItsOwnShareOfTheFrame)
{
    useShaderFolder(VURKEL_SOURCE_DIR "/data/shaders/");
    timeline.scene->setCamera(Vector3f(75.0f, 2.0f, -5.0f), Vector3f(0.0f, -0.05f, 1.0f));
    timeline.scene->setValues(1.0f, 1.0f);
    // The same frame without steps gives the reference picture, so timing must not change what is
    // drawn.
    compose();
    const std::vector<unsigned char> untimed = readPixels();

    CompositionSteps steps;
    const auto start = std::chrono::steady_clock::now();
    composeFrame(*window(), timeline.sm, composer->resources(), &steps);
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    EXPECT_TRUE(readPixels() == untimed);
    const double each[] = {steps.sceneIntoTexture, steps.sceneOntoWindow, steps.horizontalBlur, steps.glowOntoWindow};
    for (double ms : each)
        EXPECT_GT(ms, 0.0) << "every step is timed";
    // Shares that overlap would add up to more than the frame: four steps of 1 ms, each measured
    // from the frame's start, would give 1 + 2 + 3 + 4 = 10 ms against a wall time of 4.
    EXPECT_LE(each[0] + each[1] + each[2] + each[3], wall) << "each step from the end of the one before";
}

TEST_F(Composition, TheSceneIsSeenWithASquareAspectWhateverTheWindowsShape)
{
    useShaderFolder(VURKEL_SOURCE_DIR "/data/shaders/");
    compose();
    // Compared for exact equality below, since the same function with the same arguments gives the
    // same bits. It is read after the frame, so the later quads must not leave a projection of
    // their own in Transforms.
    const Matrix4 expected = Matrix4::perspective(45.0, 1.0, 0.1, 120.0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Transforms::projection().m[i], expected.m[i]) << "element " << i;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], static_cast<GLint>(WIDTH));
    EXPECT_EQ(viewport[3], static_cast<GLint>(HEIGHT));
}

TEST_F(Composition, AnErrorLeftByTheSceneSurfacesAtTheNextCheckOfItsPass)
{
    struct Case
    {
        unsigned int errorOnDraw;
        const char* message;
    };
    // GL keeps an error until someone asks for it, so it is reported under the name of the next
    // checked call. An error in the first draw, into the texture, shows at the framebuffer's
    // unbinding; one in the second, onto the window, at the lookup of the blur's uniform.
    const Case cases[] = {
        {1, "Invalid enumerator in 'glBindFrameBuffer (unbind)'"},
        {2, "Invalid enumerator in 'glGetUniformLocation 'blurOffset''"},
    };
    useShaderFolder(VURKEL_SOURCE_DIR "/data/shaders/");
    for (const Case& c : cases)
    {
        // Counted from 0 again for each case, so that errorOnDraw means a draw of this frame.
        timeline.scene->drawCount = 0;
        timeline.scene->errorOnDraw = c.errorOnDraw;
        try
        {
            compose();
            ADD_FAILURE() << "no exception for draw " << c.errorOnDraw;
        }
        catch (const GLErrorException& e)
        {
            EXPECT_STREQ(e.what(), c.message);
        }
        // The exception leaves the frame half way, so the program, blending and depth test are put
        // back by hand before the next case.
        Shader::disable();
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }
}

TEST_F(Composition, StartUpHelpersPrepareTheStateTheFramesRelyOn)
{
    // Culling is off by default in GL; switching it on first makes the check show that the helper
    // turns it off.
    glEnable(GL_CULL_FACE);
    prepareTexturing();
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    CaptureStdout();
    const Texture target(WIDTH, HEIGHT);
    FrameBuffer frameBuffer;
    GetCapturedStdout();
    // prepareFrameBuffer() is expected to stay silent on stderr, which is captured apart from the
    // constructors' output on stdout.
    CaptureStderr();
    prepareFrameBuffer(frameBuffer, target);
    EXPECT_EQ(GetCapturedStderr(), "") << "a complete framebuffer";
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    GLint attached = 0;
    // The helper leaves the window's framebuffer bound, so this one is bound again for the query,
    // which reads the attachment of the bound framebuffer.
    frameBuffer.bind(GL_FRAMEBUFFER);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    FrameBuffer::unbind(GL_FRAMEBUFFER);
    EXPECT_EQ(static_cast<GLuint>(attached), target.getID());
}

TEST_F(Composition, APendingErrorAtStartUpIsReportedAndCleared)
{
    struct Case
    {
        bool makeError;
        const char* err;
    };
    // 1280 is 0x0500, GL_INVALID_ENUM, raised because 0xFFFF is no capability glEnable knows. The
    // case without an error comes first and must print nothing.
    for (const Case& c : {Case{false, ""}, Case{true, "OpenGL Error: 1280\n"}})
    {
        if (c.makeError)
            glEnable(0xFFFF);
        CaptureStderr();
        reportPendingGLError();
        EXPECT_EQ(GetCapturedStderr(), c.err);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}
}
