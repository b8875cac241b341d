#include <gtest/gtest.h>

#include <string>
#include <vector>

// Before Xlib, whose None macro would clash with the runner's names.
#include "support/ProgramRunner.h"

#include <X11/Xlib.h>

#include "platform/RawMouse.h"

namespace {

struct Flags {
    bool player1;
    bool player2;
};

std::vector<Flags> route(const std::vector<RawPointerDevice>& devices, RawPointerDevice& mouseA,
                         RawPointerDevice& mouseB)
{
    bool player1 = false;
    bool player2 = false;
    std::vector<Flags> result;
    for (RawPointerDevice device : devices) {
        routeRawMouseRecord(device, mouseA, mouseB, player1, player2);
        result.push_back({player1, player2});
    }
    return result;
}

TEST(RawMouseRouting, DeviceSequencesGiveTheActivePlayer)
{
    const int A = 4, B = 10, C = 6;
    struct Case {
        const char* name;
        std::vector<RawPointerDevice> devices;
        std::vector<Flags> expected;
        RawPointerDevice mouseA, mouseB;
    };
    const Case cases[] = {
        {"two mice, then a third", {A, A, B, A, B, C},
         {{true, false}, {true, false}, {false, true}, {true, false}, {false, true}, {false, true}}, A, B},
        {"a single mouse", {A, A, A}, {{true, false}, {true, false}, {true, false}}, A, 0},
        {"third device before player 1 moves again", {A, B, C, A}, {{true, false}, {false, true}, {false, true}, {true, false}}, A, B},
        {"whichever moves second is mouse B", {C, A, B}, {{true, false}, {false, true}, {false, true}}, C, A},
    };
    for (const Case& c : cases) {
        RawPointerDevice mouseA = 0;
        RawPointerDevice mouseB = 0;
        const std::vector<Flags> flags = route(c.devices, mouseA, mouseB);
        ASSERT_EQ(flags.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < flags.size(); ++i) {
            EXPECT_EQ(flags[i].player1, c.expected[i].player1) << c.name << ", record " << i;
            EXPECT_EQ(flags[i].player2, c.expected[i].player2) << c.name << ", record " << i;
        }
        EXPECT_EQ(mouseA, c.mouseA) << c.name;
        EXPECT_EQ(mouseB, c.mouseB) << c.name;
    }
}

TEST(RawMouseRouting, ThirdDeviceLeavesBothFlagsAsTheyWere)
{
    RawPointerDevice mouseA = 4;
    RawPointerDevice mouseB = 10;
    for (bool player1 : {false, true}) {
        for (bool player2 : {false, true}) {
            bool p1 = player1;
            bool p2 = player2;
            routeRawMouseRecord(6, mouseA, mouseB, p1, p2);
            EXPECT_EQ(p1, player1);
            EXPECT_EQ(p2, player2);
        }
    }
    EXPECT_EQ(mouseA, 4);
    EXPECT_EQ(mouseB, 10);
}

TEST(RawPointerStream, FailsCleanlyWithoutADisplay)
{
    RawPointerStream stream;
    EXPECT_FALSE(stream.open(":9997"));
    EXPECT_FALSE(stream.isOpen());
    int calls = 0;
    stream.drain(true, [&](RawPointerDevice) { ++calls; });
    EXPECT_EQ(calls, 0);
}

class RawPointerStreamOnDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display_.started()) << "no Xvfb";
        ASSERT_TRUE(driver_.connected());
        ASSERT_TRUE(stream_.open(display_.name().c_str()));
    }

    // Drains until a record arrives or the timeout passes; returns the devices seen.
    std::vector<RawPointerDevice> waitForRecords(double timeoutSeconds = 30)
    {
        std::vector<RawPointerDevice> devices;
        const double deadline = xdriver::monotonicSeconds() + timeoutSeconds;
        while (devices.empty() && xdriver::monotonicSeconds() < deadline) {
            stream_.drain(true, [&](RawPointerDevice device) { devices.push_back(device); });
            if (devices.empty()) {
                xdriver::sleepSeconds(0.01);
            }
        }
        return devices;
    }

    VirtualDisplay display_;
    xdriver::XDriver driver_{display_.name()};
    RawPointerStream stream_;
};

TEST_F(RawPointerStreamOnDisplay, MotionAndButtonsOfEachPointerCarryTheirOwnDevice)
{
    ASSERT_TRUE(driver_.createSecondPointer());

    driver_.movePointerBy(5, 3);
    driver_.sync();
    const std::vector<RawPointerDevice> first = waitForRecords();
    ASSERT_FALSE(first.empty());

    driver_.moveSecondPointerBy(4, 4);
    driver_.sync();
    const std::vector<RawPointerDevice> second = waitForRecords();
    ASSERT_FALSE(second.empty());

    driver_.clickSecondPointer();
    driver_.sync();
    const std::vector<RawPointerDevice> clicks = waitForRecords();
    ASSERT_FALSE(clicks.empty());

    for (RawPointerDevice device : first) {
        EXPECT_EQ(device, first.front());
    }
    for (RawPointerDevice device : second) {
        EXPECT_EQ(device, second.front());
    }
    EXPECT_NE(first.front(), second.front());
    EXPECT_NE(first.front(), 0);
    EXPECT_EQ(clicks.front(), second.front());
}

TEST_F(RawPointerStreamOnDisplay, UndeliveredRecordsAreGoneForGood)
{
    // A second stream witnesses that the server has sent the record out to every listener.
    RawPointerStream witness;
    ASSERT_TRUE(witness.open(display_.name().c_str()));
    driver_.movePointerBy(7, 0);
    driver_.sync();
    int witnessed = 0;
    const double deadline = xdriver::monotonicSeconds() + 30;
    while (witnessed == 0 && xdriver::monotonicSeconds() < deadline) {
        witness.drain(true, [&](RawPointerDevice) { ++witnessed; });
        xdriver::sleepSeconds(0.01);
    }
    ASSERT_GT(witnessed, 0);

    stream_.drain(false, [](RawPointerDevice) { ADD_FAILURE() << "delivered although not asked to"; });
    int delivered = 0;
    stream_.drain(true, [&](RawPointerDevice) { ++delivered; });
    EXPECT_EQ(delivered, 0);

    driver_.movePointerBy(0, 7);
    driver_.sync();
    EXPECT_FALSE(waitForRecords().empty()) << "the stream stopped after discarding";
}

TEST_F(RawPointerStreamOnDisplay, RecordsArriveWhileAButtonIsHeldOverAWindow)
{
    // A window that wants button presses: pressing over it grabs the pointer for its client,
    // as pressing over the game window does while a throw is charged.
    Display* display = static_cast<Display*>(driver_.nativeDisplay());
    XSetWindowAttributes attributes{};
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    const Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 400, 400, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWEventMask, &attributes);
    XMapRaised(display, window);
    driver_.sync();
    const double deadline = xdriver::monotonicSeconds() + 30;
    while (!driver_.windowInfo(window).viewable && xdriver::monotonicSeconds() < deadline) {
        xdriver::sleepSeconds(0.01);
    }
    ASSERT_TRUE(driver_.windowInfo(window).viewable);
    driver_.movePointerTo(200, 200);
    driver_.pointerButton(1, true);
    driver_.sync();
    waitForRecords();
    stream_.drain(true, [](RawPointerDevice) {});

    driver_.movePointerBy(3, 3);
    driver_.sync();
    EXPECT_FALSE(waitForRecords().empty()) << "motion during the grab was not heard";
    driver_.pointerButton(1, false);
    driver_.sync();
    EXPECT_FALSE(waitForRecords().empty()) << "the release ending the grab was not heard";
    XDestroyWindow(display, window);
    driver_.sync();
}

}  // namespace
