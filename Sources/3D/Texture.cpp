#include "3D/Texture.h"

#include "Utils/GLUtils.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace
{
// Truncates rather than rounds: 0.5 gives 127.5, stored as 127.
unsigned char colourByte(float component)
{
    // Out-of-range components would not fit in a byte.
    return static_cast<unsigned char>(std::clamp(component, 0.0f, 1.0f) * 255.0f);
}
}

Texture::Texture(unsigned int width, unsigned int height) : width(width), height(height)
{
    createID();
    try
    {
        bind();
        setParameters();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        unbind();
        GLUtils::checkError("Texture creation");
    }
    catch (...)
    {
        glDeleteTextures(1, &tid);
        throw;
    }
}

Texture::Texture(unsigned int width, unsigned int height, const Colour4& c) : width(width), height(height)
{
    createID();
    try
    {
        bind();
        const unsigned char texel[4] = {colourByte(c.r), colourByte(c.g), colourByte(c.b), colourByte(c.a)};
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            std::copy(texel, texel + 4, pixels.begin() + static_cast<std::ptrdiff_t>(i));
        setParameters();
        // Tightly packed rows, whatever the width.
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, 4, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        GLUtils::checkError("glTexImage2D");
        unbind();
    }
    catch (...)
    {
        glDeleteTextures(1, &tid);
        throw;
    }
}

Texture::~Texture()
{
    glDeleteTextures(1, &tid);
}

void Texture::bind() const
{
    glBindTexture(GL_TEXTURE_2D, tid);
    GLUtils::checkError("glBindTexture");
}

void Texture::unbind()
{
    glBindTexture(GL_TEXTURE_2D, 0);
    GLUtils::checkError("glBindTexture (unbind)");
}

void Texture::createID()
{
    glGenTextures(1, &tid);
    GLUtils::checkError("glGenTextures");
    std::cout << "GL Texture ID created: " << tid << std::endl;
}

void Texture::setParameters()
{
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_LINEAR));
    GLUtils::checkError("glTexParameterf");
}

void Texture::sampleTexelForTexel() const
{
    setSampling(GL_NEAREST, GL_CLAMP_TO_EDGE);
}

void Texture::sampleSmoothlyToTheEdges() const
{
    setSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
}

void Texture::sampleSmoothly() const
{
    setSampling(GL_LINEAR, GL_REPEAT);
}

void Texture::setSampling(GLint filter, GLint wrap) const
{
    glBindTexture(GL_TEXTURE_2D, tid);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glBindTexture(GL_TEXTURE_2D, 0);
}
