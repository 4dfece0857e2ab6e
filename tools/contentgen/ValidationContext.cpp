/*
 * Collects the findings and answers the lookups the checks share: XML roots from documents already
 * parsed, data paths for picture files, and decoded pixels by texture id. TexturePixels goes from
 * id to file through textures and on to a data path through PicturePath, so the registry must be
 * filled before a texture is first asked for. The free functions judge a value, path or header and
 * keep no state.
 */
#include "ValidationContext.h"

#include "XmlRead.h"

#include <algorithm>
#include <cctype>

namespace contentgen {

namespace {

const char* const kImageExtensions[] = {".png", ".jpg", ".tga", ".gif", ".jp2"};

uint32_t Big16(const std::vector<uint8_t>& b, size_t at) { return (uint32_t(b[at]) << 8) | b[at + 1]; }
uint32_t Little16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8); }

} // namespace

bool IsHexColour(const std::string& text)
{
    if (text.size() != 8)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

bool PictureSize(const std::vector<uint8_t>& b, int& width, int& height)
{
    if (b.size() >= 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
        width = static_cast<int>((Big16(b, 16) << 16) | Big16(b, 18));
        height = static_cast<int>((Big16(b, 20) << 16) | Big16(b, 22));
        return true;
    }
    if (b.size() >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') {
        width = static_cast<int>(Little16(b, 6));
        height = static_cast<int>(Little16(b, 8));
        return true;
    }
    // Walks the segments that follow the two-byte start mark. A segment's length counts its own
    // two bytes but not the marker, hence the step of 2 plus the length: a length of 16 at offset
    // 2 leads to offset 20. The guard on at + 9 keeps the size fields, which end at at + 8, inside
    // the file.
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        for (size_t at = 2; at + 9 < b.size();) {
            if (b[at] != 0xFF)
                return false;
            const uint8_t marker = b[at + 1];
            if (marker >= 0xC0 && marker <= 0xC3) {
                height = static_cast<int>(Big16(b, at + 5));
                width = static_cast<int>(Big16(b, at + 7));
                return true;
            }
            at += 2 + Big16(b, at + 2);
        }
        return false;
    }
    // TGA has no signature at its start, so its picture type byte is tested after the formats that
    // have one.
    if (b.size() >= 18 && (b[2] == 2 || b[2] == 10 || b[2] == 3 || b[2] == 11)) {
        width = static_cast<int>(Little16(b, 12));
        height = static_cast<int>(Little16(b, 14));
        return true;
    }
    return false;
}

bool IsLevelFile(const std::string& path)
{
    return (path.rfind("cfg\\l", 0) == 0 || path.rfind("cfg\\endless", 0) == 0) && path.size() > 8 &&
           path.compare(path.size() - 4, 4, ".xml") == 0 && path != "cfg\\loc.xml";
}

void ValidationContext::Report(const std::string& file, const std::string& id, const std::string& message)
{
    findings.push_back({file, id, message});
}

void ValidationContext::Load(const std::string& path, plat::XmlNode& root)
{
    auto found = documents.find(path);
    if (found == documents.end()) {
        // A file that is in the set but not in documents leaves root untouched and adds no finding
        // here.
        if (!data.Has(path))
            Report(path, "(file)", "is missing");
        return;
    }
    const std::vector<plat::XmlNode> top = Elements(found->second.Node());
    if (!top.empty())
        root = top.front();
}

std::string ValidationContext::PicturePath(const std::string& file) const
{
    const std::string path = Lower(file);
    if (data.Has(path))
        return path;
    // Without an extension: any reader's extension, or the alpha mask
    // alone ("_" before the file name).
    const size_t slash = path.rfind('\\');
    const std::string mask = slash == std::string::npos ? "_" + path : path.substr(0, slash + 1) + "_" + path.substr(slash + 1);
    // The plain name and its mask are tried together for each extension, so for images\bar the
    // mask images\_bar.png wins over images\bar.jpg.
    for (const char* extension : kImageExtensions) {
        if (data.Has(path + extension))
            return path + extension;
        if (data.Has(mask + extension))
            return mask + extension;
    }
    return std::string();
}

const DecodedPicture* ValidationContext::TexturePixels(const std::string& id)
{
    auto cached = pixels.find(id);
    if (cached != pixels.end())
        return cached->second.width > 0 ? &cached->second : nullptr;
    // The entry is made before decoding, so a failure stays cached with width 0 and later calls
    // return null without a second try. The map keeps its entries in place, so a returned pointer
    // survives later insertions.
    DecodedPicture& picture = pixels[id];
    auto texture = textures.find(id);
    const std::string path = texture == textures.end() ? std::string() : PicturePath(texture->second);
    if (path.empty() || !DecodePicture(path, data.files.at(path), picture))
        picture = DecodedPicture();
    return picture.width > 0 ? &picture : nullptr;
}

void ValidationContext::NeedLoc(const std::string& file, const std::string& owner, const std::string& id)
{
    // Silent without a loaded table, since otherwise each named text would be reported as lacking.
    if (!loc.IsEmpty() && !locIds.count(id))
        Report(file, owner, "names the text " + id + ", which cfg\\loc.xml lacks");
}

} // namespace contentgen
