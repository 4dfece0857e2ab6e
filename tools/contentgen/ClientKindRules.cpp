/*
 * Reports office figures that a player could mix up or could not see. The staff's sheets are
 * gathered first, then each client kind's picture in office.xml order; a new figure is held
 * against the list gathered so far and only then joins it, so a finding falls on the later of two
 * figures. Missing, duplicate, undecodable and blank client pictures drop out before that
 * comparison.
 */
#include "ClientKindRules.h"

#include "ProductRules.h"
#include "XmlRead.h"
#include "game/world/AnmFile.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace contentgen {

namespace {

// The parts the office's staff are drawn as.
const char* const kStaffParts[] = {"boss", "secretary", "engineer", "worker_up"};

// Rounds to a whole per cent, so 0.147 reads as 15 % in a finding though it is under the limit of
// 0.15.
std::string Share(double share) { return std::to_string(long(std::lround(share * 100))) + " %"; }

// One pixel with alpha 128 or more is enough to be seen; a picture without pixels counts as blank.
bool Blank(const DecodedPicture& picture)
{
    for (uint32_t argb : picture.argb)
        if ((argb >> 24) >= 128)
            return false;
    return true;
}

// The sheets a part's animation file draws from, in the file's order.
std::vector<std::string> PartSheets(const ValidationContext& ctx, const std::string& part)
{
    std::vector<std::string> sheets;
    const auto file = ctx.data.files.find("anm\\" + part + ".anm");
    if (file == ctx.data.files.end())
        return sheets;
    std::string error;
    const std::unique_ptr<AnmFile> anm = AnmFile::Parse(file->second.data(), file->second.size(), &error);
    // When Parse gives null the loop never runs, and the part simply has no sheets; the error text
    // is not passed on.
    for (int i = 0; anm && i < anm->GetCount(); ++i) {
        const std::string path = ctx.PicturePath(anm->GetRecord(i).imageName);
        // An image name that resolves to no picture is passed over, and a sheet used by several
        // records is listed once.
        if (!path.empty() && std::find(sheets.begin(), sheets.end(), path) == sheets.end())
            sheets.push_back(path);
    }
    return sheets;
}

} // namespace

void CheckClientKinds(ValidationContext& ctx)
{
    if (!ctx.full || ctx.office.IsEmpty())
        return;
    const std::string file = "cfg\\office.xml";
    // The figures a kind's figure is held apart from: the staff's, then the
    // kinds' before it, by the name a finding gives them.
    std::vector<std::pair<std::string, DecodedPicture>> figures;
    // A figure a player cannot tell from one before it, by colour.
    auto apart = [&figures](const DecodedPicture& picture, const std::function<void(const std::string&)>& report) {
        // Goes on after a match, so one figure can bring several findings. A difference of 0.12 is
        // reported, one of exactly 0.15 passes.
        for (const auto& other : figures) {
            const double difference = ColourDifference(picture, other.second);
            if (difference < kLeastFigureDifference)
                report(other.first + " by colour: the colours of only " + Share(difference) +
                       " of their pixels differ (at least " + Share(kLeastFigureDifference) + ")");
        }
    };
    for (const char* part : kStaffParts)
        for (const std::string& sheet : PartSheets(ctx, part)) {
            DecodedPicture picture;
            if (!DecodePicture(sheet, ctx.data.files.at(sheet), picture))
                continue;  // the media rules report it
            apart(picture, [&](const std::string& why) {
                ctx.Report(sheet, "(figure)", "a player cannot tell the staff member from " + why);
            });
            figures.emplace_back(sheet, std::move(picture));
        }
    std::map<std::vector<uint8_t>, std::string> drawn;  // a figure's bytes -> the first kind drawn so
    for (const plat::XmlNode& list : Elements(ctx.office, L"clients"))
        for (const plat::XmlNode& client : Elements(list, L"client")) {
            const std::string kind = Attr(client, L"name");
            const std::string figure = "images\\anm\\client_" + kind;
            const std::string path = ctx.PicturePath(figure);
            if (path.empty()) {
                ctx.Report(file, kind, "the client kind has no figure: " + figure + " is missing");
                continue;
            }
            // emplace leaves an existing entry alone, so first.first names the kind that had these
            // bytes before. The at() call relies on PicturePath giving either an empty string or a
            // name held in the files.
            const auto first = drawn.emplace(ctx.data.files.at(path), kind);
            if (!first.second) {
                ctx.Report(file, kind, "the client kind has no look of its own: its figure " + path +
                                           " is the picture of \"" + first.first->second +
                                           "\" (give the kind its own Look in the client kinds' list)");
                // Leaving here keeps the colour check from reporting the same pair a second time.
                continue;
            }
            DecodedPicture picture;
            if (!DecodePicture(path, ctx.data.files.at(path), picture))
                continue;  // the media rules report it
            // Tested before the picture joins the figures, so later kinds are not compared with an
            // invisible one.
            if (Blank(picture)) {
                ctx.Report(file, kind, "the client kind has no look: its figure " + path +
                                           " shows nothing (give the kind its Look in the client kinds' list)");
                continue;
            }
            apart(picture, [&](const std::string& why) {
                ctx.Report(file, kind, "a player cannot tell the client kind from " + why);
            });
            figures.emplace_back(path, std::move(picture));
        }
}

} // namespace contentgen
