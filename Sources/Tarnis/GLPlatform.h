// What the OpenGL of this platform offers, and how its entry points are taken.
#ifndef VURKEL_TARNIS_GLPLATFORM_H
#define VURKEL_TARNIS_GLPLATFORM_H

// After glewInit, with the window open: "bind 0" is made to mean the window. SDL's compatibility
// layer over SDL 2 renders an SDL_OPENGL mode into a framebuffer object of its own and maps
// framebuffer 0 to it only for entry points that it hands out itself, so the framebuffer binding
// is taken from SDL (with the classic library it is the driver's own entry point). In a page,
// framebuffer 0 is the canvas already.
void takeFramebufferBindingFromSdl();
// From now on binding framebuffer 0 binds `framebuffer` instead, so that everything drawn "onto
// the window" goes there; 0 makes 0 mean the window again. Desktop only: the page draws onto its
// canvas.
void mapWindowFramebuffer(unsigned int framebuffer);
// Binds the window's own framebuffer to `target`, whatever 0 stands for.
void bindWindowItself(unsigned int target);
// Whether the context offers `name`, an extension ("GL_ARB_framebuffer_object") or a version
// ("GL_VERSION_2_0") as GLEW names them. WebGL 2 has in its core what the desktop asks of
// extensions.
bool contextOffers(const char* name);

#endif
