// Scene lines and points: a position and a colour per vertex, placed by the camera's view and the
// perspective (one matrix); points as large as the draw asks.
ATTRIBUTE vec3 position;
ATTRIBUTE vec4 colour;
uniform mat4 modelViewProjection;
uniform float pointSize; // pixels; lines ignore it

VARYING vec4 vertexColour;

void main()
{
    vertexColour = colour;
    gl_PointSize = pointSize;
    gl_Position = modelViewProjection * vec4(position, 1.0);
}
