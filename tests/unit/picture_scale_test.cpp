// Sizes given for a picture 480 high, at other sizes: the whole sizes GL is given for the lines
// (grid and solids 4, letters 8), the particles' points (3), the glow's size (the picture's shape,
// at most 480 high) and its taps and reach in the glow's texels (two more where it is filtered up).
#include "3D/PictureScale.h"
#include "Glow/Composition.h"
#include "main/DemoCore.h"

#include <gtest/gtest.h>

namespace
{
struct ScaleRow
{
    unsigned int width, height;
    float grid, letter, point; // 4, 8 and 3 at 480
    unsigned int glowWidth, glowHeight;
    int tapSpacing, reach;
};

const ScaleRow ROWS[] = {
    {320, 240, 4, 8, 3, 320, 240, 1, 4},      // smaller pictures keep the sizes (the blur's taps: 1/300 of the height)
    {640, 480, 4, 8, 3, 640, 480, 2, 8},      // the picture it is drawn for
    {1335, 1001, 8, 17, 6, 640, 480, 2, 10},   // x 2.085: 8.34, 16.68, 6.26; 640.2 wide
    {1920, 1080, 9, 18, 7, 853, 480, 2, 10},   // x 2.25: 6.75 rounds up; 853.3 wide
    {2880, 2160, 18, 36, 14, 640, 480, 2, 10}, // x 4.5
    {1000, 1200, 10, 20, 8, 400, 480, 2, 10},  // narrower than 4:3
};
}

TEST(PictureScale, SizesAtEachHeight)
{
    for (const ScaleRow& row : ROWS)
    {
        const float factor = PictureScale::factorFor(row.height);
        EXPECT_EQ(PictureScale::wholeSize(4.0f, factor), row.grid) << row.height;
        EXPECT_EQ(PictureScale::wholeSize(8.0f, factor), row.letter) << row.height;
        EXPECT_EQ(PictureScale::wholeSize(3.0f, factor), row.point) << row.height;
        EXPECT_EQ(PictureScale::glowWidth(row.width, row.height), row.glowWidth) << row.height;
        EXPECT_EQ(PictureScale::glowHeight(row.height), row.glowHeight) << row.height;
        EXPECT_EQ(PictureScale::blurTapSpacing(row.height), row.tapSpacing) << row.height;
        EXPECT_EQ(PictureScale::blurReach(row.height), row.reach) << row.height;
    }
    EXPECT_EQ(PictureScale::blurReach(PictureScale::DESIGN_HEIGHT), GLOW_BLUR_REACH);
}

TEST(PictureScale, ATinyFactorNeverGivesLessThanOnePixel)
{
    EXPECT_EQ(PictureScale::wholeSize(0.2f, 1.5f), 1.0f);
}

TEST(PictureScale, TheCompositionsFactorLastsAsLongAsItsScope)
{
    EXPECT_EQ(PictureScale::current(), 1.0f);
    {
        const PictureScale::Scope outer(1440);
        EXPECT_EQ(PictureScale::scaled(4.0f), 12.0f);
        {
            const PictureScale::Scope inner(480);
            EXPECT_EQ(PictureScale::scaled(4.0f), 4.0f);
        }
        EXPECT_EQ(PictureScale::scaled(3.0f), 9.0f);
    }
    EXPECT_EQ(PictureScale::scaled(4.0f), 4.0f);
}

// The 4:3 picture in a window of the display's own size: the full height on a wider screen, the
// full width on a narrower one, the other side rounded to the nearest pixel.
TEST(PictureScale, TheFourByThreePictureInAWindowOfAnyShape)
{
    struct Row
    {
        unsigned int width, height, pictureWidth, pictureHeight;
    };
    for (const Row& row : {Row{640, 480, 640, 480}, Row{1920, 1080, 1440, 1080}, Row{1366, 768, 1024, 768},
                           Row{3840, 2160, 2880, 2160}, Row{1280, 1024, 1280, 960}, Row{1001, 1001, 1001, 751}})
    {
        unsigned int width = 0, height = 0;
        fitDesignShape(row.width, row.height, width, height);
        EXPECT_EQ(width, row.pictureWidth) << row.width << "x" << row.height;
        EXPECT_EQ(height, row.pictureHeight) << row.width << "x" << row.height;
    }
}
