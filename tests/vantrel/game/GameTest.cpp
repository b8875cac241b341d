#include <gtest/gtest.h>

#include "game/Game.h"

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
