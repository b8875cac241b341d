// Which vertex positions the games' maths can take, judged one coordinate at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "FiniteVertices.h"

namespace {

struct PositionCase {
    std::string name;
    aiVector3D position;
    VertexPosition expected;
};

std::ostream& operator<<(std::ostream& out, const PositionCase& c)
{
    return out << c.name;
}

std::vector<PositionCase> positionCases()
{
    const float limit = farthestVertexCoordinate;
    const float past = std::nextafter(limit, std::numeric_limits<float>::infinity());
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<PositionCase> cases = {
        {"Origin", {0, 0, 0}, VertexPosition::Usable},
        {"TheWidestModelOfTheGames", {32.2f, 20, -38.2f}, VertexPosition::Usable},
        {"LargestFinite", {std::numeric_limits<float>::max(), 0, 0}, VertexPosition::TooFar},
        {"SmallestNormal", {0, std::numeric_limits<float>::min(), -0.0f}, VertexPosition::Usable},
        // Not finite comes first: a face on such a corner is named for that.
        {"NaNBesideAFarCoordinate", {std::nanf(""), 1e25f, 0}, VertexPosition::NotFinite},
        {"InfinityBesideAFarCoordinate", {2e20f, 0, -inf}, VertexPosition::NotFinite},
    };
    const char* const axes[] = {"X", "Y", "Z"};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const std::string where = std::string(sign > 0 ? "Plus" : "Minus") + axes[axis];
            auto at = [&](float value) {
                float p[3] = {0.5f, -0.5f, 0.25f};
                p[axis] = sign * value;
                return aiVector3D(p[0], p[1], p[2]);
            };
            cases.push_back({"AtTheLimit" + where, at(limit), VertexPosition::Usable});
            cases.push_back({"JustPastTheLimit" + where, at(past), VertexPosition::TooFar});
            cases.push_back({"FarOut" + where, at(1e37f), VertexPosition::TooFar});
            cases.push_back({"Infinite" + where, at(inf), VertexPosition::NotFinite});
            cases.push_back({"NaN" + where, at(std::copysign(std::nanf(""), sign)), VertexPosition::NotFinite});
        }
    }
    return cases;
}

class VertexPositions : public ::testing::TestWithParam<PositionCase> {};

TEST_P(VertexPositions, AreJudgedByTheirWorstCoordinate)
{
    EXPECT_EQ(judgePosition(GetParam().position), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, VertexPositions, ::testing::ValuesIn(positionCases()),
                         [](const ::testing::TestParamInfo<PositionCase>& info) { return info.param.name; });

}  // namespace
