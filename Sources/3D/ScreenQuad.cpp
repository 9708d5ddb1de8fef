#include "3D/ScreenQuad.h"

#include "3D/GLBuffer.h"
#include "3D/Shader.h"
#include "3D/Texture.h"

#include <GL/glew.h>

namespace
{
// The viewport on the whole window under an orthographic view of the unit square, the depth test
// off and the texture bound; undone by the destructor.
struct QuadState
{
    QuadState(const Texture& t, unsigned int width, unsigned int height)
    {
        glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
        Shader::setActiveTransform(Matrix4::ortho2D(0.0, 1.0, 0.0, 1.0));
        glDisable(GL_DEPTH_TEST);
        t.bind();
    }
    ~QuadState()
    {
        Texture::unbind();
        glEnable(GL_DEPTH_TEST);
    }
    QuadState(const QuadState&) = delete;
    QuadState& operator=(const QuadState&) = delete;
};

const std::size_t FLOATS_PER_CORNER = 3;
const std::size_t CORNERS_PER_QUAD = 6; // two triangles

// Two triangles from the top right, counter-clockwise, z 0: the shader takes each corner's x and
// y as its texture coordinates (0 to 1 across the viewport).
void appendQuad(std::vector<float>& corners, float left, float bottom, float right, float top)
{
    const float quad[CORNERS_PER_QUAD * FLOATS_PER_CORNER] = {right, top, 0, left, top,    0, left,  bottom, 0,
                                                              right, top, 0, left, bottom, 0, right, bottom, 0};
    corners.insert(corners.end(), quad, quad + CORNERS_PER_QUAD * FLOATS_PER_CORNER);
}

// The corners of the quads being drawn. Kept from one draw to the next (the GL is driven from one
// thread), so that a frame's quads allocate nothing once the parts have had their largest count.
std::vector<float>& cornersToDraw()
{
    static std::vector<float> corners;
    corners.clear();
    return corners;
}

void drawCorners(const std::vector<float>& corners)
{
    // An empty list of parts ends here, with nothing uploaded or drawn.
    if (corners.empty())
        return;
    GLBuffer buffer(GL_ARRAY_BUFFER, GL_STREAM_DRAW);
    buffer.upload(corners.data(), corners.size() * sizeof(float));
    glEnableVertexAttribArray(Shader::ATTRIBUTE_POSITION);
    // The null pointer is an offset of 0 into the buffer bound to GL_ARRAY_BUFFER, and stride 0
    // means the corners are tightly packed.
    glVertexAttribPointer(Shader::ATTRIBUTE_POSITION, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    // The count is in vertices, not floats: one quad is 18 floats, hence 6.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size() / FLOATS_PER_CORNER));
    glDisableVertexAttribArray(Shader::ATTRIBUTE_POSITION);
    buffer.unbind();
}
}

void ScreenQuad::draw(const Texture& t, unsigned int width, unsigned int height)
{
    const QuadState state(t, width, height);
    DrawnArea::addAll();
    std::vector<float>& corners = cornersToDraw();
    appendQuad(corners, 0.0f, 0.0f, 1.0f, 1.0f);
    drawCorners(corners);
}

void ScreenQuad::drawParts(const Texture& t, unsigned int width, unsigned int height,
                           const std::vector<DrawnArea::Rect>& parts)
{
    const QuadState state(t, width, height);
    const float right = static_cast<float>(t.getWidth());
    const float top = static_cast<float>(t.getHeight());
    const float pixelsAcross = static_cast<float>(width) / right;
    const float pixelsUp = static_cast<float>(height) / top;
    std::vector<float>& corners = cornersToDraw();
    corners.reserve(parts.size() * CORNERS_PER_QUAD * FLOATS_PER_CORNER);
    for (const DrawnArea::Rect& part : parts)
    {
        const float left = static_cast<float>(part.left), bottom = static_cast<float>(part.bottom);
        const float partRight = static_cast<float>(part.right), partTop = static_cast<float>(part.top);
        DrawnArea::addBox(left * pixelsAcross, bottom * pixelsUp, partRight * pixelsAcross, partTop * pixelsUp);
        appendQuad(corners, left / right, bottom / top, partRight / right, partTop / top);
    }
    drawCorners(corners);
}
