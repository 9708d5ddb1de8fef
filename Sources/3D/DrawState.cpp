#include "3D/DrawState.h"

#include <GL/glew.h>

namespace DrawState
{
void beginAddingLight()
{
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

void endAddingLight()
{
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void setViewport(unsigned int width, unsigned int height)
{
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
}

void setClearColour(float red, float green, float blue, float alpha)
{
    glClearColor(red, green, blue, alpha);
}

void sendRecorded()
{
    glFlush();
}

void waitForRenderer()
{
    glFinish();
}

void drawBothFaces()
{
    glDisable(GL_CULL_FACE);
}
}
