// The rules the frame follows, without any GL: which gauge layers and which hit-point image a
// player's HUD shows, when a player has lost, and how the window is split between the players.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/Renderer.h"

namespace {

TEST(RendererRules, GaugeLayersForCharge)
{
    struct Case {
        float charge;
        std::vector<int> layers;  // indices of one.png .. four.png, in drawing order
    };
    const Case cases[] = {
        {300.0f, {3, 2, 1, 0}},
        {299.99f, {2, 1, 0}},  // only a full charge shows the top layer
        {250.0f, {2, 1, 0}},
        {200.0f, {1, 0}},
        {200.01f, {2, 1, 0}},
        {100.0f, {0}},
        {0.5f, {0}},
        {0.0f, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gaugeLayersForCharge(c.charge), c.layers) << "charge " << c.charge;
    }
}

TEST(RendererRules, HitPointImageForHitPoints)
{
    struct Case {
        int hitPoints;
        int image;
    };
    const Case cases[] = {
        {100, 100},
        {57, 57},
        {1, 1},
        {0, 0},
        {-5, 0},
        {-100000, 0},
        {101, 0},  // more than the images go up to: no out-of-range image
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hitPointImageIndex(c.hitPoints), c.image) << "hit points " << c.hitPoints;
    }
}

TEST(RendererRules, LossByHitPointsOrByFallingOutOfTheLevel)
{
    struct Case {
        int hitPoints;
        float y;
        bool lost;
    };
    const Case cases[] = {
        {100, 1.0f, false},
        {1, 1.0f, false},
        {0, 1.0f, true},
        {-5, 1.0f, true},
        {100, -20.0f, false},  // exactly at the limit is still in the game
        {100, -20.001f, true},
        {0, -30.0f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(playerHasLost(c.hitPoints, c.y), c.lost) << "hit points " << c.hitPoints << ", y " << c.y;
    }
}

TEST(RendererRules, SplitScreenHalves)
{
    struct Case {
        int width, height;
        float aspect;
        ViewportRect left, right;
    };
    const Case cases[] = {
        {1024, 768, 1024.0f / 1536.0f, {0, 0, 512, 768}, {512, 0, 512, 768}},
        // An odd width is split in floating point: both halves keep the half pixel.
        {1023, 768, 1023.0f / 1536.0f, {0, 0, 511.5f, 768}, {511.5f, 0, 511.5f, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const SplitScreenLayout layout = splitScreenLayout(c.width, c.height);
        EXPECT_FLOAT_EQ(layout.aspect, c.aspect);
        const ViewportRect* got[2] = {&layout.player1, &layout.player2};
        const ViewportRect* want[2] = {&c.left, &c.right};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(got[i]->x, want[i]->x) << "player " << i + 1;
            EXPECT_EQ(got[i]->y, want[i]->y) << "player " << i + 1;
            EXPECT_EQ(got[i]->width, want[i]->width) << "player " << i + 1;
            EXPECT_EQ(got[i]->height, want[i]->height) << "player " << i + 1;
        }
    }
    EXPECT_NEAR(splitScreenLayout(1024, 768).aspect, 0.6666667f, 1e-7f);
}

TEST(RendererRules, FrameRateLine)
{
    EXPECT_EQ(formatFrameRateLine(0.015625f), "64.000000");
    EXPECT_EQ(formatFrameRateLine(0.5f), "2.000000");
}

}  // namespace
