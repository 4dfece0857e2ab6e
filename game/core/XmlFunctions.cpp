/*
 * Loads XML documents from the archive layer and reads nodes and attributes into plain C++ values.
 * The typed attribute readers go through XmlGetAttrWString for the text and then convert it, so a
 * missing attribute ends the read before the output is written. Numbers rest on ParseDecimal,
 * which wraps on overflow; XmlNumberFits tells beforehand whether that would happen. Flag lists
 * are split by FlagNames and looked up in the caller's table, and the walks over nodes share one
 * loop.
 */
#include "game/core/XmlFunctions.h"

#include "framework/base/PakFileAccess.h"
#include "framework/base/StringUtil.h"
#include "game/core/WideText.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <vector>

bool XmlCreateDocument(XmlDocument& document)
{
    document = XmlDocument();
    return true;
}

bool XmlLoadFile(const std::string& path, XmlDocument& document, std::string* why, bool* missing)
{
    if (missing)
        *missing = false;
    PakFile* file = PakFOpen(path, "rb");
    if (!file) {
        if (why)
            *why = "not found";
        if (missing)
            *missing = true;
        return false;
    }
    // The size is found by seeking to the end and asking for the position; the seek back to the
    // start must come before the read.
    PakFSeek(file, 0, SEEK_END);
    long size = PakFTell(file);
    PakFSeek(file, 0, SEEK_SET);
    // A size of 0 or a failed, negative one gives an empty buffer, which ends in the "file is
    // empty" case below.
    std::vector<uint8_t> bytes(size > 0 ? size_t(size) : 0);
    size_t got = bytes.empty() ? 0 : PakFRead(bytes.data(), 1, bytes.size(), file);
    PakFClose(file);
    // The first two bytes are the byte-order mark; a file without more holds
    // no text.
    if (got <= 2) {
        document.Clear();
        if (why)
            *why = "the file is empty";
        return false;
    }
    // The mark is skipped without being looked at: of a 10-byte file the parser gets 8 bytes,
    // which is four UTF-16 units.
    if (document.LoadUtf16LE(bytes.data() + 2, got - 2))
        return true;
    if (why)
        *why = Zelk::StrFormat("not well-formed XML (line %d, column %d: %s)", document.ErrorLine(),
                               document.ErrorColumn(), document.ErrorReason().c_str());
    return false;
}

namespace {

// A negative nodeType lets every type through. A callback that returns false ends the loop, but
// the result is still true, so callers of the walks cannot tell a stopped walk from a full one.
bool Walk(const std::vector<XmlNode>& nodes, int nodeType, XmlNodeCallback callback, void* context1,
          void* context2)
{
    for (const XmlNode& n : nodes)
        if ((nodeType < 0 || n.Type() == nodeType) && !callback(n, context1, context2))
            break;
    return true;
}

} // namespace

bool XmlForEachNode(const XmlNode& node, const std::wstring& xpath, XmlNodeCallback callback, void* context1,
                    void* context2)
{
    std::vector<XmlNode> nodes;
    if (!node.Select(xpath, nodes))
        return false;
    return Walk(nodes, -1, callback, context1, context2);
}

bool XmlForEachChild(const XmlNode& node, int nodeType, XmlNodeCallback callback, void* context1, void* context2)
{
    if (node.IsEmpty())
        return false;
    return Walk(node.Children(), nodeType, callback, context1, context2);
}

bool XmlForEachAttribute(const XmlNode& node, XmlNodeCallback callback, void* context1, void* context2)
{
    if (node.Type() != plat::XML_NODE_ELEMENT)
        return false;
    return Walk(node.Attributes(), -1, callback, context1, context2);
}

int XmlCountNodes(const XmlNode& node, const std::wstring& xpath)
{
    std::vector<XmlNode> nodes;
    node.Select(xpath, nodes);
    return int(nodes.size());
}

int XmlCountChildren(const XmlNode& node, int nodeType)
{
    int count = 0;
    // The type is compared as given: a negative nodeType is no wildcard here, unlike in Walk.
    for (const XmlNode& n : node.Children())
        count += n.Type() == nodeType;
    return count;
}

bool XmlGetNodeTextW(const XmlNode& node, int mode, std::wstring& text)
{
    if (node.IsEmpty())
        return false;
    switch (mode) {
    case XML_TEXT_NAME: text = node.Name(); return true;
    case XML_TEXT_TEXT: text = node.Text(); return true;
    // The one mode that can fail on a node that is not empty, because the node itself decides
    // whether it has a value.
    case XML_TEXT_VALUE: return node.Value(text);
    default: return false;
    }
}

bool XmlGetNodeText(const XmlNode& node, int mode, std::string& text)
{
    std::wstring wide;
    if (!XmlGetNodeTextW(node, mode, wide))
        return false;
    // The narrow text is made only after the wide read succeeded, so text keeps its old content on
    // failure.
    text = Zelk::WStringToString(wide);
    return true;
}

XmlNode XmlGetAttributeNode(const XmlNode& node, const std::wstring& name) { return node.Attribute(name); }

bool XmlGetAttrWString(const XmlNode& node, const std::wstring& name, std::wstring& value)
{
    XmlNode attr = node.Attribute(name);
    return attr && attr.Value(value);
}

bool XmlGetAttrString(const XmlNode& node, const std::wstring& name, std::string& value)
{
    std::wstring wide;
    if (!XmlGetAttrWString(node, name, wide))
        return false;
    value = Zelk::WStringToString(wide);
    return true;
}

// Reads "-12px" as follows: the "-" at index 0 sets negative, "1" and "2" make value 12 and factor
// 100, "p" ends the loop, and the result is -12 with scale 100. A "-" further on ends the number
// like any other character.
int ParseDecimal(const std::wstring& text, int* scale)
{
    // Unsigned arithmetic: a long run of digits wraps instead of overflowing,
    // and a scale that wrapped to 0 or below is what the float reader checks.
    uint32_t value = 0, factor = 1;
    bool negative = false;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c >= L'0' && c <= L'9') {
            value = value * 10u + uint32_t(c - L'0');
            // The factor wraps as well: after 32 digits it is 0, since 10 to the 32nd is a
            // multiple of 2 to the 32nd.
            factor *= 10u;
        } else if (c == L'-' && i == 0) {
            negative = true;
        } else {
            break;
        }
    }
    if (scale)
        *scale = int32_t(factor);
    // Negating as unsigned keeps the lowest int reachable: "-2147483648" builds 2147483648, which
    // has no positive int.
    return int32_t(negative ? 0u - value : value);
}

namespace {

// The digits ParseDecimal takes from the start of the text, counted, and
// whether their value (negative after a first "-") lies in 32 bits.
bool DecimalFits(const std::wstring& text, size_t* digits = nullptr)
{
    constexpr uint64_t kBeyond = uint64_t(1) << 32; // more than any limit below
    uint64_t value = 0;
    size_t count = 0;
    bool negative = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= L'0' && c <= L'9') {
            // Capped at every step, so that the 64-bit product cannot overflow however long the
            // text is. Once value reaches kBeyond it stays there, because ten times as much is cut
            // back to the same cap.
            value = std::min(kBeyond, value * 10u + uint64_t(c - L'0'));
            ++count;
        } else if (c == L'-' && i == 0) {
            negative = true;
        } else {
            break;
        }
    }
    if (digits)
        *digits = count;
    // The negative side reaches one further: "-2147483648" fits and "2147483648" does not. A text
    // without digits has value 0 and fits.
    return value <= (negative ? uint64_t(INT32_MAX) + 1 : uint64_t(INT32_MAX));
}

// 10 to the ninth is the largest scale of 32 bits.
constexpr size_t kMaxFractionDigits = 9;

} // namespace

bool XmlNumberFits(const std::wstring& text, XmlNumber kind)
{
    switch (kind) {
    case XmlNumber::Integer: return DecimalFits(text);
    // Other words fit too: "no" has no digits and reads as 0, which is false.
    case XmlNumber::Boolean: return WideCompare(text, L"true") == 0 || DecimalFits(text);
    case XmlNumber::Float: {
        const size_t dot = text.find(L'.');
        // Without a dot, npos makes substr return the whole text.
        if (!DecimalFits(text.substr(0, dot)))
            return false;
        size_t digits = 0;
        // The digits are counted besides the value because the scale can overflow first: in
        // "1.1234567890" the fraction fits an int, but its ten digits need a scale of 10 to the
        // tenth. Leading zeros count for the same reason.
        return dot == std::wstring::npos || (DecimalFits(text.substr(dot + 1), &digits) && digits <= kMaxFractionDigits);
    }
    }
    // Reached only by a value that is none of the enumerators.
    return false;
}

bool XmlGetAttrInt(const XmlNode& node, const std::wstring& name, int& value)
{
    std::wstring text;
    if (!XmlGetAttrWString(node, name, text))
        return false;
    value = ParseDecimal(text);
    return true;
}

bool XmlTryGetAttrInt(const XmlNode& node, const std::wstring& name, int& value)
{
    int read = 0;
    if (!XmlGetAttrInt(node, name, read))
        return false;
    value = read;
    return true;
}

bool XmlGetAttrFixed(const XmlNode& node, const std::wstring& name, int& integerPart, int& fraction, int& scale)
{
    std::wstring text;
    if (!XmlGetAttrWString(node, name, text))
        return false;
    size_t dot = text.find(L'.');
    integerPart = ParseDecimal(text.substr(0, dot));
    // These stay 0 when there is no dot. With a dot and nothing after it, as in "3.", the scale
    // becomes 1.
    fraction = 0;
    scale = 0;
    if (dot != std::wstring::npos)
        fraction = ParseDecimal(text.substr(dot + 1), &scale);
    // The sign is taken from the text because the integer part can lose it: "-0.5" has integer
    // part 0, and only the fraction -5 over 10 keeps it negative. "-2.05" gives -2, -5 and 100,
    // which add up with equal signs.
    if (!text.empty() && text[0] == L'-')
        fraction = int32_t(0u - uint32_t(fraction));
    return true;
}

bool XmlGetAttrFloat(const XmlNode& node, const std::wstring& name, float& value)
{
    int integerPart = 0, fraction = 0, scale = 0;
    if (!XmlGetAttrFixed(node, name, integerPart, fraction, scale))
        return false;
    // A scale of 0 means no fraction; one that wrapped to 0 or below is treated alike, which also
    // keeps the division from a zero divisor. The sum is made in double and rounded to float once
    // at the end.
    value = scale <= 0 ? float(integerPart) : float(integerPart + double(fraction) / double(scale));
    return true;
}

bool XmlGetAttrBool(const XmlNode& node, const std::wstring& name, bool& value)
{
    std::wstring text;
    if (!XmlGetAttrWString(node, name, text))
        return false;
    // The word must match exactly, so "True" falls to the number reader and gives false, while "2"
    // gives true.
    value = WideCompare(text, L"true") == 0 || ParseDecimal(text) != 0;
    return true;
}

namespace {

// Splits at every ","; the names up to the first empty one, in order.
template <class Text>
std::vector<Text> FlagNames(const Text& text)
{
    std::vector<Text> names;
    size_t start = 0;
    for (;;) {
        // For "a,b" the first round takes "a" and moves start past the comma; the second finds no
        // comma, takes "b" and ends.
        size_t comma = text.find(typename Text::value_type(','), start);
        Text name = text.substr(start, comma == Text::npos ? Text::npos : comma - start);
        // An empty name ends the whole list: "a,,b" gives only "a", and an empty text gives no
        // names.
        if (name.empty())
            break;
        names.push_back(name);
        if (comma == Text::npos)
            break;
        start = comma + 1;
    }
    return names;
}

bool SameIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    // Stops at the end of the shorter text. The casts keep bytes above 0x7F from becoming negative
    // numbers.
    for (; i < a.size() && b[i]; ++i)
        if (Zelk::CharToUpper(static_cast<unsigned char>(a[i])) != Zelk::CharToUpper(static_cast<unsigned char>(b[i])))
            return false;
    // Both must have ended, or "ab" would match "abc".
    return i == a.size() && !b[i];
}

} // namespace

bool XmlParseFlags(const std::string& text, const XmlFlag* table, int count, uint32_t& mask)
{
    for (const std::string& name : FlagNames(text)) {
        for (int i = 0; i < count; ++i) {
            // The first entry that matches wins, entries without a name are passed over, and a
            // name not in the table adds nothing and is not reported.
            if (table[i].name && SameIgnoringCase(name, table[i].name)) {
                // Bits are added to what the caller's mask holds: names with masks 1 and 4 turn 0
                // into 5. Callers that want only the listed bits clear the mask first, as
                // XmlGetAttrFlags does.
                mask |= table[i].mask;
                break;
            }
        }
    }
    return true;
}

bool XmlParseFlagsW(const std::wstring& text, const XmlFlagW* table, int count, uint32_t& mask)
{
    for (const std::wstring& name : FlagNames(text)) {
        for (int i = 0; i < count; ++i) {
            // Whole names are compared, letter case included, so the table must spell them as the
            // XML does.
            if (table[i].name && WideCompare(name, table[i].name) == 0) {
                mask |= table[i].mask;
                break;
            }
        }
    }
    return true;
}

bool XmlGetAttrFlags(const XmlNode& node, const std::wstring& name, const XmlFlag* table, int count, uint32_t& mask)
{
    std::wstring text;
    if (!table || count <= 0 || !XmlGetAttrWString(node, name, text))
        return false;
    // Cleared only once the attribute is known to be there, so a default set by the caller
    // outlives a missing attribute but is not mixed with the listed flags.
    mask = 0;
    return XmlParseFlags(Zelk::WStringToString(text), table, count, mask);
}

bool XmlGetAttrFlagsW(const XmlNode& node, const std::wstring& name, const XmlFlagW* table, int count,
                      uint32_t& mask)
{
    std::wstring text;
    if (!table || count <= 0 || !XmlGetAttrWString(node, name, text))
        return false;
    // Same order as in the narrow reader; here the text is passed on wide, so no character is lost
    // before the comparison.
    mask = 0;
    return XmlParseFlagsW(text, table, count, mask);
}

void XmlSetAttribute(XmlNode& element, const std::wstring& name, const char* format, ...)
{
    if (element.IsEmpty() || name.empty() || !format)
        return;
    va_list args;
    // Must name the last parameter before the "...", and needs its va_end before the function
    // returns.
    va_start(args, format);
    std::string text = Zelk::StrVFormat(format, args);
    va_end(args);
    // The formatted text is widened as a whole, so the format and its string arguments are narrow
    // ones.
    element.SetAttribute(name, Zelk::StringToWString(text));
}

XmlNode XmlCreateChildElement(XmlNode& parent, const std::wstring& tag, const XmlNode& before)
{
    return parent.CreateChildElement(tag, before);
}
