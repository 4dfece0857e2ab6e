/*
 * Keeps the one table of products and converts between a product's word and its desk's plate skin.
 * The table is built on first use, and other code reads it through a const reference.
 * AddedProductKind alone changes it, so a pointer or reference to an entry must not be kept across
 * its construction or destruction.
 */
#include "ProductKinds.h"

namespace contentgen {

namespace {

constexpr uint32_t Opaque(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

std::vector<ProductKind>& Kinds()
{
    // The desks' tints: a desk whose skin word has six letters (the walnut
    // desks) is tinted paler. The later stages' desks share one grey.
    const ProductTint laterStage = {Opaque(195, 199, 208), Opaque(194, 209, 209)};
    static std::vector<ProductKind> kinds = {
        {"0101", {Opaque(218, 124, 124), Opaque(241, 49, 49)}},
        {"0102", {Opaque(91, 201, 160), Opaque(0, 225, 142)}},
        {"0103", {Opaque(144, 163, 211), Opaque(84, 123, 222)}},
        {"0104", {Opaque(189, 133, 163), Opaque(189, 74, 135)}},
        {"0105", {Opaque(191, 163, 120), Opaque(197, 141, 51)}},
        {"0200", laterStage},
        {"0300", laterStage},
        {"0400", laterStage},
    };
    return kinds;
}

} // namespace

const std::vector<ProductKind>& ProductKinds() { return Kinds(); }

std::vector<std::string> ShownProducts()
{
    std::vector<std::string> words;
    for (const ProductKind& kind : ProductKinds())
        words.push_back(kind.word);
    return words;
}

const ProductKind* FindProductKind(const std::string& word)
{
    for (const ProductKind& kind : ProductKinds())
        if (word == kind.word)
            return &kind;
    return nullptr;
}

std::string PlateOfProduct(const std::string& word)
{
    // The second and fourth characters go into the skin, so 0105 gives spec_l1t5. The word must
    // have its four characters.
    return std::string("spec_l") + word[1] + "t" + word[3];
}

std::string ProductOfPlate(const std::string& skin)
{
    for (const ProductKind& kind : ProductKinds())
        if (skin == PlateOfProduct(kind.word))
            return kind.word;
    return "0101";
}

AddedProductKind::AddedProductKind(const ProductKind& kind) { Kinds().push_back(kind); }

// Takes off the last entry, so objects that overlap must end in the reverse order of their making.
AddedProductKind::~AddedProductKind() { Kinds().pop_back(); }

} // namespace contentgen
