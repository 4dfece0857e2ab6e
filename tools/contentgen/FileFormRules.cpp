/*
 * Tests the raw form of a data set's files and keeps the parsed results for later checks.
 * CheckFileForm picks the rules by path: XML is decoded, parsed and passed to CheckAttributes,
 * which walks the element tree and hands click regions to CheckRegion, while font texts get a test
 * of their bytes alone. Other paths bring no finding. CheckTextTable works on ctx.loc, so that has
 * to be set before it runs.
 */
#include "FileFormRules.h"

#include "XmlRead.h"
#include "framework/base/Utf16.h"
#include "game/world/ProductTints.h"

namespace contentgen {

namespace {

bool IsXml(const std::string& path)
{
    // rfind with position 0 is a prefix test. The manifest is the one XML path outside cfg that is
    // checked.
    return (path.rfind("cfg\\", 0) == 0 && path.size() > 4 && path.compare(path.size() - 4, 4, ".xml") == 0) ||
           path == "properties\\resources.xml";
}

void CheckRegion(ValidationContext& ctx, const std::string& path, const std::string& id, const std::string& value)
{
    if (value.size() > 128)
        ctx.Report(path, id, "rgn is over 128 characters");
    if (!value.empty() && value.back() == ' ')
        ctx.Report(path, id, "rgn ends with a blank");
    size_t count = 0;
    bool inNumber = false;
    for (char c : value) {
        // A minus counts as part of a number, so "-5,10" holds two numbers and passes, while
        // "0,0,800" holds three and is reported. An empty region holds none and passes.
        const bool digit = (c >= '0' && c <= '9') || c == '-';
        if (digit && !inNumber)
            ++count;
        inNumber = digit;
    }
    if (count % 2 != 0)
        ctx.Report(path, id, "rgn has an odd count of numbers");
}

// Attribute forms every file obeys.
// A finding names the element's "name", a top-level entry's "id", or
// else the named element it lies in.
void CheckAttributes(ValidationContext& ctx, const std::string& path, const plat::XmlNode& node,
                     const std::string& owner = std::string(), int depth = 0)
{
    for (const plat::XmlNode& element : Elements(node)) {
        std::string id = Attr(element, L"name");
        // Only the root and its direct children may lend their "id" to a finding; a deeper element
        // without a name goes by the element around it.
        if (id.empty() && depth <= 1)
            id = Attr(element, L"id");
        if (id.empty())
            id = owner.empty() ? Narrow(element.Name()) : owner;
        for (const plat::XmlNode& attribute : element.Attributes()) {
            const std::string name = Narrow(attribute.Name());
            std::wstring wide;
            attribute.Value(wide);
            if (wide.find(L'"') != std::wstring::npos)
                ctx.Report(path, id, "attribute " + name + " holds a double quote");
            const bool locText = path == "cfg\\loc.xml" && name == "text";
            // The text table has its own limit: 2047 characters pass there and 2048 do not.
            // Elsewhere 259 pass and 260 do not.
            if (locText) {
                if (wide.size() >= 2048)
                    ctx.Report(path, id, "text of 2048 characters or more");
            } else if (wide.size() > 259) {
                ctx.Report(path, id, "attribute " + name + " is over 259 characters");
            }
            const std::string value = Narrow(wide);
            if (name == "color" || name == "hcolor" || name == "dcolor" || name == "sel_color" ||
                name == "hilite_color" || name == Narrow(kProductSixLetterSkinColor)) {
                if (!IsHexColour(value))
                    ctx.Report(path, id, "colour " + name + "=" + value + " is not 8 hexadecimal digits AARRGGBB");
            }
            if (name == "rgn")
                CheckRegion(ctx, path, id, value);
            // A leading "+" is allowed in "texture" and "id", which are not treated as numbers.
            if (!value.empty() && value[0] == '+' && name != "texture" && name != "id")
                ctx.Report(path, id, "number " + name + "=" + value + " starts with \"+\"");
        }
        // The id just found becomes the owner for the children, so a nameless control inside a
        // named element is reported under that name.
        CheckAttributes(ctx, path, element, id, depth + 1);
    }
}

} // namespace

void CheckFileForm(ValidationContext& ctx, const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (IsXml(path)) {
        // The size test comes first, so a file of under two bytes is reported without reading past
        // its end.
        if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE) {
            ctx.Report(path, "(file)", "must start with the UTF-16LE mark FF FE");
            return;
        }
        plat::XmlDocument document;
        const std::wstring text = Zelk::Utf16LEToWide(bytes.data() + 2, bytes.size() - 2);
        if (!document.LoadText(text)) {
            ctx.Report(path, "(file)", "is not well-formed XML: line " + std::to_string(document.ErrorLine()) + ", column " +
                                       std::to_string(document.ErrorColumn()) + ": " + document.ErrorReason());
            return;
        }
        CheckAttributes(ctx, path, document.Node());
        // Kept even when its attributes had findings; a file without the mark or with broken XML
        // returned above and is not stored.
        ctx.documents[path] = document;
    } else if (path.rfind("fonts\\", 0) == 0 && path.size() > 4 && path.compare(path.size() - 4, 4, ".txt") == 0) {
        // One finding at most: the odd count is looked at only when there is no mark.
        if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
            ctx.Report(path, "(file)", "a font description is UTF-16LE without a mark");
        else if (bytes.size() % 2 != 0)
            ctx.Report(path, "(file)", "a font description is UTF-16LE: odd byte count");
    }
}

void CheckTextTable(ValidationContext& ctx)
{
    if (ctx.loc.IsEmpty())
        return;
    for (const plat::XmlNode& loc : Elements(ctx.loc, L"loc")) {
        const std::string id = Attr(loc, L"id");
        if (id.empty() || id.size() >= 260) {
            ctx.Report("cfg\\loc.xml", id, "loc id empty or of 260 characters or more");
            continue;
        }
        std::wstring text;
        const plat::XmlNode attribute = loc.Attribute(L"text");
        // The order matters: the attribute must exist before its value is read, and the value must
        // be read before it is tested for emptiness.
        if (attribute.IsEmpty() || !attribute.Value(text) || text.empty())
            ctx.Report("cfg\\loc.xml", id, "has no text");
        else {
            // Only an id with a text gets in, so locIds and locTexts gain the same ids here; for a
            // repeated id the last text stays.
            ctx.locIds.insert(id);
            ctx.locTexts[id] = text;
        }
    }
}

} // namespace contentgen
