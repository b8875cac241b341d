#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/TextConversion.h"

namespace {

struct WideCase {
    std::string bytes;
    std::wstring expected;
};

TEST(TextConversion, Windows1252BytesBecomeTheirCharacters)
{
    const WideCase cases[] = {
        {"", L""},
        {"Fenster", L"Fenster"},
        {"\xDF", L"\u00DF"},              // ß
        {"\xFC", L"\u00FC"},              // ü
        {"\xFF", L"\u00FF"},
        {"\xA0", L"\u00A0"},
        {"\x80", L"\u20AC"},              // euro sign: where 1252 and Latin-1 part ways
        {"\x8A", L"\u0160"},
        {"\x9F", L"\u0178"},
        {"\x81\x8D\x8F\x90\x9D", L"\u0081\u008D\u008F\u0090\u009D"},  // undefined in 1252
        {std::string("ab\0cd", 5), L"ab"},  // a C string ends at its terminator
    };
    for (const WideCase& c : cases) {
        EXPECT_EQ(toWideString(c.bytes), c.expected) << "bytes: " << c.bytes;
    }
}

TEST(TextConversion, ResultDoesNotDependOnTheLocale)
{
    const std::string caption = "Fenster schlie\xDF" "en";
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    const std::wstring inC = toWideString(caption);
    std::setlocale(LC_ALL, "C.UTF-8");
    const std::wstring inUtf8 = toWideString(caption);
    std::setlocale(LC_ALL, previous.c_str());

    EXPECT_EQ(inC, L"Fenster schlie\u00DFen");
    EXPECT_EQ(inUtf8, inC);
}

TEST(TextConversion, Utf8EncodesEveryLength)
{
    EXPECT_EQ(toUtf8(L""), "");
    EXPECT_EQ(toUtf8(L"OK"), "OK");
    EXPECT_EQ(toUtf8(L"schlie\u00DFen"), "schlie\xC3\x9F" "en");
    EXPECT_EQ(toUtf8(L"\u20AC"), "\xE2\x82\xAC");
    EXPECT_EQ(toUtf8(std::wstring(1, static_cast<wchar_t>(0x1F600))), "\xF0\x9F\x98\x80");
    // Values that are no character become the replacement character instead of broken bytes.
    EXPECT_EQ(toUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(toUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xEF\xBF\xBD");
}

TEST(TextConversion, Latin1KeepsItsRangeAndReplacesTheRest)
{
    EXPECT_EQ(toLatin1(L"\u00FCber"), "\xFC" "ber");
    EXPECT_EQ(toLatin1(L"5\u20AC"), "5?");
    EXPECT_EQ(toLatin1(L"5\u20AC", '#'), "5#");
    // 1252 text round-trips through Latin-1 wherever the two agree.
    const std::string text = "\xFC" "ber die Windows API";
    EXPECT_EQ(toLatin1(toWideString(text)), text);
}

}  // namespace
