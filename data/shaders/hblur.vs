#version 120
// The screen quad: corners in 0..1 under an orthographic view, texture coordinates alike.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
