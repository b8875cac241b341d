// Whole rounds of the game as a player plays them, with real X input on a display of its own: walking,
// turning with the mouse, the doors, shooting enemies until they change sides, losing all lives, restarting
// with R, winning and leaving with Escape. Every step is steered by what the game reports each frame through
// its test hook and by screenshots, never by a frame rate: each input is held until a frame shows its effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "assetgen/quellmarine/HudLayout.h"
#include "assetgen/quellmarine/LevelLayout.h"
#include "quellmarine/support/ReportedFrames.h"

namespace {

namespace layout = assetgen::quellmarine;

// The white text pixels where the end text is laid out: centred, its line from 0.4 to 0.52 of the height
// from the top (font size 4 times a line of 0.03). The crosshair in the middle, white too, is left out.
struct TextInk {
    int pixels = 0;
    int left = INT_MAX, right = -1;
    int span() const { return right >= left ? right - left + 1 : 0; }
};

bool nearWhite(const unsigned char* p)
{
    return p[0] >= 200 && p[1] >= 200 && p[2] >= 200;
}

// With `before`, only the pixels that were not white there: what has appeared since.
TextInk endTextInk(const Screenshot& shot, const Screenshot* before = nullptr)
{
    TextInk ink;
    const int crossHalf = int(std::ceil(0.0375 * shot.width)) + 2;
    const int cx = shot.width / 2, cy = shot.height / 2;
    for (int y = int(0.38 * shot.height); y < int(0.55 * shot.height); ++y) {
        for (int x = int(0.05 * shot.width); x < int(0.95 * shot.width); ++x) {
            if (std::abs(x - cx) <= crossHalf && std::abs(y - cy) <= crossHalf) {
                continue;
            }
            if (nearWhite(shot.at(x, y)) && !(before && nearWhite(before->at(x, y)))) {
                ++ink.pixels;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
    }
    return ink;
}

// The end text in white covers more than this share of the window (about 1.5 % for "GAME OVER"); the scene
// alone never came near it.
bool showsEndText(const Screenshot& shot)
{
    return shot.width > 0 && endTextInk(shot).pixels > 0.006 * shot.width * shot.height;
}

// The text of `end` is new: at most a tenth of its white pixels were white in `before` (the same view, in play).
void expectTextAbsentIn(const Screenshot& before, const Screenshot& end, const char* what)
{
    ASSERT_EQ(before.width, end.width);
    ASSERT_EQ(before.height, end.height);
    const int all = endTextInk(end).pixels;
    const int appeared = endTextInk(end, &before).pixels;
    EXPECT_GT(appeared, 0.9 * all) << what << ": " << all - appeared << " of " << all
                                   << " text pixels were white before";
}

// Which of the three cells of the lives image are lit (green). The image covers x -1..-0.2 and y 0.795..0.955
// of the screen; its cells lie 226 + 110 i of its 512 pixels from the left, in the middle of its height.
int litLifeCells(const Screenshot& shot)
{
    int lit = 0;
    for (int i = 0; i < 3; ++i) {
        const int x = int((226.0 + 110.0 * i) / layout::hud::livesWidth * 0.4 * shot.width);
        bool green = false;
        for (double row : {30.0, 50.0}) {
            const int y = int((0.0225 + 0.08 * row / layout::hud::livesHeight) * shot.height);
            const unsigned char* p = shot.at(x, y);
            green = green || (p[1] >= 150 && p[1] >= p[0] + 40 && p[1] >= p[2] + 30);
        }
        lit += green ? 1 : 0;
    }
    return lit;
}

// An axis-aligned box on the floor plan: centre and half sizes along x and z.
struct Place {
    float x, z, halfX, halfZ;
    bool contains(const glm::vec3& p) const { return std::abs(p.x - x) <= halfX && std::abs(p.z - z) <= halfZ; }
};

class WholeRound : public ReportedFrames {
protected:
    void SetUp() override
    {
        // With a folder for them, the screenshots are kept there, at the game's usual window size.
        const char* folder = std::getenv("QUELLMARINE_ROUND_SCREENSHOTS");
        screenshotFolder_ = folder ? folder : "";
        if (!screenshotFolder_.empty()) {
            width_ = 1024;
            height_ = 768;
            shadowMapSize_ = 1024;
        }
        // Enemies aim exactly: the hits that end the lost round come quickly and surely.
        std::ostringstream config;
        config << "fullscreen no\nwidth " << width_ << "\nheight " << height_
               << "\nminLight 0.1\nlightFactor 1\nshadowMapSize " << shadowMapSize_
               << "\nshadowDistance 100\nenemyAccuracy 1.0\n";
        game_.writeFile("res/config.txt", config.str());
        game_.setEnv("QUELLMARINE_TEST_HOOK_REPORT", "1");
        // Lasers fly 100 units a second and move a frame's way at once: frames of a fortieth of a second keep each
        // step shorter than a laser and an enemy together, so a shot aimed at an enemy never jumps it, however
        // slowly a loaded machine draws; and a number of frames is a known stretch of game time.
        game_.setEnv("QUELLMARINE_TEST_HOOK_FRAME_TIME", "0.025");
        startGame();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(nextFrames(2)) << game_.report();
    }

    // The reports stop when the round ends and the end screen is up.
    bool reportsStopped() override
    {
        if (!endTextShown()) {
            return false;
        }
        endScreenSeen_ = true;
        return true;
    }

    // Holds a key over two reported frames, so the game's poll has seen it down at least once.
    void pressKey(const char* key)
    {
        game_.x().keyDown(key);
        nextFrames(2);
        game_.x().keyUp(key);
    }

    Screenshot screenshot(const std::string& name)
    {
        const std::string path = game_.path(name + ".png");
        Screenshot shot;
        if (game_.x().saveScreenshot(window_, path)) {
            shot.load(path);
        }
        if (!screenshotFolder_.empty() && shot.width > 0) {
            const std::string command = "cp '" + path + "' '" + screenshotFolder_ + "/" + name + ".png'";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
        return shot;
    }

    bool endTextShown()
    {
        Screenshot shot;
        const std::string path = game_.path("probe.png");
        return game_.x().saveScreenshot(window_, path) && shot.load(path) && showsEndText(shot);
    }

    // Waits until the end text is on the screen and returns that screenshot.
    Screenshot waitForEndText(const std::string& name)
    {
        const double deadline = xdriver::monotonicSeconds() + timeout_;
        Screenshot shot;
        while (xdriver::monotonicSeconds() < deadline) {
            game_.pump();  // a game still playing must not block on a full pipe
            shot = screenshot(name);
            if (showsEndText(shot)) {
                return shot;
            }
            xdriver::sleepSeconds(0.2);
        }
        return shot;
    }

    // Holds a movement key until the player has moved at least `distance` from where it stood.
    bool moveWith(const char* key, float distance)
    {
        const glm::vec3 start = last_.player;
        return holdKeyUntil(key, [&](const FrameReport& r) {
            const glm::vec3 d = r.player - start;
            return std::hypot(d.x, d.z) >= distance;
        });
    }

    // Walks (or flies) with W towards the point until the player stands inside the place, looking where it goes
    // before each step. Flying moves 15 units a second of frame time; each step is held for one reported move.
    bool goTo(const Place& place, float height)
    {
        const double deadline = xdriver::monotonicSeconds() + timeout_;
        while (!place.contains(last_.player)) {
            if (xdriver::monotonicSeconds() > deadline) {
                ADD_FAILURE() << "did not reach (" << place.x << ", " << place.z << ") from (" << last_.player.x << ", "
                              << last_.player.z << ")";
                return false;
            }
            if (!lookAt(glm::vec3(place.x, height, place.z), 2.0f, 0.5f)) {
                return false;
            }
            const glm::vec3 before = last_.player;
            if (!holdKeyUntil("w", [&](const FrameReport& r) { return glm::length(r.player - before) > 0.05f; }) ||
                !nextFrames(1)) {
                return false;
            }
        }
        return true;
    }

    // The index of the reported enemy nearest to a point of the floor plan.
    static size_t nearestEnemy(const FrameReport& report, const glm::vec3& at)
    {
        size_t best = 0;
        float bestDistance = 1e9f;
        for (size_t i = 0; i < report.enemies.size(); ++i) {
            const float d = std::hypot(report.enemies[i].position.x - at.x, report.enemies[i].position.z - at.z);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    }

    // The index of the hostile enemy nearest to a point of the floor plan, if one stands within the distance.
    int hostileNear(float x, float z, float within) const
    {
        int best = -1;
        float bestDistance = within;
        for (size_t i = 0; i < last_.enemies.size(); ++i) {
            const glm::vec3& p = last_.enemies[i].position;
            const float d = std::hypot(p.x - x, p.z - z);
            if (!last_.enemies[i].converted && d <= bestDistance) {
                bestDistance = d;
                best = int(i);
            }
        }
        return best;
    }

    // Aims at the enemy and fires left clicks until it has changed sides. The enemy is followed by its place in
    // the reports; when a converted enemy has left the list, by where it was last.
    bool shootUntilConverted(int index, int maxShots = 4)
    {
        if (index < 0 || size_t(index) >= last_.enemies.size()) {
            return false;
        }
        size_t target = size_t(index), count = last_.enemies.size();
        glm::vec3 at = last_.enemies[target].position;
        auto converted = [&](const FrameReport& r) {
            if (r.enemies.empty()) {
                return false;
            }
            if (r.enemies.size() != count) {
                target = nearestEnemy(r, at);
                count = r.enemies.size();
            }
            at = r.enemies[target].position;
            return r.enemies[target].converted;
        };
        for (int shot = 0; shot < maxShots; ++shot) {
            if (converted(last_)) {
                return true;
            }
            if (!lookAt(at) || last_.ammo <= 0) {
                return false;
            }
            // One laser per click: the button stays down until the ammunition shows the shot (or, with the rapid
            // fire of a power-up picked up on the way, which costs none, until the enemy has changed sides).
            const int ammo = last_.ammo;
            game_.x().pointerButton(1, true);
            const bool fired = waitFor([&](const FrameReport& r) { return r.ammo == ammo - 1 || converted(r); });
            game_.x().pointerButton(1, false);
            if (!fired) {
                return false;
            }
            // The laser flies 2.5 units a frame: a miss is called once it has had the frames to reach the enemy,
            // and ten more for the hit to show.
            const int flight = int(std::ceil(glm::length(at - last_.player) / 2.5f)) + 10;
            int frames = 0;
            if (!waitFor([&](const FrameReport& r) { return converted(r) || ++frames >= flight; })) {
                return false;
            }
        }
        return converted(last_);
    }

    // A failed route is easier to follow from the last frames the game reported.
    void TearDown() override
    {
        if (HasFailure()) {
            const std::vector<std::string> lines = game_.outputLines();
            std::cerr << "last lines of the game:\n";
            for (size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i) {
                std::cerr << lines[i] << "\n";
            }
        }
    }

    int width_ = 320, height_ = 240, shadowMapSize_ = 256;
    bool endScreenSeen_ = false;  // the reports stopped and the end text showed
    std::string screenshotFolder_;
};

TEST_F(WholeRound, WinARoundRestartWithRLoseTheNextRestartAgainAndLeaveWithEscape)
{
    const layout::Point e1 = layout::enemySpawns[0], e2 = layout::enemySpawns[1], e3 = layout::enemySpawns[2],
                        e4 = layout::enemySpawns[3], e5 = layout::enemySpawns[4];
    ASSERT_EQ(last_.enemies.size(), 5u) << game_.report();
    EXPECT_EQ(last_.lives, 3);
    EXPECT_EQ(last_.ammo, 10);

    // 1 freezes the enemies where they stand, so they can be found again.
    pressKey("1");
    // A frozen enemy stops walking; what is left of its last step dies away in the physics over a few frames.
    FrameReport previous = last_;
    ASSERT_TRUE(waitFor([&](const FrameReport& r) {
        bool still = r.enemies.size() == previous.enemies.size();
        for (size_t i = 0; still && i < r.enemies.size(); ++i) {
            still = glm::length(r.enemies[i].position - previous.enemies[i].position) < 0.002f;
        }
        previous = r;
        return still;
    })) << game_.report();
    const FrameReport frozen = last_;
    ASSERT_TRUE(nextFrames(6));
    for (size_t i = 0; i < last_.enemies.size(); ++i) {
        EXPECT_NEAR(last_.enemies[i].position.x, frozen.enemies[i].position.x, 0.05f) << "enemy " << i;
        EXPECT_NEAR(last_.enemies[i].position.z, frozen.enemies[i].position.z, 0.05f) << "enemy " << i;
    }

    // --- The first round, won. The enemy straight ahead is shot until it changes sides, before its first shot.
    ASSERT_TRUE(shootUntilConverted(hostileNear(e1.x, e1.z, 3.0f))) << game_.report();
    EXPECT_LT(last_.ammo, 10);
    EXPECT_EQ(last_.hostileEnemies(), 4);

    // W, S, A and D walk forwards, backwards, to the left and to the right of where the player looks; the
    // reactor column hides the player from the second enemy.
    ASSERT_TRUE(nextFrames(1));
    const glm::vec3 forward = glm::normalize(glm::vec3(last_.look.x, 0.0f, last_.look.z));
    const glm::vec3 right = glm::cross(forward, glm::vec3(0.0f, 1.0f, 0.0f));
    struct Step {
        const char* key;
        glm::vec3 direction;
    };
    for (const Step& step : {Step{"w", forward}, Step{"s", -forward}, Step{"a", -right}, Step{"d", right}}) {
        const glm::vec3 start = last_.player;
        ASSERT_TRUE(moveWith(step.key, 1.0f)) << step.key << "\n" << game_.report();
        ASSERT_TRUE(nextFrames(2));
        const glm::vec3 moved = last_.player - start;
        EXPECT_GT(glm::dot(moved, step.direction), 0.8f) << step.key;
        EXPECT_LT(std::abs(glm::dot(moved, glm::cross(step.direction, glm::vec3(0, 1, 0)))), 0.5f) << step.key;
        EXPECT_FALSE(last_.flying);
    }

    // The mouse turns the player towards Door1, in the hall's west wall, and E opens it (towards -z).
    const glm::vec3 doorway(layout::door1.wallX, last_.player.y, layout::door1.zCentre);
    const glm::vec3 lookBefore = last_.look;
    ASSERT_TRUE(lookAt(doorway)) << game_.report();
    EXPECT_GT(std::acos(std::clamp(glm::dot(lookBefore, last_.look), -1.0f, 1.0f)) * kDegreesPerRadian, 30.0f);
    const float closed = last_.door1;
    ASSERT_TRUE(holdKeyUntil("e", [&](const FrameReport& r) { return r.door1 < closed - 1.0f; })) << game_.report();

    // G: flying, the player takes no hits. It flies through walls to a place in sight of each enemy in turn and
    // converts it; enemies that their converted neighbours shot already are left out.
    ASSERT_TRUE(holdKeyUntil("g", [](const FrameReport& r) { return r.flying; })) << game_.report();
    const float height = last_.player.y;
    struct Leg {
        Place approach;  // on the way, outside the enemy's room
        Place place;     // in sight of the enemy
        layout::Point enemy;
    };
    // A laser is 2 long and starts at the player's centre: its tail must not reach a wall behind the player.
    const Leg legs[] = {
        // Up the hall from its south wall, east of the reactor column, coming from outside the level.
        {Place{e2.x, -42.0f, 3.0f, 2.0f}, Place{e2.x, -30.0f, 0.8f, 5.0f}, e2},
        // Up corridor B from corridor A.
        {Place{0.0f, -38.0f, 2.0f, 3.0f}, Place{0.0f, -25.0f, 0.8f, 3.5f}, e3},
        // The control room from its south wall.
        {Place{e4.x, -14.0f, 2.5f, 2.5f}, Place{e4.x, -3.0f, 0.8f, 2.5f}, e4},
        // The store room from its south wall.
        {Place{e5.x, -12.0f, 2.5f, 2.5f}, Place{e5.x, -1.5f, 0.8f, 2.5f}, e5},
    };
    Screenshot beforeWin;  // the last enemy in sight, just before the shot that wins
    for (const Leg& leg : legs) {
        if (endScreenSeen_) {
            break;
        }
        // A converted neighbour may have shot it already.
        if (hostileNear(leg.enemy.x, leg.enemy.z, 6.0f) < 0) {
            continue;
        }
        ASSERT_TRUE(goTo(leg.approach, height) && goTo(leg.place, height)) << game_.report();
        const int target = hostileNear(leg.enemy.x, leg.enemy.z, 6.0f);
        if (target < 0) {
            continue;
        }
        ASSERT_TRUE(lookAt(last_.enemies[target].position)) << game_.report();
        if (last_.hostileEnemies() == 1) {
            beforeWin = screenshot("quellmarine-before-win");
        }
        if (!shootUntilConverted(target) && !endScreenSeen_) {
            ADD_FAILURE() << "the enemy near (" << leg.enemy.x << ", " << leg.enemy.z << ") stays hostile";
        }
    }

    const Screenshot won = waitForEndText("quellmarine-win");
    const TextInk youWin = endTextInk(won);
    EXPECT_TRUE(showsEndText(won)) << "YOU WIN is on the end screen";
    if (beforeWin.width > 0) {
        expectTextAbsentIn(beforeWin, won, "YOU WIN");
    }
    EXPECT_EQ(game_.output().find("Game over!"), std::string::npos);

    // --- R: a new round with ten lasers and three lives; the end text is gone.
    ASSERT_TRUE(holdKeyUntil("r", [](const FrameReport& r) { return r.ammo == 10 && r.hostileEnemies() == 5; }))
        << game_.report();
    ASSERT_TRUE(nextFrames(3)) << game_.report();
    EXPECT_EQ(last_.ammo, 10);
    EXPECT_EQ(last_.lives, 3);
    EXPECT_EQ(last_.hostileEnemies(), 5);
    Screenshot restarted = screenshot("quellmarine-restart");
    EXPECT_EQ(litLifeCells(restarted), 3) << "three lives on the lives image";
    EXPECT_FALSE(showsEndText(restarted)) << "the end text is gone";

    // --- The second round, lost: walking again (G), the player stands in front of the hostile enemy, whose
    // exact aim takes a life with every shot.
    ASSERT_TRUE(holdKeyUntil("g", [](const FrameReport& r) { return !r.flying; })) << game_.report();
    ASSERT_TRUE(lookAt(last_.enemies[nearestEnemy(last_, glm::vec3(e1.x, e1.y, e1.z))].position)) << game_.report();
    ASSERT_TRUE(waitFor([](const FrameReport& r) { return r.lives == 2; })) << game_.report();
    // The lives image is picked at the start of a frame: the next frame shows the lost life.
    ASSERT_TRUE(nextFrames(2)) << game_.report();
    const Screenshot playing = screenshot("quellmarine-round");
    EXPECT_EQ(litLifeCells(playing), 2);
    ASSERT_TRUE(game_.waitForLine("Game over!", timeout_)) << game_.report();

    const Screenshot lost = waitForEndText("quellmarine-gameover");
    const TextInk gameOver = endTextInk(lost);
    EXPECT_TRUE(showsEndText(lost)) << "GAME OVER is on the end screen";
    expectTextAbsentIn(playing, lost, "GAME OVER");
    EXPECT_EQ(litLifeCells(lost), 1) << "the lives image stays at the last life";
    // "GAME OVER" has two letters more than "YOU WIN".
    EXPECT_GT(gameOver.span(), youWin.span() + width_ / 32);

    // --- R again: ten lasers and three lives once more, then Escape ends the game at once with status 0.
    ASSERT_TRUE(holdKeyUntil("r", [](const FrameReport& r) { return r.lives == 3; })) << game_.report();
    ASSERT_TRUE(nextFrames(3)) << game_.report();
    EXPECT_EQ(last_.ammo, 10);
    restarted = screenshot("quellmarine-restart");
    EXPECT_EQ(litLifeCells(restarted), 3) << "three lives on the lives image";
    EXPECT_FALSE(showsEndText(restarted)) << "the end text is gone";

    game_.x().keyDown("Escape");
    const int status = game_.waitForExit(timeout_);
    game_.x().keyUp("Escape");
    EXPECT_EQ(status, 0) << game_.report();
    EXPECT_EQ(game_.output().find("Press any key"), std::string::npos) << "no shutdown, no pause";
}

}  // namespace
