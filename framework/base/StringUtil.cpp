/*
 * Formats, converts, trims, searches and parses narrow and wide text. The variadic functions only
 * open an argument list and pass it to StrVFormat or WStrVFormat, which do the work. Character
 * tests and case mapping are fixed tables of ranges over the codes 0 to 255, so the locale has no
 * say in them, and the wide functions leave characters above that range as they are.
 */
#include "framework/base/StringUtil.h"
#include "platform/debug/DebugSink.h"

#include <cstdio>
#include <vector>

namespace Zelk {

std::string StrVFormat(const char* fmt, va_list args)
{
    // Format on the stack first: most texts are short and formatted every frame.
    char small[160];
    // vsnprintf uses up the list it is given, so each of the two passes gets its own copy of args.
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    // n does not count the terminator: 159 characters still fit the stack buffer, 160 take the
    // second pass.
    if (size_t(n) < sizeof small)
        return std::string(small, size_t(n));
    // One extra character for the terminator that vsnprintf writes; the resize below drops it
    // again.
    std::string out(size_t(n) + 1, '\0');
    va_copy(copy, args);
    vsnprintf(out.data(), out.size(), fmt, copy);
    va_end(copy);
    out.resize(size_t(n));
    return out;
}

std::string StrFormat(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string s = StrVFormat(fmt, args);
    va_end(args);
    return s;
}

std::wstring WStrFormat(const wchar_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::wstring s = WStrVFormat(fmt, args);
    va_end(args);
    return s;
}

void DebugPrint(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string s = StrVFormat(fmt, args);
    va_end(args);
    plat::OutputDebugString(s);
}

void DebugPrintW(const wchar_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::wstring s = WStrVFormat(fmt, args);
    va_end(args);
    plat::OutputDebugString(WStringToString(s));
}

std::wstring StringToWString(const std::string& text)
{
    std::wstring out(text.size(), L'\0');
    // Without the unsigned cast a byte such as 0xE9 could be sign-extended to a negative value
    // instead of U+00E9.
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = wchar_t(static_cast<unsigned char>(text[i]));
    return out;
}

std::string WStringToString(const std::wstring& text)
{
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = uint32_t(text[i]);
        // One such character empties the whole result, so a caller can't tell this from empty
        // input by the result alone. The unsigned c also catches negative wchar_t values.
        if (c > 0xFF)
            return std::string();
        out[i] = char(c);
    }
    return out;
}

int CharToUpper(int c)
{
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 'A';
    // Latin-1 small letters, except the division sign and the two letters
    // without a capital in Latin-1 (sharp s and y with diaeresis).
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    return c;
}

int CharToLower(int c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 'a';
    // The reverse of CharToUpper's range: 0xC9 becomes 0xE9. 0xD7 is the multiplication sign, and
    // sharp s (0xDF) lies just outside the range.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    return c;
}

// 0x09 to 0x0D are tab, line feed, vertical tab, form feed and carriage return. The no-break space
// 0xA0 does not count.
bool CharIsSpace(int c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
bool CharIsDigit(int c) { return c >= '0' && c <= '9'; }
// ASCII letters only: 0xE9 has a case mapping above but is no letter here.
bool CharIsAlpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool CharIsAlnum(int c) { return CharIsAlpha(c) || CharIsDigit(c); }

std::string StringToUpper(const std::string& text)
{
    std::string out(text);
    for (char& c : out)
        c = char(CharToUpper(static_cast<unsigned char>(c)));
    return out;
}

std::wstring WStringToUpper(const std::wstring& text)
{
    std::wstring out(text);
    for (wchar_t& c : out)
        if (uint32_t(c) <= 0xFF)
            c = wchar_t(CharToUpper(int(c)));
    return out;
}

std::string StringToLower(const std::string& text)
{
    std::string out(text);
    for (char& c : out)
        c = char(CharToLower(static_cast<unsigned char>(c)));
    return out;
}

std::wstring WStringToLower(const std::wstring& text)
{
    std::wstring out(text);
    for (wchar_t& c : out)
        if (uint32_t(c) <= 0xFF)
            c = wchar_t(CharToLower(int(c)));
    return out;
}

// Code turns a character into the non-negative int that CharIsSpace tests, which lets one body
// serve both text types. The two scans stop where they meet, so a text of white space alone gives
// an empty string.
template <typename S, typename Code>
static S TrimImpl(const S& text, Code code)
{
    size_t b = 0, e = text.size();
    while (b < e && CharIsSpace(code(text[b])))
        ++b;
    while (e > b && CharIsSpace(code(text[e - 1])))
        --e;
    return text.substr(b, e - b);
}

std::string StringTrim(const std::string& text)
{
    return TrimImpl(text, [](char c) { return int(static_cast<unsigned char>(c)); });
}

std::wstring WStringTrim(const std::wstring& text)
{
    // 0x100 stands for every character above Latin-1 and is no space to CharIsSpace, so wide
    // spaces such as U+3000 are kept.
    return TrimImpl(text, [](wchar_t c) { return uint32_t(c) <= 0xFF ? int(c) : 0x100; });
}

int StrFindNoCase(const std::string& text, const std::string& pattern)
{
    // Tested before the pattern, so an empty text gives -1 even for an empty pattern.
    if (text.empty())
        return -1;
    if (pattern.empty())
        return 0;
    if (pattern.size() > text.size())
        return -1;
    for (size_t i = 0; i + pattern.size() <= text.size(); ++i) {
        size_t j = 0;
        while (j < pattern.size() &&
               CharToLower(static_cast<unsigned char>(text[i + j])) ==
                   CharToLower(static_cast<unsigned char>(pattern[j])))
            ++j;
        if (j == pattern.size())
            return int(i);
    }
    return -1;
}

// Only a text that begins with a quote is changed, and that first character decides which quote is
// handled; the other kind is ordinary text. A doubled quote inside yields one: "a""b" becomes a"b.
std::wstring WStringUnquote(const std::wstring& text)
{
    if (text.empty() || (text[0] != L'\'' && text[0] != L'"'))
        return text;
    const wchar_t q = text[0];
    std::wstring out;
    bool afterQuote = false;
    for (wchar_t c : text) {
        if (c != q) {
            out += c;
            afterQuote = false;
        } else if (afterQuote) {
            out += c;
            afterQuote = true; // after any q the next q counts as following a q again
        } else {
            afterQuote = true;
        }
    }
    return out;
}

std::wstring CommaSeparate(int32_t value) { return CommaSeparate64(value); }

std::wstring CommaSeparate64(int64_t value)
{
    if (value < 0)
        return std::wstring();
    std::string digits = std::to_string(value);
    std::wstring out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: for 1234567 commas go before index 1 (six left) and
        // index 4 (three left). The i > 0 test prevents a leading comma, as in 123.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += L',';
        out += wchar_t(digits[i]);
    }
    return out;
}

int64_t ReadLeadingInteger(const std::string& text, int64_t lo, int64_t hi)
{
    constexpr int64_t kCap = 1000000000000000000; // above every bound
    size_t i = 0;
    while (i < text.size() && CharIsSpace((unsigned char)text[i]))
        ++i;
    bool negative = false;
    // Takes one sign at most, so "+-5" stops at the second sign and reads as 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // The test comes before the multiplication, so v can't overflow. Once at kCap it stays
        // there while the remaining digits are consumed.
        v = v > (kCap - digit) / 10 ? kCap : v * 10 + digit;
    }
    if (negative)
        v = -v;
    // Text without a number is held to the bounds too: "" with 1..9 gives 1.
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace Zelk
