#include "ClientKindRules.h"

#include "XmlRead.h"

#include <map>

namespace contentgen {

void CheckClientKinds(ValidationContext& ctx)
{
    if (!ctx.full || ctx.office.IsEmpty())
        return;
    const std::string file = "cfg\\office.xml";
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
            const auto first = drawn.emplace(ctx.data.files.at(path), kind);
            if (!first.second)
                ctx.Report(file, kind, "the client kind has no look of its own: its figure " + path +
                                           " is the picture of \"" + first.first->second +
                                           "\" (give the kind its own Look in the client kinds' list)");
        }
}

} // namespace contentgen
