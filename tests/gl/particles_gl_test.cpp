#include "GLTestContext.h"
#include "3D/Transforms.h"

#include "Objects/DiagonalFountain.h"
#include "Scenes/ImpulsesScene.h"
#include "Scenes/ParticlesScene.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// With identity matrices the first particle of a DiagonalFountain with offset 0, emitted at
// base + (0, 2, 1), lands on the centre of the viewport.
const Vector3f CENTRED_BASE(0.0f, -2.0f, -1.0f);
const Colour4 WHITE(1.0f, 1.0f, 1.0f, 1.0f);

void identityView()
{
    Transforms::setProjection(Matrix4());
    Transforms::setModelView(Matrix4());
}

void clearBlack()
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}

class ParticlesGL : public GLTest
{
protected:
    // Row HEIGHT / 2, column WIDTH / 2, four bytes to a pixel: the index lands on the red byte.
    static unsigned char centreRed()
    {
        const std::vector<unsigned char> pixels = readPixels();
        return pixels[(HEIGHT / 2 * WIDTH + WIDTH / 2) * 4];
    }
};

TEST_F(ParticlesGL, DrawsTheLivePointsInTheirDarkenedColourAndLeavesThePointSize)
{
    identityView();
    glDisable(GL_BLEND);
    clearBlack();
    DiagonalFountain system(CENTRED_BASE, WHITE, 10, 0.0f);
    system.update();
    system.draw();
    EXPECT_NEAR(centreRed(), 0.3 * 255, 1.0);
    EXPECT_EQ(scenePaintPointSize(), 3.0f);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ParticlesGL, AnEmptyPoolDrawsZeroPointsWithoutError)
{
    identityView();
    clearBlack();
    DiagonalFountain system(CENTRED_BASE, WHITE, 0, 0.0f);
    system.update();
    system.draw();
    EXPECT_EQ(centreRed(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ParticlesGL, FountainsAtOneSpotAddUp)
{
    identityView();
    glEnable(GL_DEPTH_TEST);
    clearBlack();
    std::vector<std::unique_ptr<DiagonalFountain>> systems;
    systems.push_back(std::make_unique<DiagonalFountain>(CENTRED_BASE, WHITE, 10, 0.0f));
    systems.push_back(std::make_unique<DiagonalFountain>(CENTRED_BASE, WHITE, 10, 0.0f));
    for (const auto& pSystem : systems)
        pSystem->update();
    ParticleBatch batch;
    batch.drawBlended(systems);
    EXPECT_NEAR(centreRed(), 0.6 * 255, 2.0);
    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE);
}

struct PriorState
{
    bool depthTest;
    bool blend;
};

class ParticleScenesGL : public GLTest, public ::testing::WithParamInterface<PriorState>
{
};

TEST_P(ParticleScenesGL, DrawLeavesDepthTestOnAndBlendingOff)
{
    ParticlesScene spectrumPart;
    ImpulsesScene impulsePart;
    Scene* scenes[] = {&spectrumPart, &impulsePart};
    for (Scene* pScene : scenes)
    {
        GetParam().depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        GetParam().blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        pScene->setSceneRender();
        pScene->draw(window());
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

INSTANTIATE_TEST_SUITE_P(WhateverWasSet, ParticleScenesGL,
                         ::testing::Values(PriorState{false, false}, PriorState{false, true}, PriorState{true, false},
                                           PriorState{true, true}),
                         [](const ::testing::TestParamInfo<PriorState>& info) {
                             // gtest needs unique names made of letters, digits and underscores:
                             // {true, false} becomes DepthNoBlend.
                             return std::string(info.param.depthTest ? "Depth" : "NoDepth") +
                                    (info.param.blend ? "Blend" : "NoBlend");
                         });
