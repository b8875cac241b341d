// A level without enemy markers: every round is won in its first frame, before any frame of play is drawn, and
// the end screen follows at once. R, held over several frames there, must start one new round (won at once
// again), and the end screen must still be left: by Escape, or by the window's close box. "At once" is counted
// in frames, not seconds: the game must draw no frame after the one whose events carried the request, and end
// with status 0. Settings keys pressed on such an end screen must not act in the rounds after it.
#include <gtest/gtest.h>

#include <string>

#include "quellmarine/support/LockstepFrames.h"

namespace {

struct Leaving {
    const char* name;
    void (*leave)(xdriver::XDriver& x, xdriver::WindowId window);
};

class WonAtOnce : public LockstepFrames {
protected:
    void SetUp() override
    {
        // The enemy markers keep their places under a name that spawns nothing.
        std::string level = game_.readFile("res/level.obj");
        ASSERT_NE(level.find("\no Spawn_Enemy"), std::string::npos);
        for (size_t at = level.find("Spawn_Enemy"); at != std::string::npos; at = level.find("Spawn_Enemy", at)) {
            level.replace(at, 11, "Spawn_Decoy");
        }
        game_.writeFile("res/level.obj", level);
        game_.writeFile("res/config.txt", smallWindowConfig);
        prepareLockstep("0.1", 5u);
        ASSERT_FALSE(HasFatalFailure());
        startLockstep();
        ASSERT_FALSE(HasFatalFailure());
    }

    // The window system takes a second press of a key that bears the same millisecond as the one before for a
    // copy made by the input method; a few milliseconds apart, each press is one.
    void tap(const char* key)
    {
        xdriver::sleepSeconds(0.003);
        ASSERT_TRUE(game_.x().tapKey(key)) << key;
    }

    int settingsLines() const
    {
        int count = 0;
        for (const std::string& line : game_.outputLines()) {
            count += line.rfind("textureSamplingQuality ", 0) == 0 || line.rfind("mipMapQuality ", 0) == 0 ? 1 : 0;
        }
        return count;
    }
};

class LevelWithoutEnemies : public WonAtOnce, public ::testing::WithParamInterface<Leaving> {};

TEST_P(LevelWithoutEnemies, EachRoundIsWonAtOnceRStartsOneNewRoundAndTheEndScreenIsLeftWithStatus0)
{
    // The first frame drawn is the end screen's: no frame of play was reported before it.
    ASSERT_TRUE(waitForStep(1)) << game_.report();
    EXPECT_EQ(rounds(), 1);
    EXPECT_TRUE(reportsAfterStep(0).empty()) << game_.report();

    // R held over four frames' reads, then let go for one.
    long frame = 1;
    game_.x().keyDown("r");
    for (; frame < 5; ++frame) {
        ASSERT_TRUE(playFrameAfter(frame)) << "frame " << frame + 1 << " never came with R held\n" << game_.report();
        EXPECT_TRUE(reportsAfterStep(frame).empty()) << "frame " << frame + 1 << " is a frame of play";
    }
    game_.x().keyUp("r");
    ASSERT_TRUE(playFrameAfter(frame)) << game_.report();
    ++frame;
    EXPECT_EQ(rounds(), 2) << "one new round for one press of R";

    GetParam().leave(game_.x(), window_);
    ASSERT_TRUE(release());
    ASSERT_TRUE(endsBeforeStep(frame + 1)) << "the end screen went on after " << GetParam().name << "\n"
                                           << game_.report();
    EXPECT_EQ(game_.waitForExit(timeout_), 0) << game_.report();
    // The way out of the end screen is the shutdown, with its console pause.
    EXPECT_NE(game_.output().find("Press any key to continue . . . "), std::string::npos) << game_.report();
}

INSTANTIATE_TEST_SUITE_P(
    Leave, LevelWithoutEnemies,
    ::testing::Values(Leaving{"Escape", [](xdriver::XDriver& x, xdriver::WindowId) { x.keyDown("Escape"); }},
                      Leaving{"CloseBox",
                              [](xdriver::XDriver& x, xdriver::WindowId window) { x.requestClose(window); }}),
    [](const ::testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });

// The frame that wins a round has read the settings keys before it ends, early. F4 and F5 pressed on the end
// screen, in its first gap or a later one, must act neither there nor in the next round, while R, pressed with
// them, starts that round.
using EndScreenOfAWonRound = WonAtOnce;

TEST_F(EndScreenOfAWonRound, SettingsKeysPressedWithROrBeforeItActNeitherThereNorInTheNextRound)
{
    ASSERT_TRUE(waitForStep(1)) << game_.report();
    ASSERT_EQ(rounds(), 1);

    // In the end screen's first gap, with R: the next round's frame, won at once too, and the end screen after
    // it must not show them.
    tap("F4");
    tap("F5");
    tap("r");
    ASSERT_FALSE(HasFatalFailure());
    long frame = 1;
    for (; frame < 3; ++frame) {
        ASSERT_TRUE(playFrameAfter(frame)) << "frame " << frame + 1 << "\n" << game_.report();
    }
    EXPECT_EQ(rounds(), 2) << game_.report();
    EXPECT_EQ(settingsLines(), 0) << "F4 or F5 pressed with R in the first gap of a won round's end screen acted\n"
                                  << game_.report();

    // In the first gap of that round's end screen, and R in the next.
    const int linesBefore = settingsLines();
    tap("F4");
    tap("F5");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(playFrameAfter(frame)) << game_.report();
    ++frame;
    tap("r");
    ASSERT_FALSE(HasFatalFailure());
    for (const long last = frame + 2; frame < last; ++frame) {
        ASSERT_TRUE(playFrameAfter(frame)) << "frame " << frame + 1 << "\n" << game_.report();
    }
    EXPECT_EQ(rounds(), 3) << game_.report();
    EXPECT_EQ(settingsLines(), linesBefore) << "F4 or F5 pressed in the first gap of a won round's end screen acted\n"
                                            << game_.report();
    game_.kill();
}

}  // namespace
