/*
 * Gathers the texts of an XML file's entries into a map by id and answers look-ups from it.
 * Loading passes the map to a per-node callback as an untyped pointer and judges success by
 * whether the map grew.
 */
#include "game/core/LocTable.h"

#include "game/core/XmlFunctions.h"

namespace {

bool AddEntry(const XmlNode& node, void* context, void*)
{
    auto& texts = *static_cast<std::map<std::string, std::wstring>*>(context);
    std::string id;
    std::wstring text;
    if (XmlGetAttrString(node, L"id", id) && XmlGetAttrWString(node, L"text", text) && !text.empty())
        texts.emplace(id, text); // keeps an earlier entry of the id
    return true;
}

} // namespace

bool LocTable::Load(const std::string& path, std::string* why)
{
    XmlDocument document;
    XmlCreateDocument(document);
    if (!XmlLoadFile(path, document, why))
        return false;
    XmlNode root = XmlNode(document).SelectSingle(L"root");
    if (!root) {
        if (why)
            *why = "no \"root\" element";
        return false;
    }
    // The map is not cleared, so a further load succeeds only if it adds a new id.
    const size_t before = mTexts.size();
    XmlForEachNode(root, L"loc", AddEntry, &mTexts, nullptr);
    if (mTexts.size() == before) {
        if (why)
            *why = "no text";
        return false;
    }
    return true;
}

const std::wstring& LocTable::Get(const std::string& id) const
{
    // Static, so the returned reference outlives the call.
    static const std::wstring empty;
    auto it = mTexts.find(id);
    return it == mTexts.end() ? empty : it->second;
}
