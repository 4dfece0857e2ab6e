/*
 * Reads the name and two hexadecimal tints of a product element and files them by name.
 */
#include "game/world/ProductTints.h"

#include "game/ui/UiAttributes.h"

// Constants at namespace scope are normally private to their source; the header's extern
// declarations make these two usable elsewhere.
const wchar_t kProductColor[] = L"color";
const wchar_t kProductSixLetterSkinColor[] = L"six_letter_skin_color";

namespace {

uint32_t HexAttribute(const XmlNode& element, const wchar_t* name)
{
    std::wstring text;
    return XmlGetAttrWString(element, name, text) ? ParseHexUnsigned(text) : 0;
}

} // namespace

void ReadProductTint(const XmlNode& element, std::map<std::string, ProductTint>& tints)
{
    std::string name;
    XmlGetAttrString(element, L"name", name);
    ProductTint tint;
    tint.otherSkins = HexAttribute(element, kProductColor);
    tint.sixLetterSkin = HexAttribute(element, kProductSixLetterSkinColor);
    tints.emplace(name, tint);
}
