#include "3D/ScreenQuad.h"

#include "3D/Texture.h"
#include "Tarnis/Window.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace
{
// The viewport's corners under an orthographic view of the unit square, with the matrices, depth
// test and texturing that the quads need; undone by the destructor.
struct QuadState
{
    QuadState(const Texture& t, const Window& w)
    {
        glViewport(0, 0, static_cast<GLsizei>(w.getWidth()), static_cast<GLsizei>(w.getHeight()));
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluOrtho2D(0.0, 1.0, 0.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        t.bind();
    }
    ~QuadState()
    {
        Texture::unbind();
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    QuadState(const QuadState&) = delete;
    QuadState& operator=(const QuadState&) = delete;
};

// Counter-clockwise from the top right, texture coordinates equal to the positions (0 to 1
// across the viewport): the whole viewport is (1, 1), (0, 1), (0, 0), (1, 0) exactly.
void sendQuad(float left, float bottom, float right, float top)
{
    const float corners[8] = {right, top, left, top, left, bottom, right, bottom};
    for (int corner = 0; corner < 4; ++corner)
    {
        glTexCoord2fv(&corners[2 * corner]);
        glVertex2fv(&corners[2 * corner]);
    }
}
}

void ScreenQuad::draw(const Texture& t, const Window& w)
{
    const QuadState state(t, w);
    DrawnArea::addAll();
    glBegin(GL_QUADS);
    sendQuad(0.0f, 0.0f, 1.0f, 1.0f);
    glEnd();
}

void ScreenQuad::drawParts(const Texture& t, const Window& w, const std::vector<DrawnArea::Rect>& parts)
{
    const QuadState state(t, w);
    const float width = static_cast<float>(w.getWidth());
    const float height = static_cast<float>(w.getHeight());
    glBegin(GL_QUADS);
    for (const DrawnArea::Rect& part : parts)
    {
        DrawnArea::addBox(static_cast<float>(part.left), static_cast<float>(part.bottom), static_cast<float>(part.right),
                          static_cast<float>(part.top));
        sendQuad(static_cast<float>(part.left) / width, static_cast<float>(part.bottom) / height,
                 static_cast<float>(part.right) / width, static_cast<float>(part.top) / height);
    }
    glEnd();
}
