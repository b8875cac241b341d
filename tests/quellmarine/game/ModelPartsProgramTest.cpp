// Model files that import but lack a part the game takes out of them by name end start-up with a
// line naming it, like a missing model, instead of the round using a part that is not there.
#include <gtest/gtest.h>

#include "quellmarine/support/RunningQuellmarine.h"

namespace {

struct MissingPart {
    const char* name;
    const char* file;
    // The file's line `from` becomes `to`; without `from` the file becomes `to`.
    const char* from;
    const char* to;
    const char* expected;
};

void PrintTo(const MissingPart& c, std::ostream* os)
{
    *os << c.name;
}

class ModelParts : public RunningQuellmarine, public ::testing::WithParamInterface<MissingPart> {};

TEST_P(ModelParts, AModelWithoutAPartTheRoundTakesEndsStartUpWithItsLine)
{
    const MissingPart& c = GetParam();
    std::string content = c.to;
    if (c.from) {
        const std::string original = game_.readFile(std::string("res/") + c.file);
        const std::string from = std::string("\n") + c.from + "\n";
        const size_t at = original.find(from);
        ASSERT_NE(at, std::string::npos) << c.from << " is not a line of " << c.file;
        content = original.substr(0, at) + "\n" + c.to + "\n" + original.substr(at + from.size());
    }
    game_.writeFile(std::string("res/") + c.file, content);
    game_.writeFile("res/config.txt", smallWindowConfig);

    ASSERT_TRUE(game_.start()) << game_.report();
    EXPECT_EQ(game_.waitForExit(timeout_), 255) << game_.report();
    EXPECT_EQ(game_.terminationSignal(), 0) << game_.report();
    // The line, then the console pause answered by the closed standard input.
    EXPECT_EQ(game_.output(), std::string(c.expected) + "\nPress any key to continue . . . \n") << game_.report();
}

const MissingPart kMissingParts[] = {
    // Names that contain the part's name but do not begin with it, as the round looks parts up.
    {"Door1", "level.obj", "o Door1", "o OldDoor1", "Model level has no mesh named Door1!"},
    {"Door2", "level.obj", "o Door2", "o OldDoor2", "Model level has no mesh named Door2!"},
    {"Gear1", "level.obj", "o Gear1", "o OldGear1", "Model level has no mesh named Gear1!"},
    {"Gear2", "level.obj", "o Gear2", "o OldGear2", "Model level has no mesh named Gear2!"},
    {"LaserWithOnlyAMarker", "laser.obj", nullptr,
     "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvt 0 0\no Spawn_Laser\nf 1/1/1 2/1/1 3/1/1\n", "Model laser has no mesh!"},
};

INSTANTIATE_TEST_SUITE_P(Start, ModelParts, ::testing::ValuesIn(kMissingParts),
                         [](const ::testing::TestParamInfo<MissingPart>& info) { return info.param.name; });

}  // namespace
