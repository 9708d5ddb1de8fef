// Where the font's segments land, read back through GL feedback: with an identity model-view
// and a known orthographic box, every fed-back vertex converts back to world coordinates.
#include "GLTestContext.h"
#include "3D/Transforms.h"

#include "Objects/Font.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace
{
const float BOX = 100.0f; // glOrtho(-BOX, BOX) on every axis
const Colour4 RED(1.0f, 0.0f, 0.0f, 1.0f);
const float TOLERANCE = 2e-3f;

struct Segment
{
    Vector3f a;
    Vector3f b;
};

// Glyph point (x, z) of the k-th character placed by one of the operations.
using Placement = std::function<Vector3f(const Vector3f& position, float scale, float x, float z, unsigned int k)>;

Vector3f placeDrawText(const Vector3f& p, float s, float x, float z, unsigned int k)
{
    return Vector3f(p.x - s * (x + 1.5f * k), p.y, p.z - s * z);
}

Vector3f placeDrawTextTowardsZ(const Vector3f& p, float s, float x, float z, unsigned int k)
{
    return Vector3f(p.x - s * z, p.y, p.z + s * (x + 1.5f * k));
}

class FontGL : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped())
            return;
        glViewport(0, 0, WIDTH, HEIGHT);
        Transforms::setProjection(Matrix4::ortho(-BOX, BOX, -BOX, BOX, -BOX, BOX));
        Transforms::setModelView(Matrix4());
        glLineWidth(1.0f);
    }

    // The segments `draw` sends down the pipeline, in world coordinates, in order.
    static std::vector<Segment> feedback(const std::function<void()>& draw)
    {
        std::vector<GLfloat> buffer(1 << 16);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint used = glRenderMode(GL_RENDER);
        EXPECT_GE(used, 0) << "feedback buffer overflow";
        std::vector<Segment> segments;
        for (GLint i = 0; i < used;)
        {
            const GLint token = static_cast<GLint>(buffer[i++]);
            if (token != GL_LINE_TOKEN && token != GL_LINE_RESET_TOKEN)
            {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
            segments.push_back({toWorld(&buffer[i]), toWorld(&buffer[i + 3])});
            i += 6;
        }
        return segments;
    }

    static Vector3f toWorld(const GLfloat* window)
    {
        return Vector3f((window[0] / WIDTH * 2 - 1) * BOX, (window[1] / HEIGHT * 2 - 1) * BOX,
                        -(window[2] * 2 - 1) * BOX);
    }

    // What the text should draw: each glyph's segments, character by character.
    static std::vector<Segment> expected(const Font& font, const std::string& text, const Vector3f& position,
                                         float scale, const Placement& place)
    {
        std::vector<Segment> segments;
        for (unsigned int k = 0; k < text.size(); ++k)
        {
            const LineRenderer* glyph = text[k] == ' ' ? nullptr : font.getLetterRenderer(text[k]);
            if (!glyph)
                continue;
            const std::vector<Point>& v = glyph->getVertices();
            const std::vector<unsigned int>& idx = glyph->getIndices();
            for (std::size_t i = 0; i + 1 < idx.size(); i += 2)
            {
                const Vector3f& a = v[idx[i]].position;
                const Vector3f& b = v[idx[i + 1]].position;
                segments.push_back({place(position, scale, a.x, a.z, k), place(position, scale, b.x, b.z, k)});
            }
        }
        return segments;
    }

    static void expectSameSegments(const std::vector<Segment>& actual, const std::vector<Segment>& wanted)
    {
        ASSERT_EQ(actual.size(), wanted.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
        {
            SCOPED_TRACE("segment " + std::to_string(i));
            for (const auto& [got, want] : {std::pair(actual[i].a, wanted[i].a), std::pair(actual[i].b, wanted[i].b)})
            {
                EXPECT_NEAR(got.x, want.x, TOLERANCE);
                EXPECT_NEAR(got.y, want.y, TOLERANCE);
                EXPECT_NEAR(got.z, want.z, TOLERANCE);
            }
        }
    }

    static std::array<GLfloat, 16> modelView()
    {
        std::array<GLfloat, 16> m{};
        Transforms::modelView().toFloats(m.data());
        return m;
    }

    static GLint stackDepth()
    {
        return static_cast<GLint>(Transforms::savedModelViewCount());
    }
};
}

TEST_F(FontGL, TextOperationsPlaceEveryGlyphPointAsTheirTableSays)
{
    const Font font(RED);
    const Vector3f position(10, 2, -5);
    const float scale = 2.0f;
    // Capitals, a space and a digit: the last two draw nothing but take a cell each.
    const std::string text = "Ab g1z";
    struct Case
    {
        const char* name;
        std::function<void()> draw;
        Placement place;
    };
    const Case cases[] = {
        {"drawText", [&] { font.drawText(position, text, scale); }, placeDrawText},
        {"drawTextTowardsZ", [&] { font.drawTextTowardsZ(position, text, scale); }, placeDrawTextTowardsZ},
        {"placed, drawText", [&] { font.draw({position, text, scale, FONT_DRAW_TEXT}); }, placeDrawText},
        {"placed, drawTextTowardsZ", [&] { font.draw({position, text, scale, FONT_DRAW_TEXT_TOWARDS_Z}); }, placeDrawTextTowardsZ},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<Segment> wanted = expected(font, text, position, scale, c.place);
        EXPECT_EQ(wanted.size(), 3u + 5u + 5u + 3u); // a, b, g, z
        expectSameSegments(feedback(c.draw), wanted);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(FontGL, ASpaceAdvancesOneCellWithoutDrawing)
{
    const Font font(RED);
    const std::vector<Segment> drawn = feedback([&] { font.drawText(Vector3f(0, 0, 0), "a b", 1.5f); });
    ASSERT_EQ(drawn.size(), 3u + 5u);
    // Point 0 of a is (-0.5, 1); point 0 of b is (-0.5, 0): b sits 3 x scale further along -x.
    EXPECT_NEAR(drawn[0].a.x, 0.75f, TOLERANCE);
    EXPECT_NEAR(drawn[3].a.x, 0.75f - 4.5f, TOLERANCE);
    EXPECT_NEAR(drawn[3].a.z, 0.0f, TOLERANCE);
}

TEST_F(FontGL, CharactersWithoutAGlyphDrawNothing)
{
    const Font font(RED);
    EXPECT_TRUE(feedback([&] { font.drawText(Vector3f(0, 0, 0), "0123 456789.,;:!?'-", 1.0f); }).empty());
    EXPECT_TRUE(feedback([&] { font.drawTextTowardsZ(Vector3f(0, 0, 0), std::string(1, char(0xE9)), 1.0f); }).empty());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(FontGL, DrawsLeaveTheMatrixStackAsItWasAndTheLineWidthAtEight)
{
    const Font font(RED);
    Transforms::multiplyModelView(Matrix4::translation(3, 4, 5));
    const std::array<GLfloat, 16> before = modelView();
    const GLint depth = stackDepth();

    EXPECT_TRUE(feedback([&] { font.drawText(Vector3f(1, 1, 1), "", 2.0f); }).empty());
    EXPECT_EQ(stackDepth(), depth);
    EXPECT_EQ(modelView(), before);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f); // nothing drawn, nothing set

    font.drawTextTowardsZ(Vector3f(1, 1, 1), "Vurkel", 2.0f);
    EXPECT_EQ(stackDepth(), depth);
    EXPECT_EQ(modelView(), before);
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 8.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(FontGL, LettersRasteriseInTheFontColour)
{
    const Font font(RED);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Looking down -y onto the x-z plane: world x to the right, world z downwards on screen.
    Transforms::multiplyModelView(Matrix4::rotation(90, 1, 0, 0));
    // An "i" from (0, 0, 40) back to (0, 0, -40): a vertical bar through the middle of the picture.
    font.drawText(Vector3f(0, 0, 40), "i", 80.0f);
    const std::vector<unsigned char> pixels = readPixels();
    auto at = [&](unsigned int x, unsigned int y) { return &pixels[(y * WIDTH + x) * 4]; };
    const unsigned char* onBar = at(WIDTH / 2, HEIGHT / 2);
    EXPECT_EQ(onBar[0], 255);
    EXPECT_EQ(onBar[1], 0);
    EXPECT_EQ(onBar[2], 0);
    const unsigned char* beside = at(WIDTH / 2 + 10, HEIGHT / 2);
    EXPECT_EQ(beside[0], 0);
}
