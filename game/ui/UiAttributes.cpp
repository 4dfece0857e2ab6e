/*
 * Turns attribute text from the UI layout into numbers, colours, picture descriptions and text
 * styles. ScanHex does the reading for both hex parsers, which differ only in how they fit sign
 * and overflow into 32 bits. The attribute readers fetch the text and pass it to a parser, and the
 * element readers combine several attributes of one child. Font names and texture ids are resolved
 * through the registries of the context, with null as the answer when there is no registry.
 */
#include "game/ui/UiAttributes.h"

#include "game/core/GameServices.h"
#include "game/core/TextureRegistry.h"

#include <climits>

namespace {

// Sign, magnitude (saturated at 2^32 - 1 plus an overflow flag) and whether
// any digit was read, as strtol and strtoul see the text.
struct HexText {
    bool negative = false;
    uint64_t magnitude = 0;
    // Must be tested before magnitude, which stops at the first value past 32 bits and is then no
    // longer the number in the text.
    bool overflow = false;
};

// Returns -1 for a character that is no hex digit, which ends the number in ScanHex.
int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return int(c - L'0');
    if (c >= L'a' && c <= L'f')
        return int(c - L'a') + 10;
    if (c >= L'A' && c <= L'F')
        return int(c - L'A') + 10;
    return -1;
}

HexText ScanHex(const std::wstring& text)
{
    HexText hex;
    size_t i = 0;
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r')))
        ++i;
    // One sign is taken; in "--1" the second "-" is no digit, so the result is 0.
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        hex.negative = text[i++] == L'-';
    // "0x" counts as a prefix only with a digit after it ("0x" alone is 0).
    if (i + 2 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X') &&
        HexDigit(text[i + 2]) >= 0)
        i += 2;
    // "1F" runs through 1, then 1 * 16 + 15 = 31. After an overflow the digits are still consumed
    // but no longer added, so even a very long text cannot wrap the 64-bit magnitude.
    for (; i < text.size(); ++i) {
        int d = HexDigit(text[i]);
        if (d < 0)
            break;
        if (!hex.overflow) {
            hex.magnitude = hex.magnitude * 16 + uint64_t(d);
            if (hex.magnitude > 0xFFFFFFFFull)
                hex.overflow = true;
        }
    }
    return hex;
}

} // namespace

int32_t ParseHexSigned(const std::wstring& text)
{
    HexText hex = ScanHex(text);
    // 0x80000000 is caught here because it does not fit a positive int32_t that could then be
    // negated.
    if (hex.negative)
        return hex.overflow || hex.magnitude >= 0x80000000ull ? INT32_MIN : -int32_t(hex.magnitude);
    // "FFFFFFFF" gives INT32_MAX here, not -1; bit patterns belong in ParseHexUnsigned.
    return hex.overflow || hex.magnitude > 0x7FFFFFFFull ? INT32_MAX : int32_t(hex.magnitude);
}

uint32_t ParseHexUnsigned(const std::wstring& text)
{
    HexText hex = ScanHex(text);
    if (hex.overflow)
        return 0xFFFFFFFFu;
    uint32_t value = uint32_t(hex.magnitude);
    // "-1" becomes 0 - 1 modulo 2^32, which is 0xFFFFFFFF.
    return hex.negative ? uint32_t(0u - value) : value;
}

bool UiGetAttrHex(const XmlNode& node, const std::wstring& name, int32_t& value)
{
    std::wstring text;
    if (!XmlGetAttrWString(node, name, text))
        return false;
    value = ParseHexSigned(text);
    return true;
}

bool UiGetAttrColor(const XmlNode& node, const std::wstring& name, Zelk::Color& value)
{
    std::wstring text;
    if (!XmlGetAttrWString(node, name, text))
        return false;
    // The unsigned parser is needed: an opaque colour such as "FF00FF00" would saturate to
    // 0x7FFFFFFF in the signed one.
    value = Zelk::Color(ParseHexUnsigned(text));
    return true;
}

bool UiReadTexture(const XmlNode& node, const wchar_t* id, UiTextureAttr& attr)
{
    XmlNode element = node.SelectSingle(std::wstring(L"texture[@id=\"") + id + L"\"]");
    if (!element)
        return false;
    // Only the id is reset, so a state without one does not take over the picture of the state
    // read before it.
    attr.texture.clear();
    XmlGetAttrString(element, L"texture", attr.texture);
    XmlGetAttrInt(element, L"u", attr.u);
    XmlGetAttrInt(element, L"v", attr.v);
    return true;
}

bool UiReadTextAttr(const XmlNode& node, const wchar_t* id, GameServices* context, UiTextAttr& attr)
{
    XmlNode element = node.SelectSingle(std::wstring(L"textattr[@id=\"") + id + L"\"]");
    if (!element)
        return false;
    attr.color = Zelk::Color(0u);
    UiGetAttrColor(element, L"color", attr.color);
    // Both copies must be made after "color" is read and before "hcolor" and "dcolor" override
    // them.
    attr.hoverColor = attr.color;
    attr.disabledColor = attr.color;
    UiGetAttrColor(element, L"hcolor", attr.hoverColor);
    UiGetAttrColor(element, L"dcolor", attr.disabledColor);
    std::string font;
    attr.font = XmlGetAttrString(element, L"font", font) ? UiGetFont(context, font) : nullptr;
    return true;
}

Zelk::Image* UiGetTexture(GameServices* context, const std::string& id)
{
    GameServices* app = context;
    // An empty id is answered here, without asking the registry.
    if (!app || !app->GetTextureRegistry() || id.empty())
        return nullptr;
    return app->GetTextureRegistry()->Get(id);
}

Zelk::Font* UiGetFont(GameServices* context, const std::string& name)
{
    GameServices* app = context;
    if (!app || !app->mFontRegistry)
        return nullptr;
    return app->GetFont(name);
}
