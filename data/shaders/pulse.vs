#version 120
// Scene lines: fixed-function position and colour, the camera's view and the perspective.
void main()
{
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
