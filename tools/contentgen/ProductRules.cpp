/*
 * Checks that the products a player sees can be told apart and that the desks making them are
 * tinted. CheckProductTints compares the office's product list with the workers that make
 * products. CheckProducts gathers the words in use, cuts their frames out of the held items'
 * animation and lays each later product's stage mark over its stage-1 picture. The pictures then
 * go to CheckProductsApart and the marks' colour names to CheckMarkWords. Colours are compared by
 * the names NamedColour gives them, so a change there moves both of those rules.
 */
#include "ProductRules.h"

#include "TextWords.h"
#include "XmlRead.h"
#include "game/world/AnmFile.h"
#include "game/world/ProductTints.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>

namespace contentgen {

namespace {

const char kHeldItems[] = "anm\\held_items.anm";

// How much of the product a mark may hide, and how far apart the colours of
// two products (or two marks) lie at the least: the share of their pixels
// that would have to change colour to turn one's colours into the other's.
constexpr double kMostHidden = 0.3;
// Compared with ColourDifference, where 0 means the same shares of colours and 1 means no colour
// in common.
constexpr double kLeastColourDifference = 0.15;

// A pixel counts as part of a drawing from half opacity up, so the faint pixels of a soft edge
// sway neither the mean nor the shares.
bool Covered(uint32_t argb) { return (argb >> 24) >= 128; }

int Channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }

// The largest gap in any one of the three channels; alpha is left out.
int Difference(uint32_t a, uint32_t b)
{
    int diff = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        diff = std::max(diff, std::abs(Channel(a, shift) - Channel(b, shift)));
    return diff;
}

// src over dst, straight alpha.
uint32_t Over(uint32_t src, uint32_t dst)
{
    const double sa = (src >> 24) / 255.0, da = (dst >> 24) / 255.0;
    const double a = sa + da * (1 - sa);
    // Two fully transparent pixels have no colour, and the division by a below would be zero by
    // zero.
    if (a <= 0)
        return 0;
    uint32_t out = uint32_t(std::lround(a * 255)) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Each colour weighs as much as it shows, and dividing by a makes the result straight
        // alpha again. White at alpha 128 over opaque black gives a = 1 and 255 * 128 / 255 = 128,
        // so the pixel is 0xFF808080.
        const double c = (Channel(src, shift) * sa + Channel(dst, shift) * da * (1 - sa)) / a;
        out |= uint32_t(std::clamp(std::lround(c), 0L, 255L)) << shift;
    }
    return out;
}

// Holds sums while the pixels are counted and averages afterwards; a count of 0 means there is no
// colour to speak of.
struct Mean {
    double r = 0, g = 0, b = 0;
    long count = 0;
};

Mean MeanColour(const DecodedPicture& p)
{
    Mean m;
    for (uint32_t c : p.argb)
        if (Covered(c)) {
            m.r += Channel(c, 16);
            m.g += Channel(c, 8);
            m.b += Channel(c, 0);
            ++m.count;
        }
    if (m.count) {
        m.r /= double(m.count);
        m.g /= double(m.count);
        m.b /= double(m.count);
    }
    return m;
}

// Rounded to whole percents for messages only; the rules compare the unrounded share.
std::string Share(double share)
{
    return std::to_string(long(std::lround(share * 100))) + " %";
}

// A product's word: 0SVV, stage S from 1, variant VV.
bool IsProductWord(const std::string& word)
{
    // The size is tested first so that the indexing is valid, and the casts keep isdigit from
    // getting a negative char.
    return word.size() == 4 && word[0] == '0' && word[1] >= '1' && word[1] <= '9' && std::isdigit(uint8_t(word[2])) &&
           std::isdigit(uint8_t(word[3]));
}

// The words a product passes through on its way: 0XYZ is made from 0(X-1)YZ,
// down to the stage-1 product 01YZ.
void AddWithStages(const std::string& word, std::set<std::string>& words)
{
    // Other words are left out without a finding. For 0305 the loop adds 0105, 0205 and 0305.
    if (!IsProductWord(word))
        return;
    for (char stage = '1'; stage <= word[1]; ++stage)
        words.insert(std::string("0") + stage + word.substr(2));
}

// Searches at every depth, since the function calls itself for each child. The ordered word stands
// in the name of an "order" or in the order attribute of an "orders".
void CollectOrders(const plat::XmlNode& node, std::set<std::string>& words)
{
    for (const plat::XmlNode& child : Elements(node)) {
        const std::string name = Narrow(child.Name());
        if (name == "order")
            AddWithStages(Attr(child, L"name"), words);
        else if (name == "orders" && HasAttr(child, L"order"))
            AddWithStages(Attr(child, L"order"), words);
        CollectOrders(child, words);
    }
}

} // namespace

std::string NamedColour(double r, double g, double b);

// Names the average of the covered pixels, which may be a colour no pixel has: half pure red and
// half pure green average to yellow. A picture with no covered pixel gives an empty name.
std::string ColourName(const DecodedPicture& picture)
{
    const Mean m = MeanColour(picture);
    if (!m.count)
        return std::string();
    return NamedColour(m.r / 255, m.g / 255, m.b / 255);
}

// Ignores alpha, so the caller has to leave out transparent pixels first.
std::string PixelColourName(uint32_t argb)
{
    return NamedColour(Channel(argb, 16) / 255.0, Channel(argb, 8) / 255.0, Channel(argb, 0) / 255.0);
}

// Takes channels from 0 to 1 and names the colour by its hue in degrees, once near-greys are set
// aside.
std::string NamedColour(double r, double g, double b)
{
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    const double chroma = high - low;
    // With so little chroma the hue says nothing, and a chroma of zero would be divided by below.
    if (chroma < 0.12)
        return high > 0.85 ? "white" : high < 0.2 ? "black" : "grey";
    double hue = 0;
    // Adding 6 before the remainder keeps the hue from going negative when blue exceeds green: (1,
    // 0, 0.25) gives 5.75, which is 345 degrees and so red.
    if (high == r)
        hue = std::fmod((g - b) / chroma + 6, 6);
    else if (high == g)
        hue = (b - r) / chroma + 2;
    else
        hue = (r - g) / chroma + 4;
    hue *= 60;
    if (hue < 15 || hue >= 330)
        return "red";
    // Brown is a darker orange. The tint (197, 141, 51) has a hue of about 37 degrees and a
    // highest channel of 0.77, so it is brown.
    if (hue < 45)
        return high < 0.8 ? "brown" : "orange";
    if (hue < 70)
        return "yellow";
    if (hue < 170)
        return "green";
    if (hue < 260)
        return "blue";
    return "purple";
}

// Compares how much of each picture has each colour name, not where the colours lie, so pictures
// of different sizes can be compared. Shading within one name makes no difference.
double ColourDifference(const DecodedPicture& a, const DecodedPicture& b)
{
    std::map<std::string, double> shares;
    for (int side = 0; side < 2; ++side) {
        const DecodedPicture& p = side ? b : a;
        long covered = 0;
        std::map<std::string, long> counts;
        for (uint32_t c : p.argb)
            if (Covered(c)) {
                ++covered;
                ++counts[PixelColourName(c)];
            }
        // The first picture's shares are added and the second's subtracted, so what remains for a
        // name is the gap between the two.
        for (const auto& count : counts)
            shares[count.first] += (side ? -1.0 : 1.0) * double(count.second) / double(std::max(covered, 1L));
    }
    double sum = 0;
    for (const auto& share : shares)
        sum += std::fabs(share.second);
    // Halved because a pixel that changes its name counts twice, once in the name it leaves and
    // once in the one it joins. Red 60 % and blue 40 % against 50 % each sum to 0.2, a difference
    // of 0.1.
    return sum / 2;
}

// Judges first how much of each product its mark hides, then each pair of stage-1 products and
// each pair of marks.
void CheckProductsApart(const std::string& file, const std::vector<ShownProduct>& products,
                        const std::map<std::string, DecodedPicture>& marks, std::vector<Finding>& findings)
{
    for (const ShownProduct& shown : products) {
        const DecodedPicture& under = shown.product;
        // Stage-1 products come without a picture under them and are passed over here. Equal sizes
        // let one index address the same pixel in both pictures.
        if (under.width != shown.picture.width || under.height != shown.picture.height || under.argb.empty())
            continue;
        long covered = 0, hidden = 0;
        for (size_t i = 0; i < under.argb.size(); ++i) {
            if (!Covered(under.argb[i]))
                continue;
            ++covered;
            // A covered pixel counts as hidden once some channel has moved by more than 48 of 255,
            // so a light veil over it does not count.
            if (Difference(under.argb[i], shown.picture.argb[i]) > 48)
                ++hidden;
        }
        const double share = covered ? double(hidden) / double(covered) : 0;
        if (share > kMostHidden)
            findings.push_back({file, shown.word,
                                "its stage's mark hides " + Share(share) + " of the product " + "01" +
                                    shown.word.substr(2) + " drawn under it (at most " + Share(kMostHidden) +
                                    "): a player cannot see which product it is"});
    }
    // A player tells a product by its picture and its stage by its mark:
    // the stage-1 products apart, and the marks apart.
    std::vector<std::pair<std::string, const DecodedPicture*>> stageOne, drawnMarks;
    // Later products stay out of the pairs: two stages of one variant share a drawing by design
    // and differ by their marks.
    for (const ShownProduct& shown : products)
        if (shown.word.size() >= 2 && shown.word[1] == '1')
            stageOne.emplace_back(shown.word, &shown.picture);
    for (const auto& mark : marks)
        drawnMarks.emplace_back(mark.first, &mark.second);
    for (const auto* set : {&stageOne, &drawnMarks})
        for (size_t i = 0; i < set->size(); ++i)
            for (size_t j = i + 1; j < set->size(); ++j) {
                // Each pair is compared once, and the finding goes to the later word of the two
                // and names the earlier.
                const double difference = ColourDifference(*(*set)[i].second, *(*set)[j].second);
                if (difference >= kLeastColourDifference)
                    continue;
                findings.push_back({file, (*set)[j].first,
                                    "looks like " + (*set)[i].first + ": the colours of only " + Share(difference) +
                                        " of their pixels differ (at least " + Share(kLeastColourDifference) +
                                        "): a player cannot tell the two apart at a glance"});
            }
}

// Looks in the texts for a colour word directly followed by a word for a mark, and reports it if
// no stage's mark is drawn in that colour. With blue and green marks, "red band" is a finding and
// "blue band" is not.
void CheckMarkWords(const std::map<std::string, std::wstring>& texts, const std::map<int, std::string>& marks,
                    std::vector<Finding>& findings)
{
    static const std::set<std::string> kMarks = {"mark", "band", "folder", "pocket", "stripe"};
    std::set<std::string> drawn;
    std::string names;
    for (const auto& mark : marks) {
        drawn.insert(mark.second);
        names += (names.empty() ? "" : ", ") + mark.second;
    }
    // Without a drawn mark there is nothing to compare with, and each such pair of words would be
    // reported.
    if (drawn.empty())
        return;
    for (const auto& text : texts) {
        const std::vector<std::string> words = Words(text.second);
        // Written as k + 1 < size because size() - 1 would wrap around for a text without words.
        for (size_t k = 0; k + 1 < words.size(); ++k)
            if (IsColourWord(words[k]) && kMarks.count(words[k + 1]) && !drawn.count(words[k]))
                findings.push_back({"cfg\\loc.xml", text.first,
                                    "names a " + words[k] + " " + words[k + 1] +
                                        ", and the stages' marks are drawn " + names});
    }
}

namespace {

// office.xml's products with their desks' tints, by word.
std::map<std::string, ProductTint> ListedProducts(const plat::XmlNode& office)
{
    std::map<std::string, ProductTint> tints;
    for (const plat::XmlNode& list : Elements(office, L"products"))
        for (const plat::XmlNode& product : Elements(list, L"product"))
            ReadProductTint(product, tints);
    return tints;
}

// Every element below the node with a "transform_to": a worker and the word
// it makes.
void CollectTransforms(const plat::XmlNode& node, std::vector<std::pair<std::string, std::string>>& workers)
{
    for (const plat::XmlNode& child : Elements(node)) {
        if (HasAttr(child, L"transform_to"))
            workers.emplace_back(Attr(child, L"name"), Attr(child, L"transform_to"));
        CollectTransforms(child, workers);
    }
}

// Full alpha is asked of a tint, where Covered is content with half.
bool Opaque(uint32_t argb) { return (argb >> 24) == 0xFF; }

// Also true for a picture with no pixels at all.
bool Blank(const DecodedPicture& picture)
{
    return std::none_of(picture.argb.begin(), picture.argb.end(), Covered);
}

} // namespace

// Works in both directions: each listed product needs two opaque tints, and each worker found in
// the documents must make a listed product.
void CheckProductTints(ValidationContext& ctx)
{
    if (ctx.office.IsEmpty())
        return;
    const std::string file = "cfg\\office.xml";
    const std::map<std::string, ProductTint> listed = ListedProducts(ctx.office);
    for (const auto& product : listed)
        for (const auto& column : {std::make_pair(kProductColor, product.second.otherSkins),
                                   std::make_pair(kProductSixLetterSkinColor, product.second.sixLetterSkin)})
            if (!Opaque(column.second))
                ctx.Report(file, product.first,
                           "the product's " + Narrow(column.first) +
                               " is no opaque colour: the desks that make it would stand untinted");
    for (const auto& document : ctx.documents) {
        std::vector<std::pair<std::string, std::string>> workers;
        CollectTransforms(document.second.Node(), workers);
        for (const auto& worker : workers)
            if (!listed.count(worker.second))
                ctx.Report(document.first, worker.first,
                           "makes " + worker.second + ", which office.xml's products do not list: its desk would stand "
                           "untinted");
    }
}

// Collects the words first, then fetches and composes their pictures, and only then compares them,
// since the comparisons need the whole set at once.
void CheckProducts(ValidationContext& ctx)
{
    // A whole data set's pictures only: the fixture office's are plain
    // colours, one a frame.
    if (!ctx.full || !ctx.data.Has(kHeldItems))
        return;
    const std::vector<uint8_t>& bytes = ctx.data.files.at(kHeldItems);
    std::string error;
    const std::unique_ptr<AnmFile> anm = AnmFile::Parse(bytes.data(), bytes.size(), &error);
    if (!anm)
        return;  // the animation rules report it
    // Every product office.xml lists and every product some level orders,
    // with the stages it passes through.
    std::set<std::string> words;
    // Only words of the right form enter the set, so the code below may index and cut them without
    // testing their length.
    for (const auto& product : ListedProducts(ctx.office)) {
        if (IsProductWord(product.first))
            words.insert(product.first);
        else
            ctx.Report("cfg\\office.xml", product.first, "is no product word 0SVV (stage S, variant VV)");
    }
    for (const auto& document : ctx.documents)
        if (IsLevelFile(document.first))
            CollectOrders(document.second.Node(), words);
    // The mark of every later product.
    for (const std::string& word : std::set<std::string>(words))
        if (word[1] > '1')
            words.insert(word.substr(0, 2) + "00");
    // Keeps each decoded sheet by its path, so records that share a picture do not decode it
    // again.
    std::map<std::string, DecodedPicture> sheets;
    // The first frame of the first record whose name holds the word, as the
    // game's player finds it.
    auto frame = [&](const std::string& word, DecodedPicture& out) {
        for (int i = 0; i < anm->GetCount(); ++i) {
            const AnmRecord& record = anm->GetRecord(i);
            if (record.name.find(word) == std::string::npos || record.sequence.frameCount < 1)
                continue;
            // The first record that matches decides: if its picture is not found, the search ends
            // without trying later records.
            const std::string path = ctx.PicturePath(record.imageName);
            if (path.empty())
                return false;
            auto sheet = sheets.find(path);
            if (sheet == sheets.end()) {
                sheet = sheets.emplace(path, DecodedPicture()).first;
                DecodePicture(path, ctx.data.files.at(path), sheet->second);
            }
            const DecodedPicture& p = sheet->second;
            const AnmFrame f = anm->GetFrame(record, 0);
            // The animation rules report a frame outside its picture; its
            // sums are taken wide, as a damaged file's values may be anything.
            if (f.w <= 0 || f.h <= 0 || f.x < 0 || f.y < 0 || int64_t(f.x) + f.w > p.width ||
                int64_t(f.y) + f.h > p.height)
                return false;
            out.width = f.w;
            out.height = f.h;
            // Copies the frame row by row into a picture of its own, so it no longer depends on
            // the sheet.
            out.argb.resize(size_t(f.w) * size_t(f.h));
            for (int y = 0; y < f.h; ++y)
                for (int x = 0; x < f.w; ++x)
                    out.argb[size_t(y) * size_t(f.w) + size_t(x)] = p.At(f.x + x, f.y + y);
            return true;
        }
        return false;
    };
    // A product and a mark are drawn on their own: a word the art has no
    // drawing for is an empty frame.
    auto drawn = [&](const std::string& word, DecodedPicture& out) {
        // Tells apart a word without a usable frame and a frame without a covered pixel, with a
        // finding for each. True means the picture can be judged.
        if (!frame(word, out)) {
            ctx.Report(kHeldItems, word, "the product has no picture: no record holds its word");
            return false;
        }
        if (Blank(out)) {
            ctx.Report(kHeldItems, word, "the product has no drawing of its own: its picture shows nothing (draw it "
                                         "with the item icons, DrawItemIcon)");
            return false;
        }
        return true;
    };
    std::vector<ShownProduct> shown;
    std::map<int, std::string> markColours;
    std::map<std::string, DecodedPicture> marks;
    for (const std::string& word : words) {
        // For 0305 these are 0105 and 0300. A word ending in 00 equals its own mark and is handled
        // as one, before the test for a stage-1 product.
        const std::string product = "01" + word.substr(2), mark = word.substr(0, 2) + "00";
        if (word == mark) {
            DecodedPicture picture;
            if (drawn(word, picture)) {
                // Keyed by the stage's digit, so 0300 is entered under 3. The colour has to be
                // named before the next line moves the picture away.
                markColours[word[1] - '0'] = ColourName(picture);
                marks[word] = std::move(picture);
            }
            continue;
        }
        ShownProduct composed;
        composed.word = word;
        // The product member stays empty here, which is how CheckProductsApart knows there is no
        // mark to judge.
        if (word == product) {
            if (drawn(word, composed.picture))
                shown.push_back(std::move(composed));
            continue;
        }
        // A later product: its stage-1 product and its mark, each judged on
        // its own above, composed as the game shows the two parts.
        DecodedPicture over;
        // Adds no finding of its own if a part is lacking or blank. The sizes must agree because
        // the loop below uses one index for both.
        if (!frame(product, composed.product) || !frame(mark, over) || Blank(composed.product) || Blank(over) ||
            over.width != composed.product.width || over.height != composed.product.height)
            continue;
        // The bare product is kept beside the composed picture, as the share the mark hides is
        // measured between the two.
        composed.picture = composed.product;
        for (size_t k = 0; k < over.argb.size(); ++k)
            composed.picture.argb[k] = Over(over.argb[k], composed.product.argb[k]);
        shown.push_back(std::move(composed));
    }
    // Both checks get only what could be drawn, so a word without a picture is not compared with
    // the others.
    CheckProductsApart(kHeldItems, shown, marks, ctx.findings);
    CheckMarkWords(ctx.locTexts, markColours, ctx.findings);
}

} // namespace contentgen
