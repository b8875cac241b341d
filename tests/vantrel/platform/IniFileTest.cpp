#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/IniFile.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/inifile-XXXXXX";
        int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        close(fd);
        path_ = pattern;
    }
    void TearDown() override { std::remove(path_.c_str()); }

    void write(const std::string& content) { std::ofstream(path_, std::ios::binary) << content; }

    std::string path_;
};

struct IniCase {
    const char* name;
    const char* content;
    const char* section;
    const char* key;
    int32_t expected;
};

}  // namespace

TEST_F(IniFileTest, ReadsValuesLikeTheWindowsProfileCall)
{
    const IniCase cases[] = {
        {"plain value", "[Window]\nwidth=800\n", "Window", "width", 800},
        {"missing key gives the default", "[Window]\nheight=600\n", "Window", "width", 1024},
        {"missing section gives the default", "[Other]\nwidth=800\n", "Window", "width", 1024},
        {"key in another section is not seen", "[Other]\nwidth=800\n[Window]\nheight=5\n", "Window", "width", 1024},
        {"upper-case key and section", "[WINDOW]\nWIDTH=800\n", "Window", "width", 800},
        {"mixed case asked for", "[window]\nwidth=800\n", "WiNdOw", "WIDTH", 800},
        {"blanks around everything", "  [ Window ]  \n   width   =   800   \n", "Window", "width", 800},
        {"tabs and CRLF", "[Window]\r\n\twidth\t=\t640\r\n", "Window", "width", 640},
        {"not a number reads 0", "[Window]\nwidth=abc\n", "Window", "width", 0},
        {"leading integer taken", "[Window]\nwidth=800px\n", "Window", "width", 800},
        {"fractions are cut", "[Window]\nwidth=12.9\n", "Window", "width", 12},
        {"negative value", "[Window]\nwidth=-5\n", "Window", "width", -5},
        {"explicit plus", "[Window]\nwidth=+7\n", "Window", "width", 7},
        {"hex is not read", "[Window]\nwidth=0x10\n", "Window", "width", 0},
        {"quoted value", "[Window]\nwidth=\"800\"\n", "Window", "width", 800},
        {"empty value gives the default", "[Window]\nwidth=\n", "Window", "width", 1024},
        {"key without equals gives the default", "[Window]\nwidth\n", "Window", "width", 1024},
        {"first of two keys wins", "[Window]\nwidth=1\nwidth=2\n", "Window", "width", 1},
        {"repeated section is searched too", "[Window]\nheight=1\n[Other]\n[Window]\nwidth=3\n", "Window", "width", 3},
        {"comment line is no key", "[Window]\n;width=5\n", "Window", "width", 1024},
        {"fullscreen 7", "[Window]\nfullscreen=7\n", "Window", "fullscreen", 7},
        {"byte order mark", "\xEF\xBB\xBF[Window]\nwidth=900\n", "Window", "width", 900},
        {"last line without newline", "[Window]\nwidth=321", "Window", "width", 321},
        {"value with inner blanks", "[Window]\nwidth=12 34\n", "Window", "width", 12},
        {"overflow wraps like a 32-bit unsigned", "[Window]\nwidth=4294967297\n", "Window", "width", 1},
    };
    for (const IniCase& c : cases) {
        write(c.content);
        EXPECT_EQ(getPrivateProfileInt(c.section, c.key, 1024, path_), c.expected) << c.name;
    }
}

TEST_F(IniFileTest, MissingFileGivesTheDefault)
{
    EXPECT_EQ(getPrivateProfileInt("Window", "width", 1024, path_ + ".missing"), 1024);
    EXPECT_EQ(getPrivateProfileInt("Window", "fullscreen", 0, path_ + ".missing"), 0);
}

TEST_F(IniFileTest, DirectoryInsteadOfFileGivesTheDefault)
{
    EXPECT_EQ(getPrivateProfileInt("Window", "width", 1024, "/tmp"), 1024);
}
