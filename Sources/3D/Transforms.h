// The projection and model-view transforms that the draw paths place their vertices with, kept
// by the program (GL keeps no matrices for it). One projection; the model-view with a stack for
// objects that place their parts relative to themselves. upload() hands projection x model-view
// to the current shader program (Shader::setActiveTransform): every draw path calls it before
// its draw call.
#ifndef VURKEL_3D_TRANSFORMS_H
#define VURKEL_3D_TRANSFORMS_H

#include "Types/Matrix4.h"

#include <cstddef>

namespace Transforms
{
void setProjection(const Matrix4& projection);
const Matrix4& projection();
void setModelView(const Matrix4& modelView);
const Matrix4& modelView();
// modelView = modelView x m: m acts first, as glMultMatrix (glTranslate, glRotate...) does.
void multiplyModelView(const Matrix4& m);
// Saves the model-view; popModelView() gives back the last one saved.
void pushModelView();
void popModelView();
// How many model-views are saved.
std::size_t savedModelViewCount();
// projection x model-view into the current program.
void upload();

// Saves the model-view for the scope of one object and gives it back at its end.
class ModelViewScope
{
public:
    ModelViewScope() { pushModelView(); }
    ~ModelViewScope() { popModelView(); }
    ModelViewScope(const ModelViewScope&) = delete;
    ModelViewScope& operator=(const ModelViewScope&) = delete;
};
}

#endif
