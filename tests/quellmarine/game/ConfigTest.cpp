#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/Config.h"
#include "game/Settings.h"
#include "quellmarine/support/SettingsSnapshot.h"
#include "support/LogCapture.h"

namespace {

using Pieces = std::vector<std::string>;

TEST(SplitBySpace, SplitsAtRunsOfBlanksOnlyAndDropsEmptyPieces)
{
    EXPECT_EQ(splitBySpace("width 1280"), (Pieces{"width", "1280"}));
    EXPECT_EQ(splitBySpace("width  1280"), (Pieces{"width", "1280"}));
    EXPECT_EQ(splitBySpace("  width 1280 extra  "), (Pieces{"width", "1280", "extra"}));
    EXPECT_EQ(splitBySpace("width\t1280"), (Pieces{"width\t1280"}));
    EXPECT_EQ(splitBySpace(""), Pieces{});
    EXPECT_EQ(splitBySpace("    "), Pieces{});
    EXPECT_EQ(splitBySpace("a b c d", 2), (Pieces{"a", "b"}));
}

// What a configuration leaves behind: the window settings and the values handed on later.
struct Outcome {
    bool fullscreen = false;
    int32_t width = 1024;
    int32_t height = 768;
    float minLight = 0.1f;
    float lightFactor = 1.0f;
    int32_t shadowMapSize = 4096;
    float shadowDistance = 100.0f;
    float enemyAccuracy = 1.0f;
};

// A file's text, or what makes it: the inputs of several megabytes are built only by the case that reads them,
// not by every test process when the cases are registered.
struct Content {
    Content(std::string text) : make([text = std::move(text)] { return text; }) {}
    Content(const char* text) : Content(std::string(text)) {}
    Content(std::string (*maker)()) : make(maker) {}
    std::function<std::string()> make;
};

struct ConfigCase {
    const char* name;
    Content text;
    Outcome expected;
    std::vector<std::string> lines;  // console lines
};

std::string lines(const std::vector<std::string>& values, const std::string& end = "\n")
{
    static const char* labels[] = {"fullscreen",    "width",          "height",        "minLight", "lightFactor",
                                   "shadowMapSize", "shadowDistance", "enemyAccuracy", "ninth"};
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        text += std::string(labels[i]) + " " + values[i] + end;
    }
    return text;
}

Outcome with(void (*change)(Outcome&))
{
    Outcome outcome;
    change(outcome);
    return outcome;
}

const Outcome kFullFile = with([](Outcome& o) {
    o.fullscreen = true;
    o.width = 1280;
    o.height = 720;
    o.minLight = 0.25f;
    o.lightFactor = 0.0f;
    o.shadowMapSize = 2048;
    o.shadowDistance = 60.5f;
    o.enemyAccuracy = 0.8f;
});
const std::vector<std::string> kFullValues = {"yes", "1280", "720", "0.25", "0", "2048", "60.5", "0.8"};

std::string unusable(int line, const std::string& setting, const std::string& value, const std::string& kept)
{
    return "res/config.txt line " + std::to_string(line) + ": " + setting + " value \"" + value +
           "\" is not usable, keeping " + kept;
}

std::string longDigits()
{
    return std::string(10 * 1024 * 1024, '7');
}

std::string tenMegabyteValue()
{
    return lines({"no", longDigits(), "600"});
}

std::string tenMegabyteLineOfPieces()
{
    std::string text = "fullscreen no\nwidth 1280";
    for (int i = 0; i < 5 * 1024 * 1024; ++i) {
        text += " x";
    }
    return text + "\nheight 600\n";
}

std::string tenMegabyteLabelWithoutValue()
{
    return "fullscreen no\n" + longDigits() + "\nheight 600\n";
}

std::vector<ConfigCase> configCases()
{
    return {
        {"EveryLine", lines(kFullValues), kFullFile, {}},
        {"CrLfLineEnds", lines(kFullValues, "\r\n"), kFullFile, {}},
        {"NinthLineIsNeverRead", lines(kFullValues) + "ninth abc\n", kFullFile, {}},
        {"UpperCaseYesIsOff", lines({"Yes"}), Outcome(), {}},
        {"TwoBlanks",
         "fullscreen  yes\nwidth  1280\n",
         with([](Outcome& o) {
             o.fullscreen = true;
             o.width = 1280;
         }),
         {}},
        {"TabIsNoSeparator", "fullscreen yes\nwidth\t1280\n", with([](Outcome& o) { o.fullscreen = true; }), {}},
        {"LabelWithoutValue", "fullscreen\nwidth\n\n", Outcome(), {}},
        {"LeadingDigitsOfAnInteger",
         lines({"no", "1280abc", "1e40"}),
         with([](Outcome& o) {
             o.width = 1280;
             o.height = 1;
         }),
         {}},
        {"MissingLines",
         lines({"yes", "800"}),
         with([](Outcome& o) {
             o.fullscreen = true;
             o.width = 800;
         }),
         {}},
        {"EmptyFile", "", Outcome(), {}},
        {"NotANumber",
         lines({"no", "abc", "768", "abc"}),
         Outcome(),
         {unusable(2, "screenWidth", "abc", "1024"), unusable(4, "minLight", "abc", "0.1")}},
        {"NotANumberWithCrLf",
         lines({"no", "abc", "768", "0.5x"}, "\r\n"),
         with([](Outcome& o) { o.minLight = 0.5f; }),
         {unusable(2, "screenWidth", "abc", "1024")}},
        {"NanAndInfinity",
         lines({"no", "1024", "768", "inf", "nan", "4096", "-inf", "NAN"}),
         Outcome(),
         {unusable(4, "minLight", "inf", "0.1"), unusable(5, "lightFactor", "nan", "1"),
          unusable(7, "shadowDistance", "-inf", "100"), unusable(8, "enemyAccuracy", "NAN", "1")}},
        // Numbers are decimal: the standard conversion would read these as hexadecimal (16,
        // 0.125, 1.0), lighting everything white and aiming at an eighth. A width of 0x10 is the
        // 0 before the x, no size either.
        {"HexadecimalNumbers",
         lines({"no", "0x10", "768", "0x10", "0X1", "4096", "-0x1p3", "0x1p-3"}),
         Outcome(),
         {unusable(2, "screenWidth", "0x10", "1024"), unusable(4, "minLight", "0x10", "0.1"),
          unusable(5, "lightFactor", "0X1", "1"), unusable(7, "shadowDistance", "-0x1p3", "100"),
          unusable(8, "enemyAccuracy", "0x1p-3", "1")}},
        // Only a read hexadecimal number is refused; a decimal one followed by letters is read up
        // to them, as "1280px" is 1280.
        {"DecimalNumbersBeforeAnX",
         lines({"no", "1024", "768", "0x", "2x10", "4096", "0.5xp1"}),
         with([](Outcome& o) {
             o.minLight = 0;
             o.lightFactor = 2;
             o.shadowDistance = 0.5f;
         }),
         {}},
        {"FloatOutOfRange",
         lines({"no", "1024", "768", "0.1", "1", "4096", "1e40", "-1e40"}),
         Outcome(),
         {unusable(7, "shadowDistance", "1e40", "100"), unusable(8, "enemyAccuracy", "-1e40", "1")}},
        {"IntegerOutOfRange",
         lines({"no", "99999999999", "-99999999999", "0.1", "1", "2147483648"}),
         Outcome(),
         {unusable(2, "screenWidth", "99999999999", "1024"), unusable(3, "screenHeight", "-99999999999", "768"),
          unusable(6, "shadowMapSize", "2147483648", "4096")}},
        {"NegativeSizes",
         lines({"no", "-5", "-5", "-5", "-5", "-5", "-5", "-5"}),
         with([](Outcome& o) {
             o.minLight = -5;
             o.lightFactor = -5;
             o.shadowDistance = -5;
             o.enemyAccuracy = -5;
         }),
         {unusable(2, "screenWidth", "-5", "1024"), unusable(3, "screenHeight", "-5", "768"),
          unusable(6, "shadowMapSize", "-5", "4096")}},
        {"ZeroSizes",
         lines({"no", "0", "0", "0", "0", "0", "0", "0"}),
         with([](Outcome& o) {
             o.minLight = 0;
             o.lightFactor = 0;
             o.shadowDistance = 0;
             o.enemyAccuracy = 0;
         }),
         {unusable(2, "screenWidth", "0", "1024"), unusable(3, "screenHeight", "0", "768"),
          unusable(6, "shadowMapSize", "0", "4096")}},
        // A value is shown as the console would not act on it: control bytes and bytes of no
        // valid UTF-8 character escaped, valid characters (C1 controls aside) as they are.
        {"NulAndFfBytesEscaped",
         lines({"no", "1024", "768", std::string("\0\xff", 2)}),
         Outcome(),
         {unusable(4, "minLight", "\\x00\\xff", "0.1")}},
        {"ControlBytesEscaped",
         lines({"no", "\x1b[2J\x7f\tx"}),
         Outcome(),
         {unusable(2, "screenWidth", "\\x1b[2J\\x7f\\x09x", "1024")}},
        {"Utf8CharactersKept",
         lines({"no", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"}),
         Outcome(),
         {unusable(2, "screenWidth", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "1024")}},
        // A lone continuation byte, an overlong '/', an encoded surrogate, a sequence cut short;
        // and the C1 control U+009B, valid UTF-8 that a terminal may act on.
        {"InvalidUtf8AndC1ControlsEscaped",
         lines({"no", "1024",
                "\xc2\x9b"
                "1",
                "x\x80\xc0\xaf\xed\xa0\x80\xe2\x82"}),
         Outcome(),
         {unusable(3, "screenHeight", "\\xc2\\x9b1", "768"),
          unusable(4, "minLight", "x\\x80\\xc0\\xaf\\xed\\xa0\\x80\\xe2\\x82", "0.1")}},
        {"TenMegabyteValue",
         tenMegabyteValue,
         with([](Outcome& o) { o.height = 600; }),
         {unusable(2, "screenWidth", std::string(40, '7') + "...", "1024")}},
        {"TenMegabyteLineOfPieces",
         tenMegabyteLineOfPieces,
         with([](Outcome& o) {
             o.width = 1280;
             o.height = 600;
         }),
         {}},
        {"TenMegabyteLabelWithoutValue", tenMegabyteLabelWithoutValue, with([](Outcome& o) { o.height = 600; }), {}},
    };
}

class ConfigReading : public ::testing::TestWithParam<ConfigCase> {
protected:
    SettingsSnapshot snapshot_;
};

TEST_P(ConfigReading, SetsTheWindowAndHandsOnTheRest)
{
    const ConfigCase& c = GetParam();
    std::istringstream in(c.text.make());
    LogCapture log;
    const Configuration configuration = readConfiguration(in);

    EXPECT_EQ(fullscreen, c.expected.fullscreen);
    EXPECT_EQ(screenWidth, c.expected.width);
    EXPECT_EQ(screenHeight, c.expected.height);
    EXPECT_FLOAT_EQ(configuration.minLight, c.expected.minLight);
    EXPECT_FLOAT_EQ(configuration.lightFactor, c.expected.lightFactor);
    EXPECT_EQ(configuration.shadowMapSize, c.expected.shadowMapSize);
    EXPECT_FLOAT_EQ(configuration.shadowDistance, c.expected.shadowDistance);
    EXPECT_FLOAT_EQ(configuration.enemyAccuracy, c.expected.enemyAccuracy);
    EXPECT_EQ(log.lines(), c.lines);
    // The later values reach their settings only during start-up.
    EXPECT_EQ(shadowMapSize, 4096);
    EXPECT_FLOAT_EQ(shadowDistance, 100.0f);
    EXPECT_FLOAT_EQ(enemyAccuracy, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigReading, ::testing::ValuesIn(configCases()),
                         [](const ::testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

TEST(ConfigFile, NoToALaterFileTurnsFullScreenOffAndAMissingLineLeavesItOn)
{
    SettingsSnapshot snapshot;
    fullscreen = true;
    std::istringstream shortFile("");
    readConfiguration(shortFile);
    EXPECT_TRUE(fullscreen);
    std::istringstream no("fullscreen no\n");
    readConfiguration(no);
    EXPECT_FALSE(fullscreen);
}

TEST(ConfigFile, MissingFileChangesNothingSilently)
{
    SettingsSnapshot snapshot;
    screenWidth = 640;
    LogCapture log;
    const Configuration configuration = readConfigurationFile("res/no-such-config.txt");
    EXPECT_EQ(screenWidth, 640);
    EXPECT_EQ(configuration.shadowMapSize, 4096);
    EXPECT_FLOAT_EQ(configuration.minLight, 0.1f);
    EXPECT_FLOAT_EQ(configuration.lightFactor, 1.0f);
    EXPECT_EQ(log.text(), "");
}

TEST(ConfigFile, TheRunFolderCarriesTheGamesOwnConfiguration)
{
    SettingsSnapshot snapshot;
    LogCapture log;
    const Configuration configuration = readConfigurationFile();
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(screenWidth, 1024);
    EXPECT_EQ(screenHeight, 768);
    EXPECT_FLOAT_EQ(configuration.minLight, 0.1f);
    EXPECT_FLOAT_EQ(configuration.lightFactor, 1.0f);
    EXPECT_EQ(configuration.shadowMapSize, 4096);
    EXPECT_FLOAT_EQ(configuration.shadowDistance, 100.0f);
    EXPECT_FLOAT_EQ(configuration.enemyAccuracy, 0.8f);
    EXPECT_EQ(log.text(), "");
}

TEST(ShadowMapSize, MustFitInATextureOfTheDriver)
{
    struct Case {
        int32_t configured;
        int32_t kept;
        bool reported;
    };
    for (const Case& c : {Case{16384, 16384, false}, Case{1, 1, false}, Case{16385, 4096, true}, Case{0, 4096, true},
                          Case{-3, 4096, true}}) {
        Configuration configuration;
        configuration.shadowMapSize = c.configured;
        LogCapture log;
        checkShadowMapSize(configuration, 16384);
        EXPECT_EQ(configuration.shadowMapSize, c.kept) << c.configured;
        if (c.reported) {
            EXPECT_EQ(log.lines(),
                      std::vector<std::string>{"res/config.txt line 6: shadowMapSize " + std::to_string(c.configured) +
                                               " is outside 1..16384, the sizes the driver can draw, "
                                               "keeping 4096"});
        } else {
            EXPECT_EQ(log.text(), "");
        }
    }
}

// Below 4096 the initial size is no way out: the largest the driver can draw takes its place. The
// initial size itself may not come from the file, so its line names no line of it.
TEST(ShadowMapSize, FallsBackToWhatFitsADriverBelowTheInitialSize)
{
    struct Case {
        int32_t configured;
        int32_t used;
        const char* line;
    };
    for (const Case& c : {Case{2048, 2048, ""}, Case{3000, 3000, ""},
                          Case{8192, 3000,
                               "res/config.txt line 6: shadowMapSize 8192 is outside 1..3000, the sizes the "
                               "driver can draw, using 3000"},
                          Case{4096, 3000,
                               "shadowMapSize 4096 is outside 1..3000, the sizes the driver can draw, using "
                               "3000"}}) {
        Configuration configuration;
        configuration.shadowMapSize = c.configured;
        LogCapture log;
        checkShadowMapSize(configuration, 3000);
        EXPECT_EQ(configuration.shadowMapSize, c.used) << c.configured;
        EXPECT_EQ(log.text(), std::string(c.line) + (*c.line ? "\n" : "")) << c.configured;
    }
}

// Each of the driver's limits alone can be the one that decides.
TEST(DriverLimitsFor, WindowAndShadowMapTakeTheSmallestOfTheirLimits)
{
    struct Case {
        DriverLimits limits;  // texture, renderbuffer, viewport width, viewport height
        int32_t width, height, shadowMap;
    };
    for (const Case& c :
         {Case{{8192, 8192, 8192, 8192}, 8192, 8192, 8192}, Case{{1000, 8192, 8192, 8192}, 1000, 1000, 1000},
          Case{{8192, 2000, 8192, 8192}, 2000, 2000, 8192}, Case{{8192, 8192, 3000, 8192}, 3000, 8192, 3000},
          Case{{8192, 8192, 8192, 4000}, 8192, 4000, 4000}}) {
        EXPECT_EQ(largestWindowWidth(c.limits), c.width);
        EXPECT_EQ(largestWindowHeight(c.limits), c.height);
        EXPECT_EQ(largestShadowMapSize(c.limits), c.shadowMap);
    }
}

struct WindowSizeCase {
    const char* name;
    int32_t width, height;                // as read from the file
    int32_t largestWidth, largestHeight;  // the driver's
    int32_t keptWidth, keptHeight;
    std::vector<std::string> lines;
};

std::string beyondDriver(int line, const std::string& setting, int32_t value, int32_t largest, const std::string& kept)
{
    return "res/config.txt line " + std::to_string(line) + ": " + setting + " " + std::to_string(value) +
           " is outside 1.." + std::to_string(largest) + ", the sizes the driver can draw, " + kept;
}

class WindowSize : public ::testing::TestWithParam<WindowSizeCase> {
protected:
    SettingsSnapshot snapshot_;
};

TEST_P(WindowSize, BeyondTheDriverKeepsTheInitialSizeAndSaysSo)
{
    const WindowSizeCase& c = GetParam();
    screenWidth = c.width;
    screenHeight = c.height;
    LogCapture log;
    checkWindowSize(c.largestWidth, c.largestHeight);
    EXPECT_EQ(screenWidth, c.keptWidth);
    EXPECT_EQ(screenHeight, c.keptHeight);
    EXPECT_EQ(log.lines(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSize,
    ::testing::Values(WindowSizeCase{"AtTheLimits", 16384, 16384, 16384, 16384, 16384, 16384, {}},
                      WindowSizeCase{"OnePixel", 1, 1, 16384, 16384, 1, 1, {}},
                      WindowSizeCase{"TwoBillionWide",
                                     2000000000,
                                     600,
                                     16384,
                                     16384,
                                     1024,
                                     600,
                                     {beyondDriver(2, "screenWidth", 2000000000, 16384, "keeping 1024")}},
                      WindowSizeCase{"OnePastTheLimitWide",
                                     16385,
                                     600,
                                     16384,
                                     16384,
                                     1024,
                                     600,
                                     {beyondDriver(2, "screenWidth", 16385, 16384, "keeping 1024")}},
                      WindowSizeCase{"TooHigh",
                                     800,
                                     20000,
                                     16384,
                                     16384,
                                     800,
                                     768,
                                     {beyondDriver(3, "screenHeight", 20000, 16384, "keeping 768")}},
                      WindowSizeCase{"BothEachAgainstItsOwnLimit",
                                     5000,
                                     5000,
                                     4999,
                                     5000,
                                     1024,
                                     5000,
                                     {beyondDriver(2, "screenWidth", 5000, 4999, "keeping 1024")}},
                      WindowSizeCase{"BothTooLarge",
                                     99999,
                                     99999,
                                     16384,
                                     16384,
                                     1024,
                                     768,
                                     {beyondDriver(2, "screenWidth", 99999, 16384, "keeping 1024"),
                                      beyondDriver(3, "screenHeight", 99999, 16384, "keeping 768")}},
                      WindowSizeCase{"DriverBelowTheInitialSize",
                                     1000,
                                     700,
                                     900,
                                     600,
                                     900,
                                     600,
                                     {beyondDriver(2, "screenWidth", 1000, 900, "using 900"),
                                      beyondDriver(3, "screenHeight", 700, 600, "using 600")}}),
    [](const ::testing::TestParamInfo<WindowSizeCase>& info) { return std::string(info.param.name); });

}  // namespace
