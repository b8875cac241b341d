// The view a round starts with does not depend on where the pointer happens to be. The pointer is put somewhere
// on the game's X server before the game starts (inside its small window, or far outside it), and again moved in
// the frame that reads R; every frame that follows without a move of the mouse must look the way the spawn
// faces: rotation (0, 180, 0), along +z.
#include <gtest/gtest.h>

#include <string>

#include "quellmarine/support/LockstepFrames.h"

namespace {

const glm::vec3 kSpawnLook(0.0f, 0.0f, 1.0f);
constexpr int kFramesWatched = 4;

struct PointerAtStart {
    const char* name;
    int rootX, rootY;  // on a screen of 1280 x 1024, the game's window of 320 x 240 at its top left
};

class StartView : public LockstepFrames, public ::testing::WithParamInterface<PointerAtStart> {
protected:
    void expectSpawnLook(long step, const char* when)
    {
        const std::vector<FrameReport> reports = reportsAfterStep(step);
        ASSERT_EQ(reports.size(), 1u) << when << ": frame " << step + 1 << " was not played\n" << game_.report();
        const glm::vec3& look = reports[0].look;
        EXPECT_LT(glm::length(look - kSpawnLook), 0.002f)
            << when << ": frame " << step + 1 << " looks along (" << look.x << ", " << look.y << ", " << look.z << ")";
    }
};

TEST_P(StartView, EveryRoundStartsWithTheSpawnViewWhereverThePointerIs)
{
    game_.writeFile("res/config.txt", smallWindowConfig);
    prepareLockstep("0.1", 11u);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(game_.startPrivateDisplay());
    game_.x().movePointerTo(GetParam().rootX, GetParam().rootY);
    startLockstep();
    ASSERT_FALSE(HasFatalFailure());

    long frame = 0;
    for (; frame < kFramesWatched; ++frame) {
        ASSERT_TRUE(waitForStep(frame + 1)) << game_.report();
        expectSpawnLook(frame, "start");
        ASSERT_TRUE(release());
    }

    // The mouse moves, and R is down, both read in the same frame: the new round still starts looking ahead.
    ASSERT_TRUE(waitForStep(frame + 1)) << game_.report();
    ++frame;
    game_.x().movePointerBy(60, 40);
    game_.x().keyDown("r");
    ASSERT_TRUE(release());
    for (int i = 0; i < kFramesWatched; ++i, ++frame) {
        ASSERT_TRUE(waitForStep(frame + 1)) << game_.report();
        game_.x().keyUp("r");
        expectSpawnLook(frame, "after R");
        ASSERT_TRUE(release());
    }
    EXPECT_EQ(rounds(), 2);
    game_.kill();
}

INSTANTIATE_TEST_SUITE_P(Pointer, StartView,
                         ::testing::Values(PointerAtStart{"InsideTheWindowNearItsCorner", 310, 230},
                                           PointerAtStart{"AtTheFarCornerOfTheScreen", 1279, 1023},
                                           PointerAtStart{"AtTheScreensTopLeft", 0, 0}),
                         [](const ::testing::TestParamInfo<PointerAtStart>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
