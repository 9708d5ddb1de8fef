// The program's own transforms without a window: the model-view's stack and the matrix type's
// edge cases (GLU's and the stack's values themselves are compared in tests/gl/camera_gl_test.cpp).
#include "3D/Transforms.h"

#include <gtest/gtest.h>

namespace
{
void expectEqual(const Matrix4& a, const Matrix4& b)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ(a.m[i], b.m[i]) << "element " << i;
}
}

TEST(Transforms, APopGivesBackTheModelViewPushedAndAnUnmatchedPopKeepsIt)
{
    const Matrix4 camera = Matrix4::translation(1, 2, 3);
    Transforms::setModelView(camera);
    const std::size_t saved = Transforms::savedModelViewCount();
    {
        const Transforms::ModelViewScope scope;
        Transforms::multiplyModelView(Matrix4::scaling(2, 2, 2));
        EXPECT_EQ(Transforms::savedModelViewCount(), saved + 1);
        expectEqual(Transforms::modelView(), camera * Matrix4::scaling(2, 2, 2));
    }
    expectEqual(Transforms::modelView(), camera);
    EXPECT_EQ(Transforms::savedModelViewCount(), saved);
    while (Transforms::savedModelViewCount() > 0)
        Transforms::popModelView();
    Transforms::popModelView();
    expectEqual(Transforms::modelView(), camera);
}

TEST(Transforms, TheRightHandFactorActsFirstOnAVertex)
{
    // Translate after scaling: the point (1, 0, 0) goes to (2, 0, 0), then to (12, 0, 0).
    const Matrix4 m = Matrix4::translation(10, 0, 0) * Matrix4::scaling(2, 2, 2);
    EXPECT_DOUBLE_EQ(m.at(0, 0) * 1.0 + m.at(0, 3), 12.0);
}

TEST(Transforms, ARotationAboutNoAxisIsNoRotation)
{
    expectEqual(Matrix4::rotation(30, 0, 0, 0), Matrix4());
    // About a long axis as about its unit one.
    expectEqual(Matrix4::rotation(30, 0, 0, 5), Matrix4::rotation(30, 0, 0, 1));
}

TEST(Transforms, UploadingWithoutAProgramDoesNothing)
{
    Transforms::setProjection(Matrix4::perspective(45.0, 1.0, 0.1, 120.0));
    EXPECT_NO_FATAL_FAILURE(Transforms::upload()); // no GL context here: it must not call GL
}
