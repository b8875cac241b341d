#include <gtest/gtest.h>

#include <GL/glew.h>

#include "game/Settings.h"

// The values every setting holds before the configuration file and the keys change anything.
TEST(Settings, InitialValuesAreThoseTheGameStartsWith)
{
    EXPECT_EQ(screenWidth, 1024);
    EXPECT_EQ(screenHeight, 768);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(shadowMapSize, 4096);
    EXPECT_FLOAT_EQ(shadowDistance, 100.0f);
    EXPECT_FLOAT_EQ(enemyAccuracy, 1.0f);
    EXPECT_EQ(textureFilter, static_cast<uint32_t>(GL_LINEAR));
    EXPECT_EQ(mipmapFilter, static_cast<uint32_t>(GL_LINEAR_MIPMAP_LINEAR));
    EXPECT_TRUE(normalMapping);
    EXPECT_FALSE(showFps || wireframe || frustumCullingOff || transparencyOff || freezeEnemies);
    EXPECT_FLOAT_EQ(shootInterval, 0.3f);
    EXPECT_EQ(forwardAxis, glm::vec3(0, 0, -1));
}
