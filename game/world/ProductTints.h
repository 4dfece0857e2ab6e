#pragma once
// The desks' tints by product, read from the "products/product" records of
// cfg\office.xml: the product word under "name", the tint of the desks that
// make it under kProductColor and, for a desk whose skin word has six
// characters, kProductSixLetterSkinColor (eight hexadecimal digits AARRGGBB
// each, a missing one 0: no tint). The data tool writes the records by these
// names.
#include "game/core/XmlFunctions.h"
#include "game/effects/ProductTint.h"

#include <map>
#include <string>

extern const wchar_t kProductColor[];
extern const wchar_t kProductSixLetterSkinColor[];

// One record from the element, filed under its "name" (empty when missing)
// unless that name already has one.
void ReadProductTint(const XmlNode& element, std::map<std::string, ProductTint>& tints);
