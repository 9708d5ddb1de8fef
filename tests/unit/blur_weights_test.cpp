// The glow's kernel, stated once in data/shaders/blur.glsl for both halves: its weights are a
// Gaussian that keeps the light it spreads, and its taps stay within the reach the composition
// draws the blurs in.
#include "3D/PictureScale.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string kernel()
{
    std::ifstream in(std::string(VURKEL_SOURCE_DIR) + "/data/shaders/blur.glsl");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The "<a> / <b>" values of the WEIGHTS table, in order: the centre tap, then each pair.
std::vector<double> weights()
{
    const std::string source = kernel();
    std::smatch table;
    if (!std::regex_search(source, table, std::regex(R"(WEIGHTS\[[^\]]*\]\s*=\s*float\[[^\]]*\]\(([^)]*)\))")))
        return {};
    const std::string values = table[1];
    const std::regex fraction(R"(([0-9.]+)\s*/\s*([0-9.]+))");
    std::vector<double> list;
    for (auto it = std::sregex_iterator(values.begin(), values.end(), fraction); it != std::sregex_iterator(); ++it)
        list.push_back(std::stod((*it)[1]) / std::stod((*it)[2]));
    return list;
}

int tapsEachSide()
{
    const std::string source = kernel();
    std::smatch count;
    return std::regex_search(source, count, std::regex(R"(const\s+int\s+TAPS_EACH_SIDE\s*=\s*(\d+)\s*;)"))
               ? std::stoi(count[1])
               : -1;
}
}

TEST(BlurWeights, TheNineTapsAddUpToOne)
{
    const std::vector<double> table = weights();
    ASSERT_EQ(table.size(), static_cast<std::size_t>(tapsEachSide() + 1)) << "the centre tap and one per pair";
    double sum = table.front();
    for (std::size_t k = 1; k < table.size(); ++k)
        sum += 2.0 * table[k]; // one tap on each side
    EXPECT_DOUBLE_EQ(sum, 1.0);
}

// The composition draws the blurs only within their reach of what the scene lit
// (PictureScale::blurReach): the taps on each side, as many texels apart as the composition
// tells the kernel, must stay inside it, at every height.
TEST(BlurWeights, TheTapsReachNoFurtherThanTheCompositionDrawsThem)
{
    const int taps = tapsEachSide();
    ASSERT_GT(taps, 0);
    for (unsigned int height : {120u, 240u, 450u, 480u, 481u, 1001u, 1080u, 2160u})
        EXPECT_LE(taps * PictureScale::blurTapSpacing(height), PictureScale::blurReach(height)) << "at " << height;
}
