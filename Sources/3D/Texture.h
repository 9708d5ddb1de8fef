// A 2D texture: render target of the glow passes, or a plain colour. Owns one texture name.
// Sets only the minification filter (linear); magnification stays linear and wrapping repeats,
// OpenGL's defaults, and there are no mipmaps.
#ifndef VURKEL_3D_TEXTURE_H
#define VURKEL_3D_TEXTURE_H

#include "Types/Vector4.h"

#include <GL/glew.h>

class Texture
{
public:
    // RGBA8 storage of that size, contents undefined until rendered into.
    // Writes "GL Texture ID created: <id>".
    Texture(unsigned int width, unsigned int height);
    // Every pixel holds the colour's bytes (component x 255, truncated; clamped to 0..1 first).
    Texture(unsigned int width, unsigned int height, const Colour4& c);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // On the active texture unit.
    void bind() const;
    static void unbind();
    GLuint getID() const { return tid; }
    unsigned int getWidth() const { return width; }
    unsigned int getHeight() const { return height; }
    // How draws read it, until told otherwise: each texel as it is (nearest, clamped to the edges),
    // for a quad that maps one texel onto one pixel; smoothly and clamped to the edges, for a quad
    // that stretches it; or smoothly and repeating, as made.
    // Plain calls without error checks; no texture is bound afterwards.
    void sampleTexelForTexel() const;
    void sampleSmoothlyToTheEdges() const;
    void sampleSmoothly() const;

private:
    void createID();
    void setParameters();
    void setSampling(GLint filter, GLint wrap) const;

    GLuint tid = 0;
    unsigned int width, height;
};

#endif
