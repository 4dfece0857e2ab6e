#include "platform/msgbox/MessageBoxWrap.h"

#include <gtest/gtest.h>

namespace {

// Ten pixels a character, whatever its bytes.
int Measure(const std::string& line)
{
    int characters = 0;
    for (char c : line)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters * 10;
}

// The text without the breaks the wrap may put in place of spaces or add.
std::string Unwrapped(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != '\n' && c != ' ')
            out += c;
    return out;
}

} // namespace

// A box's text is broken into lines no wider than the box may be, at spaces
// first, in a long path after its separators, inside a word only when nothing
// else fits; every character stays, the text's own line breaks too.
TEST(MessageBoxWrap, BreaksEveryLineToTheWidthAndKeepsEveryCharacter)
{
    struct Case {
        const char* what;
        std::string text;
        int width;
        std::string wrapped;
    };
    const Case cases[] = {
        {"fits", "Resource file not found", 300, "Resource file not found"},
        {"at spaces", "Resource file not found: properties", 150, "Resource file\nnot found:\nproperties"},
        {"own breaks kept", "first line\n\nthird line is long", 100, "first line\n\nthird line\nis long"},
        {"a path after its separators", "looked in: /home/ada/games/quillmore/share", 120,
         "looked in:\n/home/ada/\ngames/\nquillmore/\nshare"},
        {"a word with no separator", "abcdefghijklmnop", 50, "abcde\nfghij\nklmno\np"},
        {"not inside a character", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 30, "\xc3\xa9\xc3\xa9\xc3\xa9\n\xc3\xa9"},
        {"a character wider than the line", "ab", 5, "a\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string wrapped = plat::WrapMessageBoxText(c.text, c.width, Measure);
        EXPECT_EQ(wrapped, c.wrapped);
        EXPECT_EQ(Unwrapped(wrapped), Unwrapped(c.text));
    }
}
