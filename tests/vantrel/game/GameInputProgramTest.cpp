#include <gtest/gtest.h>

// Before Xlib, whose None macro would clash with the runner's names.
#include "support/RunningGame.h"

#include <X11/Xlib.h>

#include "vantrel/support/WindowOptions.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const double kTimeout = 120;
const char kBoxTitle[] = "Fenster schlie\xC3\x9F" "en";

std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

std::string logText(const std::string& path)
{
    std::string text = "--- mouse log ---\n";
    for (const std::string& line : readLines(path)) {
        text += line + "\n";
    }
    return text;
}

class GameInputProgram : public RunningGame {
protected:
    void SetUp() override { game_.writeFile("options.ini", windowOptions(kSmallWindowWidth, kSmallWindowHeight)); }

    bool waitForLogLines(const std::string& path, size_t count)
    {
        const double deadline = xdriver::monotonicSeconds() + kTimeout;
        while (readLines(path).size() < count && xdriver::monotonicSeconds() < deadline) {
            xdriver::sleepSeconds(0.02);
        }
        return readLines(path).size() >= count;
    }

    xdriver::WindowId childTitled(xdriver::WindowId window, const std::string& part)
    {
        Display* display = static_cast<Display*>(game_.x().nativeDisplay());
        Window root, parent;
        Window* children = nullptr;
        unsigned int count = 0;
        xdriver::WindowId found = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) && children) {
            for (unsigned int i = 0; i < count && !found; ++i) {
                if (game_.x().windowTitle(children[i]).find(part) != std::string::npos) {
                    found = children[i];
                }
            }
            XFree(children);
        }
        return found;
    }

    bool waitForFocus(xdriver::WindowId window)
    {
        Display* display = static_cast<Display*>(game_.x().nativeDisplay());
        const double deadline = xdriver::monotonicSeconds() + kTimeout;
        do {
            Window focused = 0;
            int revert = 0;
            XGetInputFocus(display, &focused, &revert);
            if (focused == window) {
                return true;
            }
            xdriver::sleepSeconds(0.02);
        } while (xdriver::monotonicSeconds() < deadline);
        return false;
    }

};

TEST_F(GameInputProgram, FunctionKeysLogTheirLinesInOrder)
{
    startGame(false);
    game_.x().focus(window_);
    struct Press {
        const char* key;
        const char* line;
    };
    const Press presses[] = {
        {"F3", "1"},
        {"F4", "Changed sampling to Nearest Neighbour"},
        {"F5", "Changed MipMap to None"},
        {"F8", "ViewFrustumCulling disabled"},
        {"F9", "Transparence disabled"},
        {"F3", "0"},
        {"F4", "Changed sampling to Bilinear"},
        {"F5", "Changed MipMap to None"},  // F4 changed the magnification filter under None
        {"F5", "Changed MipMap to Nearest Neighbour"},
        {"F5", "Changed MipMap to Bilinear"},
        {"F8", "ViewFrustumCulling enabled"},
        {"F9", "transparent enabled"},
    };
    std::vector<std::string> expected;
    for (const Press& p : presses) {
        expected.push_back(p.line);
    }
    auto switchLines = [&] {
        std::vector<std::string> seen;
        for (const std::string& line : game_.outputLines()) {
            if (std::find(expected.begin(), expected.end(), line) != expected.end()) {
                seen.push_back(line);
            }
        }
        return seen;
    };

    // One key at a time: GLFW drops a press of a key that carries the same server time stamp
    // as that key's previous press, which only a machine typing within one millisecond hits.
    for (size_t i = 0; i < std::size(presses); ++i) {
        ASSERT_TRUE(game_.x().tapKey(presses[i].key)) << presses[i].key;
        const double deadline = xdriver::monotonicSeconds() + kTimeout;
        while (switchLines().size() <= i && xdriver::monotonicSeconds() < deadline) {
            game_.pump();
            xdriver::sleepSeconds(0.02);
        }
        ASSERT_GT(switchLines().size(), i) << "no line for press " << i << " of " << presses[i].key << "\n"
                                           << game_.report();
    }
    EXPECT_EQ(switchLines(), expected) << game_.report();

    ASSERT_TRUE(game_.x().tapKey("Escape"));
    EXPECT_EQ(game_.waitForExit(kTimeout), 0) << game_.report();
}

TEST_F(GameInputProgram, CloseRequestShowsTheBoxOnceThenEndsTheGame)
{
    startGame(false);
    game_.x().requestClose(window_);
    const xdriver::WindowId box = game_.x().waitForWindowTitled(kBoxTitle, kTimeout);
    ASSERT_NE(box, 0u) << game_.report();
    EXPECT_NE(childTitled(box, "Fenster wird geschlossen."), 0u);
    EXPECT_NE(childTitled(box, "OK"), 0u);

    // While the box is open the frame loop stands still inside the event poll, and a second
    // close request is not answered with a second box.
    const std::string title = game_.x().windowTitle(window_);
    game_.x().requestClose(window_);
    game_.x().sync();
    xdriver::sleepSeconds(0.5);
    EXPECT_TRUE(game_.running());
    EXPECT_EQ(game_.x().windowTitle(window_), title);

    ASSERT_TRUE(waitForFocus(box));
    ASSERT_TRUE(game_.x().tapKey("Return"));
    // A second box would hold the program in its poll and let this time out.
    EXPECT_EQ(game_.waitForExit(kTimeout), 0) << game_.report();
}

TEST_F(GameInputProgram, RawMotionOfEachMouseActivatesItsPlayer)
{
    const std::string log = game_.path("mouse.log");
    game_.setEnv("VANTREL_MOUSE_LOG", log);
    startGame(false);
    ASSERT_TRUE(game_.x().createSecondPointer());

    // Without the focus the game hears no raw records: this motion must not bind a mouse.
    Display* display = static_cast<Display*>(game_.x().nativeDisplay());
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    game_.x().sync();
    game_.x().moveSecondPointerBy(5, 5);
    game_.x().sync();
    ASSERT_TRUE(waitForFrames(3)) << game_.report();
    EXPECT_TRUE(readLines(log).empty());

    game_.x().focus(window_);
    ASSERT_TRUE(waitForFocus(window_));
    // The game learns of the focus in its next event poll; until then motion is rightly unheard.
    ASSERT_TRUE(waitForFrames(3)) << game_.report();
    game_.x().movePointerBy(4, 0);
    ASSERT_TRUE(waitForLogLines(log, 1)) << logText(log) << game_.report();
    game_.x().moveSecondPointerBy(0, 4);
    ASSERT_TRUE(waitForLogLines(log, 2)) << logText(log) << game_.report();
    game_.x().movePointerBy(-4, 0);
    ASSERT_TRUE(waitForLogLines(log, 3)) << logText(log) << game_.report();
    game_.x().clickSecondPointer();
    ASSERT_TRUE(waitForLogLines(log, 4)) << logText(log) << game_.report();

    const std::vector<std::string> expected = {"player1MouseActive", "player2MouseActive", "player1MouseActive",
                                               "player2MouseActive"};
    EXPECT_EQ(readLines(log), expected);

    ASSERT_TRUE(game_.x().tapKey("Escape"));
    EXPECT_EQ(game_.waitForExit(kTimeout), 0) << game_.report();
    // The log is a test hook only: the console stays free of it.
    EXPECT_EQ(game_.output().find("MouseActive"), std::string::npos);
}

}  // namespace
