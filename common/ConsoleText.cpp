#include "ConsoleText.h"

namespace {

// The length of the UTF-8 character that starts at `at`, or 0 when none does there.
size_t utf8CharacterLength(const std::string& text, size_t at)
{
    const auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned int lead = byte(at);
    size_t length = 0;
    unsigned int low = 0x80, high = 0xbf;  // the range of the byte after the lead
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;   // no overlong forms
        high = lead == 0xed ? 0x9f : 0xbf;  // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        const unsigned int next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xbf)) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string escapedForConsole(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string shown;
    size_t at = 0;
    while (at < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        size_t length = byte >= 0x20 && byte < 0x7f ? 1 : utf8CharacterLength(text, at);
        // The C1 controls are characters of UTF-8 that a terminal acts on rather than shows.
        const bool c1Control = length == 2 && byte == 0xc2 && static_cast<unsigned char>(text[at + 1]) < 0xa0;
        if (length != 0 && !c1Control) {
            shown.append(text, at, length);
            at += length;
            continue;
        }
        length = c1Control ? 2 : 1;
        for (size_t i = 0; i < length; ++i) {
            const unsigned char escaped = static_cast<unsigned char>(text[at + i]);
            shown += "\\x";
            shown += digits[escaped >> 4];
            shown += digits[escaped & 0xf];
        }
        at += length;
    }
    return shown;
}
