// Taps shorter than a frame. The game is held between two frames while a key or the left button goes down and up
// again, so its next read of the window's events finds the press and the release together, as it does when a
// person taps faster than a slow machine draws. Each tap must act once, in the frame after it, and no more.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "quellmarine/support/LockstepFrames.h"

namespace {

// Frames of a tenth of a second: a shot needs 0.3 s after the previous one, so a click read in more than one
// frame would fire again within the frames watched after it.
const char* const kFrameTime = "0.1";
constexpr int kFramesWatched = 5;

struct Tap {
    const char* name;
    const char* key;  // X keysym; null for a click of the left button
    // Checks the frames after the tap (the first read the tap) against the frame before it.
    std::function<void(const FrameReport& before, const std::vector<FrameReport>& after)> check;
};

class QuickTaps : public LockstepFrames {
protected:
    void SetUp() override
    {
        game_.writeFile("res/config.txt", smallWindowConfig);
        prepareLockstep(kFrameTime, 7u);
        ASSERT_FALSE(HasFatalFailure());
        startLockstep();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitForStep(1)) << game_.report();
    }

    // Presses and lets go while the game waits after frame `frame`, then plays the frames after it.
    void tapBetweenFrames(const Tap& tap, long& frame, std::vector<FrameReport>& after)
    {
        if (tap.key) {
            ASSERT_TRUE(game_.x().tapKey(tap.key)) << tap.key;
        } else {
            game_.x().clickPointer(1);
        }
        for (int i = 0; i < kFramesWatched; ++i, ++frame) {
            ASSERT_TRUE(playFrameAfter(frame)) << "frame " << frame + 1 << "\n" << game_.report();
            const std::vector<FrameReport> reports = reportsAfterStep(frame);
            ASSERT_EQ(reports.size(), 1u) << "frame " << frame + 1 << " was not played\n" << game_.report();
            after.push_back(reports[0]);
        }
    }
};

TEST_F(QuickTaps, ATapBetweenTwoFramesActsOnceInTheNextFrame)
{
    // Frames enough for the first shot to be allowed.
    long frame = 1;
    for (; frame < 5; ++frame) {
        ASSERT_TRUE(playFrameAfter(frame)) << game_.report();
    }

    const std::vector<Tap> taps = {
        {"left click", nullptr,
         [](const FrameReport& before, const std::vector<FrameReport>& after) {
             for (const FrameReport& report : after) {
                 EXPECT_EQ(report.ammo, before.ammo - 1) << "one laser, fired in the frame after the click";
             }
         }},
        {"F3", "F3",
         [](const FrameReport& before, const std::vector<FrameReport>& after) {
             for (const FrameReport& report : after) {
                 EXPECT_NE(report.wireframe, before.wireframe) << "wireframe switched once";
             }
         }},
        {"G", "g",
         [](const FrameReport& before, const std::vector<FrameReport>& after) {
             for (const FrameReport& report : after) {
                 EXPECT_NE(report.flying, before.flying) << "flying switched once";
             }
         }},
        // Each door reads E for itself: both must see the tap.
        {"E", "e",
         [](const FrameReport& before, const std::vector<FrameReport>& after) {
             EXPECT_LT(after.back().door1, before.door1 - 0.1f) << "door 1 slides towards -z";
             EXPECT_GT(after.back().door2, before.door2 + 0.1f) << "door 2 slides towards +z";
         }},
    };
    for (const Tap& tap : taps) {
        SCOPED_TRACE(tap.name);
        const std::vector<FrameReport> last = reportsAfterStep(frame - 1);
        ASSERT_EQ(last.size(), 1u) << game_.report();
        std::vector<FrameReport> after;
        tapBetweenFrames(tap, frame, after);
        ASSERT_FALSE(HasFatalFailure());
        tap.check(last[0], after);
    }

    // A key held over frames is up in the first frame after it was let go, as ever: a tap in the very next gap
    // between frames is a new press.
    {
        const bool before = reportsAfterStep(frame - 1).at(0).wireframe;
        ASSERT_TRUE(game_.x().keyDown("F3"));
        for (int i = 0; i < 3; ++i, ++frame) {
            ASSERT_TRUE(playFrameAfter(frame)) << game_.report();
            EXPECT_NE(reportsAfterStep(frame).at(0).wireframe, before) << "held F3 switched once";
        }
        ASSERT_TRUE(game_.x().keyUp("F3"));
        ASSERT_TRUE(playFrameAfter(frame)) << game_.report();
        ++frame;
        ASSERT_TRUE(game_.x().tapKey("F3"));
        ASSERT_TRUE(playFrameAfter(frame)) << game_.report();
        ++frame;
        EXPECT_EQ(reportsAfterStep(frame - 1).at(0).wireframe, before) << "the tap after the hold switched back";
    }

    // R: one new round, with its ten lasers again (the click above took one).
    const int roundsBefore = rounds();
    ASSERT_TRUE(game_.x().tapKey("r"));
    for (int i = 0; i < 3; ++i, ++frame) {
        ASSERT_TRUE(playFrameAfter(frame)) << game_.report();
    }
    EXPECT_EQ(rounds(), roundsBefore + 1);
    EXPECT_EQ(reportsAfterStep(frame - 1).at(0).ammo, 10);

    // Escape: the game ends with status 0 in the frame that reads the tap.
    ASSERT_TRUE(game_.x().tapKey("Escape"));
    ASSERT_TRUE(release());
    ASSERT_TRUE(endsBeforeStep(frame + 1)) << "the game played on after the tap of Escape"
                                           << "\n"
                                           << game_.report();
    EXPECT_EQ(game_.waitForExit(timeout_), 0) << game_.report();
}

}  // namespace
