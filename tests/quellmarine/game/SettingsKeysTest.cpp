#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <string>
#include <vector>

#include "game/Settings.h"
#include "game/SettingsKeys.h"
#include "quellmarine/support/FakeInput.h"
#include "quellmarine/support/SettingsSnapshot.h"
#include "support/LogCapture.h"

namespace {

using Lines = std::vector<std::string>;

class SettingsKeysTest : public ::testing::Test {
protected:
    SettingsKeysTest() { keyHeld.clear(); }

    // One press: down for a frame, then up for a frame.
    void press(int key)
    {
        input_.press(key);
        SettingsKeys::update();
        input_.release(key);
        SettingsKeys::update();
    }

    SettingsSnapshot snapshot_;
    FakeInput input_;
};

TEST_F(SettingsKeysTest, F5CyclesTheMipmapFilterAndSaysWhichItChose)
{
    LogCapture log;
    std::vector<uint32_t> filters;
    for (int i = 0; i < 4; ++i) {
        press(GLFW_KEY_F5);
        filters.push_back(mipmapFilter);
    }
    EXPECT_EQ(filters,
              (std::vector<uint32_t>{GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR}));
    EXPECT_EQ(log.lines(),
              (Lines{"mipMapQuality OFF", "mipMapQuality NEAREST", "mipMapQuality LINEAR", "mipMapQuality OFF"}));
}

TEST_F(SettingsKeysTest, F5LeavesAFilterOutsideItsCycleAlone)
{
    mipmapFilter = GL_NEAREST_MIPMAP_NEAREST;
    LogCapture log;
    press(GLFW_KEY_F5);
    EXPECT_EQ(mipmapFilter, static_cast<uint32_t>(GL_NEAREST_MIPMAP_NEAREST));
    EXPECT_EQ(log.text(), "");
}

TEST_F(SettingsKeysTest, F4TwiceGoesToNearestAndBack)
{
    LogCapture log;
    press(GLFW_KEY_F4);
    EXPECT_EQ(textureFilter, static_cast<uint32_t>(GL_NEAREST));
    press(GLFW_KEY_F4);
    EXPECT_EQ(textureFilter, static_cast<uint32_t>(GL_LINEAR));
    EXPECT_EQ(log.lines(), (Lines{"textureSamplingQuality NEAREST", "textureSamplingQuality LINEAR"}));
}

struct ToggleCase {
    const char* name;
    int key;
    bool* setting;
};

class SettingsKeyToggles : public SettingsKeysTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(SettingsKeyToggles, AKeyHeldForManyFramesTogglesOnceAndTheNextPressTogglesBack)
{
    const ToggleCase& c = GetParam();
    const bool before = *c.setting;
    LogCapture log;
    input_.press(c.key);
    for (int frame = 0; frame < 50; ++frame) {
        SettingsKeys::update();
        ASSERT_EQ(*c.setting, !before) << "frame " << frame;
    }
    input_.release(c.key);
    SettingsKeys::update();
    EXPECT_EQ(*c.setting, !before);
    press(c.key);
    EXPECT_EQ(*c.setting, before);
    EXPECT_EQ(log.text(), "") << "toggles print nothing";
}

INSTANTIATE_TEST_SUITE_P(Keys, SettingsKeyToggles,
                         ::testing::Values(ToggleCase{"F2ShowFps", GLFW_KEY_F2, &showFps},
                                           ToggleCase{"F3Wireframe", GLFW_KEY_F3, &wireframe},
                                           ToggleCase{"F8FrustumCulling", GLFW_KEY_F8, &frustumCullingOff},
                                           ToggleCase{"F9Transparency", GLFW_KEY_F9, &transparencyOff},
                                           // The number keys of the main row (49, 50), not the keypad.
                                           ToggleCase{"Key2NormalMapping", 50, &normalMapping},
                                           ToggleCase{"Key1FreezeEnemies", 49, &freezeEnemies}),
                         [](const ::testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsKeysTest, KeypadDigitsAndOtherKeysChangeNothing)
{
    for (int key : {GLFW_KEY_KP_1, GLFW_KEY_KP_2, GLFW_KEY_F1, GLFW_KEY_F6, GLFW_KEY_F7, GLFW_KEY_F10, GLFW_KEY_3}) {
        press(key);
    }
    EXPECT_FALSE(showFps || wireframe || frustumCullingOff || transparencyOff || freezeEnemies);
    EXPECT_TRUE(normalMapping);
    EXPECT_EQ(textureFilter, static_cast<uint32_t>(GL_LINEAR));
    EXPECT_EQ(mipmapFilter, static_cast<uint32_t>(GL_LINEAR_MIPMAP_LINEAR));
}

TEST_F(SettingsKeysTest, KeysDownTogetherAllActInTableOrderWithinOneFrame)
{
    LogCapture log;
    input_.press(GLFW_KEY_F5);
    input_.press(GLFW_KEY_F4);
    input_.press(GLFW_KEY_F2);
    SettingsKeys::update();
    EXPECT_TRUE(showFps);
    EXPECT_EQ(log.lines(), (Lines{"textureSamplingQuality NEAREST", "mipMapQuality OFF"}));
    // Every key looked at has its entry; the ones down are marked as having fired.
    EXPECT_EQ(keyHeld.size(), 8u);
    EXPECT_TRUE(keyHeld[GLFW_KEY_F4] && keyHeld[GLFW_KEY_F5] && keyHeld[GLFW_KEY_F2]);
    EXPECT_FALSE(keyHeld[GLFW_KEY_F3]);
}

}  // namespace
