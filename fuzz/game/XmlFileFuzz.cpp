// Any bytes as a configuration file: loaded with XmlLoadFile, then walked
// with the queries the game uses and every attribute reader, and each
// attribute's text judged by the check of whether its number fits.
#include "fuzz/resources/FuzzSupport.h"
#include "game/core/LocTable.h"
#include "game/core/XmlFunctions.h"

#include <algorithm>
#include <cstdint>

namespace {

const XmlFlag kFlags[] = {{"a", 1}, {"B", 2}, {"loop", 4}};
const XmlFlagW kFlagsW[] = {{L"a", 1}, {L"B", 2}, {L"loop", 4}};

// The number the digits at the start of the text write ("-" allowed
// first), held at a bound far beyond 32 bits.
int64_t WrittenNumber(const std::wstring& text)
{
    int64_t value = 0;
    const bool negative = !text.empty() && text[0] == L'-';
    for (size_t i = negative ? 1 : 0; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - L'0'), int64_t(1) << 40);
    return negative ? -value : value;
}

bool ReadEverything(const XmlNode& node, void*, void*)
{
    std::string narrow;
    std::wstring wide;
    for (int mode = 0; mode < 3; ++mode) {
        XmlGetNodeText(node, mode, narrow);
        XmlGetNodeTextW(node, mode, wide);
    }
    for (const XmlNode& attr : node.Attributes()) {
        std::wstring name = attr.Name();
        int i = 0, f = 0, s = 0;
        float x = 0;
        bool b = false;
        uint32_t mask = 0;
        XmlGetAttrString(node, name, narrow);
        XmlGetAttrWString(node, name, wide);
        XmlGetAttrInt(node, name, i);
        XmlTryGetAttrInt(node, name, i);
        XmlGetAttrFixed(node, name, i, f, s);
        XmlGetAttrFloat(node, name, x);
        XmlGetAttrBool(node, name, b);
        XmlGetAttrFlags(node, name, kFlags, 3, mask);
        XmlGetAttrFlagsW(node, name, kFlagsW, 3, mask);
        XmlNumberFits(wide, XmlNumber::Float);
        XmlNumberFits(wide, XmlNumber::Boolean);
        // A text that fits is read as the number its digits write.
        if (XmlNumberFits(wide, XmlNumber::Integer) && ParseDecimal(wide) != WrittenNumber(wide))
            __builtin_trap();
    }
    XmlCountChildren(node, plat::XML_NODE_ELEMENT);
    XmlForEachAttribute(node, [](const XmlNode&, void*, void*) { return true; }, nullptr, nullptr);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Serve("cfg\\fuzz.xml", data, size);
    XmlDocument doc;
    XmlCreateDocument(doc);
    std::string why;
    bool missing = false;
    if (!XmlLoadFile("cfg\\fuzz.xml", doc, &why, &missing) && (why.empty() || missing))
        __builtin_trap(); // a file that is there and not used always says why
    for (const wchar_t* query : {L"root", L"root/loc", L"//params", L"office", L"sounds/sound", L"//element",
                                 L"//*", L"//@*", L"//text()", L"//comment()", L"//["}) {
        XmlForEachNode(doc, query, ReadEverything, nullptr, nullptr);
        XmlCountNodes(doc, query);
    }
    XmlForEachChild(doc, plat::XML_NODE_ELEMENT, ReadEverything, nullptr, nullptr);
    LocTable table;
    table.Load("cfg\\fuzz.xml");
    table.Get("app_title");
    return 0;
}
