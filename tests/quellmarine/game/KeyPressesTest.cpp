// The presses of keys that act once per press: how they wait for their reader and when they are forgotten.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <string>
#include <vector>

#include "game/Input.h"
#include "quellmarine/support/FakeInput.h"

namespace {

// What a reader that reads once a frame takes, frame after frame; each frame ends as the game's frames do.
std::vector<bool> takenOverFrames(int key, int frames)
{
    std::vector<bool> taken;
    for (int i = 0; i < frames; ++i) {
        taken.push_back(takeKeyPress(key));
        forgetUnreadKeyPresses();
    }
    return taken;
}

struct PressCase {
    const char* name;
    void (*input)(FakeInput&);
    std::vector<bool> taken;  // in the frames after the input
};

class KeyPresses : public ::testing::TestWithParam<PressCase> {
protected:
    FakeInput input_;
};

TEST_P(KeyPresses, EachPressIsTakenOnceOneAFrame)
{
    GetParam().input(input_);
    EXPECT_EQ(takenOverFrames(GLFW_KEY_F4, 4), GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyPresses,
    ::testing::Values(PressCase{"OneTap", [](FakeInput& in) { in.tap(GLFW_KEY_F4); }, {true, false, false, false}},
                      PressCase{"ThreeTapsBetweenTwoFrames",
                                [](FakeInput& in) {
                                    in.tap(GLFW_KEY_F4);
                                    in.tap(GLFW_KEY_F4);
                                    in.tap(GLFW_KEY_F4);
                                },
                                {true, true, true, false}},
                      PressCase{"HeldDown", [](FakeInput& in) { in.press(GLFW_KEY_F4); }, {true, false, false, false}},
                      PressCase{"TapsOfOtherKeys",
                                [](FakeInput& in) {
                                    in.tap(GLFW_KEY_F5);
                                    in.press(GLFW_KEY_G);
                                },
                                {false, false, false, false}}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

TEST(KeyPressesWaiting, PressesOfAKeyNotReadInAFrameAreForgottenAtItsEnd)
{
    FakeInput input;
    // Frame 1 reads F4 and R, each tapped twice; R is tapped once more after its read.
    input.tap(GLFW_KEY_F4);
    input.tap(GLFW_KEY_F4);
    input.tap(GLFW_KEY_R);
    input.tap(GLFW_KEY_R);
    EXPECT_TRUE(takeKeyPress(GLFW_KEY_F4));
    EXPECT_TRUE(takeKeyPress(GLFW_KEY_R));
    input.tap(GLFW_KEY_R);
    forgetUnreadKeyPresses();
    // Frame 2 reads R only (as the end screen does).
    EXPECT_TRUE(takeKeyPress(GLFW_KEY_R));
    forgetUnreadKeyPresses();
    // Frame 3 and on read both.
    EXPECT_FALSE(takeKeyPress(GLFW_KEY_F4)) << "the second press of F4 waited through a frame that did not read it";
    EXPECT_EQ(takenOverFrames(GLFW_KEY_R, 2), (std::vector<bool>{true, false})) << "the tap after the read counts";

    // A key no frame reads: its presses are gone by the time it is read.
    input.tap(GLFW_KEY_G);
    forgetUnreadKeyPresses();
    EXPECT_FALSE(takeKeyPress(GLFW_KEY_G));
}

TEST(KeyPressesWaiting, AFrameCutShortForgetsNoPressAndItsReadsShieldNoneFromTheNextForget)
{
    FakeInput input;
    // Frame 1 reads F4, which has a press waiting, and ends before its end; R, tapped before it, is
    // not read there.
    input.tap(GLFW_KEY_F4);
    input.tap(GLFW_KEY_F4);
    input.tap(GLFW_KEY_R);
    EXPECT_TRUE(takeKeyPress(GLFW_KEY_F4));
    disregardKeyReadsOfThisFrame();
    // Frame 2 reads R only, as the end screen does; F4 is tapped again before it.
    input.tap(GLFW_KEY_F4);
    EXPECT_TRUE(takeKeyPress(GLFW_KEY_R)) << "R's press waited through the frame cut short";
    forgetUnreadKeyPresses();
    EXPECT_FALSE(takeKeyPress(GLFW_KEY_F4)) << "F4's presses outlived a frame that did not read it";
}

TEST(KeyPressesWaiting, AnotherInputSourceStartsWithoutPressesWaiting)
{
    {
        FakeInput first;
        first.tap(GLFW_KEY_G);
        first.tap(GLFW_KEY_G);
        EXPECT_TRUE(takeKeyPress(GLFW_KEY_G));
    }
    FakeInput second;
    EXPECT_FALSE(takeKeyPress(GLFW_KEY_G));
}

}  // namespace
