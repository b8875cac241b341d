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
                                               " is outside 1..16384, keeping 4096"});
        } else {
            EXPECT_EQ(log.text(), "");
        }
    }
}

}  // namespace
