// A whole round of the running game, played through real X input: keys, the core pointer for
// player 1 and a second master pointer for player 2. The head-up display on the screen tells
// the test what the players hold and how far a throw is charged; screenshots of the frames are
// kept beside the build as artifacts.
#include <gtest/gtest.h>

// Before Xlib, whose None macro would clash with the runner's names.
#include "support/RunningGame.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include "vantrel/support/WindowOptions.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const double kTimeout = 180;
// Upper bounds in frames for things that take a known number of physics steps; only reached
// when something went wrong.
const int kLandingFrames = 200;
const int kFrameBudget = 3000;

// What is played does not depend on the window's size: a quarter of the default window's pixels,
// in its shape, so the views and the head-up display are the same, only smaller.
const int kWidth = 512;
const int kHeight = 384;
const int kHalf = kWidth / 2;

struct Rgb {
    int r, g, b;
};

// Texel colours of the gauge's lowest and highest bands where no highlight lies on them.
const Rgb kLowestBand{64, 200, 72};
const Rgb kHighestBand{232, 48, 40};

bool near(long pixel, const Rgb& c, int tolerance = 8)
{
    if (pixel < 0) {
        return false;
    }
    const int r = static_cast<int>((pixel >> 16) & 0xff), g = static_cast<int>((pixel >> 8) & 0xff),
              b = static_cast<int>(pixel & 0xff);
    return std::abs(r - c.r) <= tolerance && std::abs(g - c.g) <= tolerance && std::abs(b - c.b) <= tolerance;
}

std::string artifactDir()
{
    const std::string dir = std::string(VANTREL_RUN_DIR) + "/../../test-artifacts";
    std::filesystem::create_directories(dir);
    return std::filesystem::canonical(dir).string();
}

// Mean colour of one half of a screenshot, sampled on a coarse grid.
struct MeanColour {
    double r = 0, g = 0, b = 0;
};

class RoundProgram : public RunningGame {
protected:
    // Frame by frame until the predicate holds; false after `frames` frames without it.
    template <typename Predicate>
    bool waitFramesFor(Predicate done, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            if (done()) {
                return true;
            }
            if (!waitForFrames(1)) {
                return false;
            }
        }
        return done();
    }

    // Held for a few frames, so the players' polling and the key callback both see it.
    bool pressKey(const std::string& key)
    {
        game_.x().keyDown(key);
        const bool ok = waitForFrames(3);
        game_.x().keyUp(key);
        return ok && waitForFrames(2);
    }

    std::vector<std::string> linesStartingWith(const std::string& prefix)
    {
        game_.pump();
        std::vector<std::string> found;
        for (const std::string& line : game_.outputLines()) {
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }

    // The gauge of one half, read off the screen: x in the middle of the gauge rectangle
    // (0.9 .. 1 of the half), y inside a band's lower, unhighlighted part. The rectangle covers
    // the lowest 0.225 of the window with an image 216 texels tall, whose lowest band leaves
    // texels 6 to 31 from the bottom unhighlighted and whose highest band texels 165 to 190.
    long gaugePixel(int player, float texelsAboveBottom)
    {
        const int x = (player - 1) * kHalf + static_cast<int>(0.95f * kHalf);
        const int y = static_cast<int>(texelsAboveBottom / 216.0f * 0.225f * kHeight);
        return game_.x().pixel(window_, x, kHeight - 1 - y);
    }
    bool gaugeShowsCharge(int player) { return near(gaugePixel(player, 18), kLowestBand); }
    bool gaugeFull(int player) { return near(gaugePixel(player, 177), kHighestBand); }

    std::string screenshot(const std::string& name)
    {
        const std::string path = artifactDir() + "/" + name;
        EXPECT_TRUE(game_.x().saveScreenshot(window_, path)) << path;
        return path;
    }

    MeanColour meanOfHalf(int player)
    {
        MeanColour mean;
        int count = 0;
        const int step = kHeight / 16;
        for (int y = step / 3; y < kHeight; y += step) {
            for (int x = step / 3; x < kHalf; x += step) {
                const long p = game_.x().pixel(window_, (player - 1) * kHalf + x, y);
                if (p < 0) {
                    continue;
                }
                mean.r += (p >> 16) & 0xff;
                mean.g += (p >> 8) & 0xff;
                mean.b += p & 0xff;
                ++count;
            }
        }
        if (count > 0) {
            mean.r /= count;
            mean.g /= count;
            mean.b /= count;
        }
        return mean;
    }

    // A new pointer appears in the middle of the screen, which the default window, at the
    // screen's corner, has 128 pixels right of and below its own middle. The second pointer is
    // put at that place of this window: its first motion in the window then reads as a jump
    // from where the core pointer left the cursor (more than a look step), as with the default
    // window, and it stays clear of the margins where the cursor is put back to the middle.
    void placeSecondPointer()
    {
        Display* display = static_cast<Display*>(game_.x().nativeDisplay());
        XIWarpPointer(display, game_.x().secondPointerId(), None, window_, 0, 0, 0, 0, kWidth / 2 + 128,
                      kHeight / 2 + 128);
        game_.x().sync();
    }

    // What the game wrote, kept with the screenshots.
    void TearDown() override
    {
        game_.pump();
        std::ofstream(artifactDir() + "/vantrel-round-console.txt") << game_.output() << game_.errors();
    }

};

}  // namespace

// Both players fetch something, charge and throw: player 1 the capsule in front of it, player 2
// the monkey head beside its path, which it throws past player 1. Then player 2 walks back to
// where it started and takes the test key's single hit point into the rest of the round, and
// player 1's full-charge throw straight ahead decides it. The pointers are bound to their
// players first: the core pointer moves first (player 1), the second pointer after it.
TEST_F(RoundProgram, WholeRoundPlayedThroughXInput)
{
    game_.writeFile("options.ini", windowOptions(kWidth, kHeight));
    startGame();
    ASSERT_TRUE(game_.x().createSecondPointer());
    placeSecondPointer();
    ASSERT_TRUE(waitForFrames(kLandingFrames)) << game_.report();
    screenshot("vantrel-start.png");

    // The head-up-display images were loaded once each, in their fixed order.
    std::vector<std::string> hudImages = {"Assets/one.png", "Assets/two.png", "Assets/three.png",
        "Assets/four.png", "Assets/youwon.png", "Assets/youlost.png", "Assets/fadenkreuz.png"};
    for (int k = 0; k <= 100; ++k) {
        hudImages.push_back("Assets/" + std::to_string(k) + ".png");
    }
    std::vector<std::string> loaded;
    for (const std::string& line : linesStartingWith("Loading Texture from: ")) {
        const std::string path = line.substr(std::string("Loading Texture from: ").size());
        if (std::find(hudImages.begin(), hudImages.end(), path) != hudImages.end()) {
            loaded.push_back(path);
        }
    }
    EXPECT_EQ(loaded, hudImages);

    // Bind the mice: a move there and back leaves both views where they were.
    game_.x().movePointerBy(1, 0);
    game_.x().movePointerBy(-1, 0);
    ASSERT_TRUE(waitForFrames(3));
    game_.x().moveSecondPointerBy(1, 0);
    game_.x().moveSecondPointerBy(-1, 0);
    ASSERT_TRUE(waitForFrames(3));

    // Player 1 walks up to the capsule ahead and takes it (body 10, "capsule5").
    game_.x().keyDown("w");
    const bool taken = waitFramesFor(
        [&] {
            if (!linesStartingWith("Infront: 10").empty()) {
                return true;
            }
            pressKey("q");
            return !linesStartingWith("Infront: 10").empty();
        },
        kFrameBudget);
    game_.x().keyUp("w");
    ASSERT_TRUE(taken) << game_.report();

    // Player 2 steps two units to its right, in line with the monkey head "ape3", and walks up
    // to it with the second pointer's button held and the pick-up key tapped now and then. The
    // charge, and with it the gauge, only starts once something is in hand.
    const int sideFrames = 40;
    game_.x().keyDown("Right");
    ASSERT_TRUE(waitForFrames(sideFrames));
    game_.x().keyUp("Right");
    ASSERT_TRUE(waitForFrames(10));
    game_.x().secondPointerButton(1, true);
    game_.x().keyDown("Up");
    int upFrames = 0;
    const bool holding = waitFramesFor(
        [&] {
            if (gaugeShowsCharge(2)) {
                return true;
            }
            pressKey("Control_R");
            upFrames += 5;
            return gaugeShowsCharge(2);
        },
        kFrameBudget);
    game_.x().keyUp("Up");
    ASSERT_TRUE(holding) << game_.report();
    ASSERT_TRUE(waitFramesFor([&] { return gaugeFull(2); }, kFrameBudget)) << game_.report();
    screenshot("vantrel-player2-charging.png");
    game_.x().secondPointerButton(1, false);
    ASSERT_TRUE(waitForFrames(30));

    // Back to the start: the same walks the other way.
    game_.x().keyDown("Down");
    ASSERT_TRUE(waitForFrames(upFrames));
    game_.x().keyUp("Down");
    ASSERT_TRUE(waitForFrames(10));
    game_.x().keyDown("Left");
    ASSERT_TRUE(waitForFrames(sideFrames));
    game_.x().keyUp("Left");
    ASSERT_TRUE(waitForFrames(30));

    // Player 2 down to one hit point.
    ASSERT_TRUE(pressKey("j"));

    // Player 1 looks 12 degrees down (0.2 degrees a pixel), so that the throw, which leaves the
    // hand from rest 2 above the player with a lift of its own, comes down on player 2 about
    // 16 ahead. The moves are small enough to count as looking, not as re-centring.
    for (int i = 0; i < 3; ++i) {
        game_.x().movePointerBy(0, 20);
        ASSERT_TRUE(waitForFrames(2));
    }

    // Charge with the first pointer's button until the gauge is full, then let go: the throw
    // flies along player 1's view at player 2.
    game_.x().pointerButton(1, true);
    ASSERT_TRUE(waitFramesFor([&] { return gaugeShowsCharge(1); }, kFrameBudget)) << game_.report();
    ASSERT_TRUE(waitFramesFor([&] { return gaugeFull(1); }, kFrameBudget)) << game_.report();
    screenshot("vantrel-charging.png");
    // However long the hold, the capsule in hand gathers no falling speed.
    ASSERT_TRUE(waitForFrames(120));
    game_.x().pointerButton(1, false);

    ASSERT_TRUE(waitFramesFor([&] { return !linesStartingWith("Hitpoints player2: ").empty(); }, 300))
        << game_.report();
    const std::vector<std::string> hits = linesStartingWith("Hitpoints player2: ");
    const int hitPoints = std::atoi(hits.back().substr(std::string("Hitpoints player2: ").size()).c_str());
    EXPECT_LE(hitPoints, 0) << hits.back();

    // The overlays: gold over the winner's half (left), dark red over the loser's (right).
    ASSERT_TRUE(waitForFrames(3));
    const std::string end = screenshot("vantrel-round-end.png");
    const MeanColour winner = meanOfHalf(1), loser = meanOfHalf(2);
    EXPECT_GT(winner.g, 1.5 * loser.g) << "winner " << winner.r << "," << winner.g << "," << winner.b << " loser "
                                       << loser.r << "," << loser.g << "," << loser.b << "; see " << end;
    EXPECT_GT(loser.r, 2 * loser.g) << "see " << end;
    EXPECT_GT(winner.r, winner.b) << "see " << end;
    // The head-up display is gone in both halves.
    EXPECT_FALSE(gaugeShowsCharge(1));

    ASSERT_TRUE(game_.x().tapKey("Escape"));
    EXPECT_EQ(game_.waitForExit(kTimeout), 0) << game_.report();
    game_.pump();
    EXPECT_EQ(game_.output().find("Type = Error"), std::string::npos) << game_.report();
}
