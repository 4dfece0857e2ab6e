#pragma once
#include "MediaRules.h"
#include "ValidationContext.h"
#include "Validator.h"

#include <map>
#include <string>
#include <vector>

// What the player must read off the products: the pictures of the products
// held and ordered, and the texts that name their marks.
namespace contentgen {

// A product as the player sees it in the boss's hands and in a client's
// bubble: the picture of its word, or for a word of a later stage (0XYZ, X
// above 1) the stage-1 product (01YZ) with the stage's mark (0X00) drawn over
// it, as the game shows the two parts.
struct ShownProduct {
    std::string word;
    DecodedPicture picture;
    DecodedPicture product;  // the stage-1 product under the mark (empty for a word of stage 1)
};

// The rules of pictures a player must tell apart: a mark leaves at least
// 70 % of the product under it in sight; any two stage-1 products, and any
// two marks (word 0X00 -> its picture), differ in colour for a player to tell
// them apart at a glance: the colours of at least 15 % of their pixels (each
// pixel by the colour a player would name it) differ. Findings are named by
// the file and the word.
void CheckProductsApart(const std::string& file, const std::vector<ShownProduct>& products,
                        const std::map<std::string, DecodedPicture>& marks, std::vector<Finding>& findings);

// The share of their pixels whose colour would have to change to turn the
// colours of one picture's covered pixels into the other's, 0 to 1.
double ColourDifference(const DecodedPicture& a, const DecodedPicture& b);

// The colour a player would name for a mark picture ("blue", "green",
// "brown", "grey", ...): its mean colour over the pixels it covers.
std::string ColourName(const DecodedPicture& picture);
// The same for one pixel.
std::string PixelColourName(uint32_t argb);

// Texts that name a mark's colour ("the blue band", "a green folder") name
// one of the colours the marks are drawn in (marks: stage -> its colour).
void CheckMarkWords(const std::map<std::string, std::wstring>& texts, const std::map<int, std::string>& marks,
                    std::vector<Finding>& findings);

// Reads every product office.xml lists and every product the data set's days
// and survival files order (with the stages each passes through and their
// marks) from anm\held_items.anm and its pictures: each has a picture, and
// one that shows something (a product the art kit has no drawing for is an
// empty frame); then runs the rules above and the mark words against the
// text table, in a whole data set.
void CheckProducts(ValidationContext& ctx);

// The desks' tints of office.xml's products: both of each product's colours
// opaque, and every worker's "transform_to" word (in office.xml and the
// levels) a listed product, or its desk would stand untinted.
void CheckProductTints(ValidationContext& ctx);

} // namespace contentgen
