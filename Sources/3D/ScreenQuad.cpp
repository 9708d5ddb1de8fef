#include "3D/ScreenQuad.h"

#include "3D/DrawnRows.h"

#include "3D/Texture.h"
#include "Tarnis/Window.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace
{
// Counter-clockwise corners of the unit square; texture coordinates equal the positions.
const float vquad[8] = {1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
const float tquad[8] = {1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
}

void ScreenQuad::draw(const Texture& t, const Window& w)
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

    DrawnRows::addAll();
    glBegin(GL_QUADS);
    for (int corner = 0; corner < 4; ++corner)
    {
        glTexCoord2fv(&tquad[2 * corner]);
        glVertex2fv(&vquad[2 * corner]);
    }
    glEnd();

    Texture::unbind();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
