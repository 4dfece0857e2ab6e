#include "platform/xml/XmlDocument.h"

#include "platform/xml/XmlTree.h"

#include <algorithm>
#include <cstddef>

namespace plat {

namespace {

// Comments and processing instructions stay nodes, as in the DOM; text that
// is only white space does not become a node.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

// Parses into a fresh tree, so nodes of the old one keep theirs; a tree that
// did not parse whole is emptied.
std::shared_ptr<XmlTree> Parse(const void* data, size_t size, pugi::xml_encoding encoding,
                               pugi::xml_parse_result* result = nullptr)
{
    auto tree = std::make_shared<XmlTree>();
    pugi::xml_parse_result parsed;
    if (size != 0)
        parsed = tree->doc.load_buffer(data, size, kParseFlags, encoding);
    if (size == 0 || !parsed)
        tree->doc.reset();
    if (result)
        *result = parsed;
    return tree;
}

// The UTF-8 bytes of one character: the parser counts its offsets in them.
size_t Utf8Length(wchar_t c)
{
    const auto u = static_cast<uint32_t>(c);
    return u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
}

// The reason and the place of a failed parse; next gives the text's
// characters one by one (false at its end).
template <class NextChar>
void NoteFailure(const pugi::xml_parse_result& result, bool empty, NextChar next, std::string& reason, int& line,
                 int& column)
{
    reason = empty || result ? "no element" : result.description();
    line = column = 1;
    // The parser counts its offset in the UTF-8 bytes of the characters.
    const size_t offset = size_t(std::max<ptrdiff_t>(result.offset, 0));
    wchar_t c = 0;
    for (size_t bytes = 0; bytes < offset && next(c);) {
        bytes += Utf8Length(c);
        if (c == L'\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

} // namespace

XmlDocument::XmlDocument() : mTree(std::make_shared<XmlTree>()) {}

bool XmlDocument::LoadText(const std::wstring& text)
{
    pugi::xml_parse_result result;
    mTree = Parse(text.data(), text.size() * sizeof(wchar_t), pugi::encoding_wchar, &result);
    const bool loaded = mTree->doc.first_child() != nullptr;
    mErrorLine = mErrorColumn = 0;
    mErrorReason.clear();
    if (!loaded) {
        size_t i = 0;
        NoteFailure(result, text.empty(), [&](wchar_t& c) {
            if (i >= text.size())
                return false;
            c = text[i++];
            return true;
        }, mErrorReason, mErrorLine, mErrorColumn);
    }
    return loaded;
}

bool XmlDocument::LoadUtf16LE(const uint8_t* data, size_t size)
{
    size &= ~size_t(1);
    pugi::xml_parse_result result;
    mTree = Parse(data, size, pugi::encoding_utf16_le, &result);
    const bool loaded = mTree->doc.first_child() != nullptr;
    mErrorLine = mErrorColumn = 0;
    mErrorReason.clear();
    if (!loaded) {
        size_t i = 0;
        NoteFailure(result, size == 0, [&](wchar_t& c) {
            if (i + 1 >= size)
                return false;
            uint32_t unit = uint32_t(data[i]) | uint32_t(data[i + 1]) << 8;
            i += 2;
            // A pair of surrogates is one character.
            if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < size) {
                const uint32_t low = uint32_t(data[i]) | uint32_t(data[i + 1]) << 8;
                if (low >= 0xDC00 && low < 0xE000) {
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            c = wchar_t(unit);
            return true;
        }, mErrorReason, mErrorLine, mErrorColumn);
    }
    return loaded;
}

void XmlDocument::Clear() { mTree = std::make_shared<XmlTree>(); }

XmlNode XmlDocument::Node() const { return XmlNode(mTree, mTree->doc.internal_object(), nullptr); }

} // namespace plat
