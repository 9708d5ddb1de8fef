// The glow's one vertex program, which both blurs include (hblur.vs, vblur.vs): the screen quad,
// corners in 0..1 under an orthographic view; the texture coordinates are the corners' x and y.
ATTRIBUTE vec3 position;
uniform mat4 modelViewProjection;

VARYING vec2 texCoord;

void main()
{
    texCoord = position.xy;
    gl_Position = modelViewProjection * vec4(position, 1.0);
}
