#include <gtest/gtest.h>

#include "game/Game.h"
#include "support/LogCapture.h"

TEST(Game, TitleIsTheFrameRateWithSixDecimals)
{
    const struct {
        double dt;
        const char* title;
    } cases[] = {
        {0.015625, "64.000000"}, {1.0 / 59.94006, "59.940060"},       {1.0, "1.000000"}, {4.0, "0.250000"},
        {3.0, "0.333333"},       {1.0 / 1234567.0, "1234567.000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatFrameRateTitle(c.dt), c.title) << c.dt;
    }
}

TEST(Game, WindowDimensionsOutsideTheRangeAreNamedAndRefused)
{
    const struct {
        const char* key;
        int32_t value;
        int32_t maximum;
        bool accepted;
    } cases[] = {
        {"width", 1, 16384, true},
        {"height", 16384, 16384, true},
        {"width", 1025, 16384, true},
        // The window library refuses a 0 itself, as it always did.
        {"width", 0, 16384, true},
        {"width", -5, 16384, false},
        {"height", -2147483647 - 1, 16384, false},
        {"width", 16385, 16384, false},
        {"height", 2147483647, 16384, false},
        // A driver that holds less than the fixed bound.
        {"width", 9000, 8192, false},
        {"height", 8192, 8192, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value) + " max " + std::to_string(c.maximum));
        LogCapture log;
        EXPECT_EQ(windowDimensionAccepted(c.key, c.value, c.maximum), c.accepted);
        std::vector<std::string> expected;
        if (!c.accepted) {
            expected.push_back("options.ini: [Window] " + std::string(c.key) + " read as " + std::to_string(c.value) +
                               ", outside the accepted range 1 to " + std::to_string(c.maximum));
        }
        EXPECT_EQ(log.lines(), expected);
    }
}
