// The phases of the game run one by one on a state the test prepared, in the hidden test window,
// with keys and clock under the test's control.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <string>
#include <vector>

#include "engine/GpuLoader.h"
#include "game/RunGame.h"
#include "game/Settings.h"
#include "platform/Runtime.h"
#include "quellmarine/support/FakeInput.h"
#include "quellmarine/support/SettingsSnapshot.h"
#include "quellmarine/support/TestWindow.h"
#include "support/LogCapture.h"

namespace {

using Lines = std::vector<std::string>;

long testClock = 0;

class RunGamePhases : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window_.ready()) << "no OpenGL context (is DISPLAY set?)";
        keyHeld.clear();
        testClock = 50000;
        runtime::setClockSource([] { return testClock; });
        // What start-up makes for the frames to draw over the scene.
        state_.loader = new GpuLoader;
        createHudRenderers(state_.hud, *state_.loader);
        createHudImages(state_.hud, *state_.loader);
        createHudTexts(state_.hud, *state_.loader, 10);
        setUpRound(state_);
    }
    void TearDown() override
    {
        runtime::setClockSource(nullptr);
        if (state_.hud.guiRenderer != nullptr) {
            releaseHudGl(state_.hud);
            state_.loader->cleanUp();
            deleteHudImages(state_.hud);
            deleteHud(state_.hud);
        }
        delete state_.loader;
    }

    // One frame of play that took `ms` milliseconds of the clock.
    FrameOutcome frame(long ms)
    {
        testClock += ms;
        return runFrame(state_);
    }

    SettingsSnapshot snapshot_;
    TestWindow window_;
    FakeInput input_;
    GameState state_;
};

TEST_F(RunGamePhases, WithShowFpsTheFrameRateIsPrintedOnceMoreThanASecondHasPassed)
{
    LogCapture log;
    input_.press(GLFW_KEY_F2);  // turned on in the first frame, which already counts
    EXPECT_EQ(frame(300), FrameOutcome::Playing);
    input_.release(GLFW_KEY_F2);
    frame(300);
    frame(300);
    EXPECT_EQ(log.text(), "") << "exactly 1 s is not more than a second";
    frame(100);
    EXPECT_EQ(log.text(), "");
    frame(300);
    EXPECT_EQ(log.lines(), (Lines{"3.84615 FPS", "0 objects in viewfrustum"}));
    EXPECT_EQ(state_.frameCount, 0);
    EXPECT_FLOAT_EQ(state_.accumulatedTime, 0.0f);
}

TEST_F(RunGamePhases, FramesWithinOneMillisecondGetNoTimeAndTheCountersStandStillWhileShowFpsIsOff)
{
    showFps = true;
    frame(0);
    frame(0);
    EXPECT_EQ(state_.frameCount, 2);
    EXPECT_FLOAT_EQ(state_.accumulatedTime, 0.0f);
    frame(250);
    showFps = false;
    frame(5000);
    frame(5000);
    EXPECT_EQ(state_.frameCount, 3);
    EXPECT_FLOAT_EQ(state_.accumulatedTime, 0.25f);
    // Turned on again, counting goes on from where it stood.
    showFps = true;
    LogCapture log;
    frame(800);
    EXPECT_EQ(log.lines(), (Lines{"3.80952 FPS", "0 objects in viewfrustum"}));  // 4 frames in 1.05 s
}

TEST_F(RunGamePhases, RoundSetUpRestartsTheFrameClockAndCounters)
{
    state_.frameCount = 7;
    state_.accumulatedTime = 0.5f;
    testClock = 90000;
    setUpRound(state_);
    EXPECT_EQ(state_.frameCount, 0);
    EXPECT_FLOAT_EQ(state_.accumulatedTime, 0.0f);
    EXPECT_EQ(state_.previousClock, 90000);
}

TEST_F(RunGamePhases, RDownEndsTheRoundAfterTheFrame)
{
    EXPECT_EQ(frame(16), FrameOutcome::Playing);
    input_.press(GLFW_KEY_R);
    EXPECT_EQ(frame(16), FrameOutcome::RoundOver);
}

TEST_F(RunGamePhases, SettingsKeysAreReadDuringPlay)
{
    LogCapture log;
    input_.press(GLFW_KEY_F4);
    frame(16);
    frame(16);
    EXPECT_EQ(log.lines(), Lines{"textureSamplingQuality NEAREST"});
}

// R or Escape, whichever comes, ends the end screen; until then it draws frames and reads no
// settings key.
class KeyAfterQueries : public FakeInput {
public:
    KeyAfterQueries(int key, int queries) : key_(key), queries_(queries) {}
    bool keyDown(int key) override
    {
        ++asked_;
        return key == key_ && asked_ > queries_;
    }

private:
    int key_;
    int queries_;
    int asked_ = 0;
};

TEST_F(RunGamePhases, EndScreenWaitsForRToPlayTheNextRound)
{
    setInputSource(nullptr);
    KeyAfterQueries input(GLFW_KEY_R, 20);
    EXPECT_TRUE(runEndScreen(state_));
    EXPECT_TRUE(keyHeld.empty()) << "no settings key is read on the end screen";
}

TEST_F(RunGamePhases, EndScreenWaitsForEscapeToShutDown)
{
    setInputSource(nullptr);
    KeyAfterQueries input(GLFW_KEY_ESCAPE, 20);
    EXPECT_FALSE(runEndScreen(state_));
}

TEST_F(RunGamePhases, RStillDownFromPlayLeavesTheEndScreenAtOnce)
{
    input_.press(GLFW_KEY_R);
    ASSERT_EQ(frame(16), FrameOutcome::RoundOver);
    EXPECT_TRUE(runEndScreen(state_));
}

// Held, R has started its round: the round is played on until R is let go and pressed again.
TEST_F(RunGamePhases, RHeldStartsOneRoundNotOnePerFrame)
{
    input_.press(GLFW_KEY_R);
    ASSERT_EQ(frame(16), FrameOutcome::RoundOver);
    ASSERT_TRUE(runEndScreen(state_));
    setUpRound(state_);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frame(16), FrameOutcome::Playing) << "frame " << i + 1 << " of the new round, R still down";
    }
    input_.release(GLFW_KEY_R);
    EXPECT_EQ(frame(16), FrameOutcome::Playing);
    input_.press(GLFW_KEY_R);
    EXPECT_EQ(frame(16), FrameOutcome::RoundOver);
}

}  // namespace
