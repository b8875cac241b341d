#include <gtest/gtest.h>

#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/BoundingBox.h"

namespace {

BoundingBox makeBox(glm::vec3 min, glm::vec3 max)
{
    BoundingBox box;
    box.min = min;
    box.max = max;
    box.size = max - min;
    return box;
}

}  // namespace

TEST(BoundingBox, NewBoxIsEmpty)
{
    BoundingBox box;
    EXPECT_EQ(box.min, glm::vec3(std::numeric_limits<float>::max()));
    EXPECT_EQ(box.max, glm::vec3(-std::numeric_limits<float>::max()));
    EXPECT_EQ(box.size, glm::vec3(0.0f));
}

TEST(BoundingBox, TransformedEnclosesTheMovedCorners)
{
    struct Case {
        const char* what;
        glm::mat4 matrix;
        glm::vec3 min, max;
    };
    BoundingBox box = makeBox({-1, 0, -2}, {1, 1, 2});
    const Case cases[] = {
        {"identity", glm::mat4(1.0f), {-1, 0, -2}, {1, 1, 2}},
        {"quarter turn about y", glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0)), {-2, 0, -1},
         {2, 1, 1}},
        {"moved and scaled", glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0)), glm::vec3(2)),
         {3, 0, -4}, {7, 2, 4}},
        {"mirrored", glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)), {-1, 0, -2}, {1, 1, 2}},
        // Quarter turn about z: y extent becomes x extent.
        {"quarter turn about z", glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1)), {-1, -1, -2},
         {0, 1, 2}},
    };
    for (const Case& c : cases) {
        BoundingBox result = BoundingBox::transformed(box, c.matrix);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(result.min[i], c.min[i], 1e-5f) << c.what << " min " << i;
            EXPECT_NEAR(result.max[i], c.max[i], 1e-5f) << c.what << " max " << i;
            EXPECT_NEAR(result.size[i], c.max[i] - c.min[i], 1e-5f) << c.what << " size " << i;
        }
    }
}

TEST(BoundingBox, TransformedDoesNotDivideByW)
{
    glm::mat4 m(1.0f);
    m[3][3] = 2.0f;  // w of every corner becomes 2
    BoundingBox result = BoundingBox::transformed(makeBox({0, 0, 0}, {1, 1, 1}), m);
    EXPECT_EQ(result.max, glm::vec3(1, 1, 1));
}
