/*
 * Keeps the transforms in variables shared by the whole program. Setting, multiplying, pushing and
 * popping change only these copies; the current shader program sees nothing of it until upload()
 * multiplies them and passes the product on.
 */
#include "3D/Transforms.h"

#include "3D/Shader.h"

#include <vector>

namespace
{
Matrix4 currentProjection;
Matrix4 currentModelView;
std::vector<Matrix4> savedModelViews;
}

void Transforms::setProjection(const Matrix4& projection)
{
    currentProjection = projection;
}

const Matrix4& Transforms::projection()
{
    return currentProjection;
}

void Transforms::setModelView(const Matrix4& modelView)
{
    currentModelView = modelView;
}

// The reference follows later changes, so a caller that wants today's value afterwards must copy
// it.
const Matrix4& Transforms::modelView()
{
    return currentModelView;
}

void Transforms::multiplyModelView(const Matrix4& m)
{
    currentModelView = currentModelView * m;
}

void Transforms::pushModelView()
{
    savedModelViews.push_back(currentModelView);
}

void Transforms::popModelView()
{
    // An unmatched pop keeps the model-view, as GL's stack does on underflow.
    if (savedModelViews.empty())
        return;
    currentModelView = savedModelViews.back();
    savedModelViews.pop_back();
}

std::size_t Transforms::savedModelViewCount()
{
    return savedModelViews.size();
}

void Transforms::upload()
{
    Shader::setActiveTransform(currentProjection * currentModelView);
}
