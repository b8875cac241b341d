// Keys that act once per press (the settings keys, G and R), pressed faster than a slow machine draws. The game
// is held between two frames while the test presses keys, so to the game the frames are as slow as the test
// likes: two taps can fall into one gap between frames, taps can fall into gaps one after the other, and a key
// can stay down over many frames. Each press must act exactly once, whatever the frames around it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "quellmarine/support/LockstepFrames.h"

namespace {

// Short frames: all the rows together are played before the enemies' first shots (3 s in at the earliest), so
// no hit and no death interrupts them.
const char* const kFrameTime = "0.02";
// Frames played after a row's last input, so that presses still waiting act, and a press acting twice shows.
constexpr int kSettleFrames = 3;

enum class Act { Tap, Down, Up };

struct KeyAct {
    Act act;
    const char* key;  // X keysym
};

KeyAct tap(const char* key)
{
    return {Act::Tap, key};
}
KeyAct down(const char* key)
{
    return {Act::Down, key};
}
KeyAct up(const char* key)
{
    return {Act::Up, key};
}

// What the test does while the game waits between two frames.
using Gap = std::vector<KeyAct>;

// How often each action was seen over a row.
struct Effects {
    int textureLines = 0;       // "textureSamplingQuality ..." (F4)
    int mipmapLines = 0;        // "mipMapQuality ..." (F5)
    int wireframeSwitches = 0;  // F3, from one frame's report to the next
    int flyingSwitches = 0;     // G, likewise
    int rounds = 0;             // R: rounds set up

    bool operator==(const Effects& o) const
    {
        return textureLines == o.textureLines && mipmapLines == o.mipmapLines &&
               wireframeSwitches == o.wireframeSwitches && flyingSwitches == o.flyingSwitches && rounds == o.rounds;
    }
};

std::ostream& operator<<(std::ostream& out, const Effects& e)
{
    return out << "{F4 lines " << e.textureLines << ", F5 lines " << e.mipmapLines << ", wireframe switches "
               << e.wireframeSwitches << ", flying switches " << e.flyingSwitches << ", rounds " << e.rounds << "}";
}

struct PressCase {
    const char* name;
    std::vector<Gap> gaps;  // one after each frame, in turn
    Effects expected;
};

Effects textureLines(int n, int wireframeSwitches = 0)
{
    Effects e;
    e.textureLines = n;
    e.wireframeSwitches = wireframeSwitches;
    return e;
}
Effects mipmapLines(int n)
{
    Effects e;
    e.mipmapLines = n;
    return e;
}
Effects wireframeSwitches(int n)
{
    Effects e;
    e.wireframeSwitches = n;
    return e;
}
Effects flyingSwitches(int n)
{
    Effects e;
    e.flyingSwitches = n;
    return e;
}
Effects newRounds(int n)
{
    Effects e;
    e.rounds = n;
    return e;
}

class EveryPress : public LockstepFrames {
protected:
    void SetUp() override
    {
        game_.writeFile("res/config.txt", smallWindowConfig);
        prepareLockstep(kFrameTime, 5u);
        ASSERT_FALSE(HasFatalFailure());
        startLockstep();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitForStep(1)) << game_.report();
    }

    // The window system takes a second press of a key that bears the same millisecond as the one before for a
    // copy made by the input method, and drops it. A person's two presses are never that close; the test's are
    // kept apart by a few milliseconds of the server's clock too, which sleeping that long ensures.
    void send(const KeyAct& a)
    {
        xdriver::sleepSeconds(0.003);
        switch (a.act) {
        case Act::Tap:
            ASSERT_TRUE(game_.x().tapKey(a.key)) << a.key;
            break;
        case Act::Down:
            ASSERT_TRUE(game_.x().keyDown(a.key)) << a.key;
            break;
        case Act::Up:
            ASSERT_TRUE(game_.x().keyUp(a.key)) << a.key;
            break;
        }
    }

    // Lines beginning with `prefix` printed by the frames after frame `from`, up to and with frame `to`.
    int linesBetweenSteps(const std::string& prefix, long from, long to) const
    {
        int count = 0;
        bool inside = false;
        for (const std::string& line : game_.outputLines()) {
            if (line == stepLine(from)) {
                inside = true;
            } else if (line == stepLine(to)) {
                break;
            } else if (inside && line.rfind(prefix, 0) == 0) {
                ++count;
            }
        }
        return count;
    }

    // Plays the row from the frame the game waits after and tells what it did; `frame` ends at the last frame.
    void play(const PressCase& c, long& frame, Effects& seen)
    {
        const long first = frame;
        const int roundsBefore = rounds();
        for (const Gap& gap : c.gaps) {
            for (const KeyAct& a : gap) {
                send(a);
            }
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(playFrameAfter(frame)) << "frame " << frame + 1 << "\n" << game_.report();
            ++frame;
        }
        for (int i = 0; i < kSettleFrames; ++i, ++frame) {
            ASSERT_TRUE(playFrameAfter(frame)) << "frame " << frame + 1 << "\n" << game_.report();
        }

        seen.textureLines = linesBetweenSteps("textureSamplingQuality ", first, frame);
        seen.mipmapLines = linesBetweenSteps("mipMapQuality ", first, frame);
        seen.rounds = rounds() - roundsBefore;
        // Each frame reports once, also the frame that reads an R.
        std::vector<FrameReport> reports;
        for (long n = first - 1; n < frame; ++n) {
            const std::vector<FrameReport> r = reportsAfterStep(n);
            ASSERT_EQ(r.size(), 1u) << "reports of frame " << n + 1 << "\n" << game_.report();
            reports.insert(reports.end(), r.begin(), r.end());
        }
        for (size_t i = 1; i < reports.size(); ++i) {
            seen.wireframeSwitches += reports[i].wireframe != reports[i - 1].wireframe ? 1 : 0;
            seen.flyingSwitches += reports[i].flying != reports[i - 1].flying ? 1 : 0;
        }
    }
};

TEST_F(EveryPress, EachPressOfAKeyThatActsOncePerPressActsOnceHoweverFastThePressesCome)
{
    const std::vector<PressCase> cases = {
        {"F4 tapped twice in one gap", {{tap("F4"), tap("F4")}}, textureLines(2)},
        {"F4 tapped in three gaps in a row", {{tap("F4")}, {tap("F4")}, {tap("F4")}}, textureLines(3)},
        {"F5 tapped twice in one gap and once in the next", {{tap("F5"), tap("F5")}, {tap("F5")}}, mipmapLines(3)},
        {"F3 tapped twice in one gap", {{tap("F3"), tap("F3")}}, wireframeSwitches(2)},
        {"F3 tapped in two gaps in a row", {{tap("F3")}, {tap("F3")}}, wireframeSwitches(2)},
        {"G tapped twice in one gap", {{tap("g"), tap("g")}}, flyingSwitches(2)},
        {"G tapped in two gaps in a row", {{tap("g")}, {tap("g")}}, flyingSwitches(2)},
        {"R tapped twice in one gap", {{tap("r"), tap("r")}}, newRounds(2)},
        {"R tapped in two gaps in a row", {{tap("r")}, {tap("r")}}, newRounds(2)},
        {"F4 tapped three times while F3 is held",
         {{down("F3")}, {tap("F4")}, {tap("F4"), tap("F4")}, {up("F3")}},
         textureLines(3, 1)},
        {"G tapped in two gaps in a row while W is held",
         {{down("w")}, {tap("g")}, {tap("g")}, {up("w")}},
         flyingSwitches(2)},
        {"F4 held over many frames", {{down("F4")}, {}, {}, {}, {}, {up("F4")}}, textureLines(1)},
        {"F3 held over many frames", {{down("F3")}, {}, {}, {}, {}, {up("F3")}}, wireframeSwitches(1)},
        {"G held over many frames", {{down("g")}, {}, {}, {}, {}, {up("g")}}, flyingSwitches(1)},
        {"R held over many frames", {{down("r")}, {}, {}, {}, {}, {up("r")}}, newRounds(1)},
    };

    long frame = 1;
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        Effects seen;
        play(c, frame, seen);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(seen, c.expected);
    }
    game_.kill();
}

}  // namespace
