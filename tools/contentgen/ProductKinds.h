#pragma once
#include "game/effects/ProductTint.h"

#include <string>
#include <vector>

// The products as the game shows them on their own: the one list everything
// the tool makes per product derives from (office.xml's product records with
// the tints of the desks that make them, the boss's hands, the bubbles'
// product signs and the desks' plates). A product's drawing is the art kit's
// (assets/PartArt.cpp, DrawItemIcon); the validator refuses a product it has
// none for.
namespace contentgen {

struct ProductKind {
    // The stage-1 products 01VV (variant VV) and the marks of the later
    // stages 0S00; a later product 0SVV is its stage-1 product 01VV under its
    // stage's mark.
    std::string word;
    // The tint of the desks whose workers make the word.
    ProductTint deskTint;
};

// Every product, the stage-1 products first.
const std::vector<ProductKind>& ProductKinds();
// The products' words in the list's order.
std::vector<std::string> ShownProducts();
// The product of that word, or null.
const ProductKind* FindProductKind(const std::string& word);
// A desk's plate skin for a shown product ("spec_l1t2" for 0102, "spec_l2t0"
// for 0200), and back; a skin of no shown product gives 0101.
std::string PlateOfProduct(const std::string& word);
std::string ProductOfPlate(const std::string& skin);

// The product added to the list for as long as it lives: how a test shows
// what the tool and its rules make of a new product.
class AddedProductKind {
public:
    explicit AddedProductKind(const ProductKind& kind);
    ~AddedProductKind();
    AddedProductKind(const AddedProductKind&) = delete;
    AddedProductKind& operator=(const AddedProductKind&) = delete;
};

} // namespace contentgen
