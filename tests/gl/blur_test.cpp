// The two blur programs of the glow on a flat field: every tap reads the same texel value, so
// the weighted sum is one tap's worth exactly when the weights add up to one. A weight that is
// off shows as a flat field coming out brighter or darker, however small the halo change.
#include "GLTestContext.h"

#include "3D/FrameBuffer.h"
#include "3D/Shader.h"
#include "3D/Texture.h"
#include "Glow/Composition.h"
#include "Utils/GLUtils.h"

#include <string>

namespace
{
const std::string SHADERS = std::string(VURKEL_SOURCE_DIR) + "/data/shaders/";

class BlurPass : public GLTest
{
protected:
    // Draws a field of grey `input` (bytes) through one blur program into a texture and returns
    // the texture's pixels.
    std::vector<unsigned char> blurFlatField(const std::string& program, unsigned char input)
    {
        const float level = input / 255.0f;
        Texture source(WIDTH, HEIGHT, Colour4(level, level, level, 1.0f));
        Texture target(WIDTH, HEIGHT);
        FrameBuffer frameBuffer;
        frameBuffer.attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target.getID());
        Shader blur(SHADERS + program + ".vs", SHADERS + program + ".ps");

        frameBuffer.bind(GL_FRAMEBUFFER);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        blur.enable();
        drawBlurQuad(source, *window());
        Shader::disable();
        GLUtils::checkError("blur pass");
        std::vector<unsigned char> pixels = readPixels();
        FrameBuffer::unbind(GL_FRAMEBUFFER);
        return pixels;
    }
};

struct FlatFieldCase
{
    const char* program;
    unsigned char input;
    // One tap of the field: the horizontal pass keeps the cube of a value (its bright part),
    // the vertical pass adds its gain of 1.25 and writes the glow strength 1 as alpha.
    double expected;
    double expectedAlpha;
};

TEST_F(BlurPass, AFlatFieldComesOutAsOneTapOfItEverywhere)
{
    const FlatFieldCase cases[] = {
        {"hblur", 204, 0.8 * 0.8 * 0.8 * 255, 255},
        {"hblur", 255, 255, 255},
        {"vblur", 153, 0.6 * 1.25 * 255, 255},
        {"vblur", 100, 100 * 1.25, 255},
    };
    for (const FlatFieldCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.program) + " of " + std::to_string(c.input));
        const std::vector<unsigned char> pixels = blurFlatField(c.program, c.input);
        unsigned int off = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
        {
            for (int channel = 0; channel < 3; ++channel)
                off += std::abs(pixels[i + channel] - c.expected) > 1.0;
            off += std::abs(pixels[i + 3] - c.expectedAlpha) > 1.0;
        }
        EXPECT_EQ(off, 0u) << "first pixel " << int(pixels[0]) << ", " << int(pixels[1]) << ", "
                           << int(pixels[2]) << ", " << int(pixels[3]) << "; expected " << c.expected;
    }
}
}
