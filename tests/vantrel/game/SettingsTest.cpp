#include <gtest/gtest.h>

#include "game/Settings.h"

TEST(Settings, SwitchesStartWithTheirDocumentedValues)
{
    EXPECT_FALSE(wireframeEnabled);
    EXPECT_EQ(textureMagFilter, 9729);
    EXPECT_EQ(textureMinFilter, 9987);
    EXPECT_TRUE(frustumCullingEnabled);
    EXPECT_TRUE(transparencyEnabled);
}
