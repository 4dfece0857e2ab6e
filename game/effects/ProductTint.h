#pragma once
// The tint of the desks that make one product, as cfg\office.xml gives it
// (game/world/ProductTints.h reads it): opaque 0xAARRGGBB, 0 for no tint.
// A desk whose skin word has exactly six characters has a tint of its own.
#include <cstdint>
#include <string>

struct ProductTint {
    uint32_t sixLetterSkin = 0;
    uint32_t otherSkins = 0;
};

// The tint of a desk in the skin that makes the product.
inline uint32_t DeskTint(const ProductTint& tint, const std::string& skin)
{
    return skin.size() == 6 ? tint.sixLetterSkin : tint.otherSkins;
}
