/*
 * Builds an element tree in memory and turns it into the bytes of an XML file. The Set family
 * reduces each value to a string in attributes, Add grows the tree, and Write walks it depth first
 * into one string. WriteUtf16Xml converts the finished UTF-8 text, so both forms have the same
 * content and layout.
 */
#include "XmlWriter.h"

#include <cmath>
#include <cstdio>

namespace contentgen {

// Replacing a value keeps the attribute's place, so the written order is the order in which keys
// were first set.
XmlElement& XmlElement::Set(const std::string& key, const std::string& value)
{
    for (auto& attribute : attributes) {
        if (attribute.first == key) {
            attribute.second = value;
            return *this;
        }
    }
    attributes.emplace_back(key, value);
    return *this;
}

XmlElement& XmlElement::Set(const std::string& key, int value) { return Set(key, std::to_string(value)); }

XmlElement& XmlElement::SetFloat(const std::string& key, double value) { return Set(key, FormatFloat(value)); }

XmlElement& XmlElement::SetBool(const std::string& key, bool value) { return Set(key, value ? "true" : "false"); }

XmlElement& XmlElement::SetColour(const std::string& key, uint32_t argb)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(argb));
    return Set(key, text);
}

std::string XmlElement::Get(const std::string& key) const
{
    for (const auto& attribute : attributes)
        if (attribute.first == key)
            return attribute.second;
    return std::string();
}

bool XmlElement::Has(const std::string& key) const
{
    for (const auto& attribute : attributes)
        if (attribute.first == key)
            return true;
    return false;
}

// Returns the new child, not this element, so a chained Set fills the child.
XmlElement& XmlElement::Add(const std::string& childName)
{
    children.emplace_back(childName);
    return children.back();
}

XmlElement& XmlElement::Add(XmlElement child)
{
    children.push_back(std::move(child));
    return children.back();
}

std::string FormatFloat(double value)
{
    // Turns tiny values into plain zero, as -0.0000001 would otherwise come out as -0.
    if (std::fabs(value) < 0.0000005)
        value = 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    std::string text = buffer;
    // Stripping stops at the decimal point: 1.500000 becomes 1.5, while 100.000000 loses its
    // fraction and then the point, leaving 100 with its own zeros intact.
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

namespace {

void Escape(const std::string& text, std::string& out)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // An XML reader turns a raw line break in an attribute into a space, so it goes out as a
        // character reference.
        case '\n': out += "&#10;"; break;
        default: out += c;
        }
    }
}

void Write(const XmlElement& element, int depth, std::string& out)
{
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += '<';
    out += element.name;
    for (const auto& attribute : element.attributes) {
        out += ' ';
        out += attribute.first;
        out += "=\"";
        Escape(attribute.second, out);
        out += '"';
    }
    if (element.children.empty()) {
        out += "/>\r\n";
        return;
    }
    out += ">\r\n";
    for (const XmlElement& child : element.children)
        Write(child, depth + 1, out);
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += "</" + element.name + ">\r\n";
}

} // namespace

std::string WriteUtf8Xml(const XmlElement& root)
{
    std::string text = "<?xml version=\"1.0\"?>\r\n";
    Write(root, 0, text);
    return text;
}

std::vector<uint8_t> Utf8ToUtf16LE(const std::string& text)
{
    std::vector<uint8_t> out;
    out.reserve(text.size() * 2);
    auto put = [&out](uint32_t unit) {
        out.push_back(static_cast<uint8_t>(unit & 0xFF));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    };
    for (size_t i = 0; i < text.size();) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        uint32_t code = lead;
        size_t extra = 0;
        if (lead >= 0xF0) {
            code = lead & 0x07;
            extra = 3;
        } else if (lead >= 0xE0) {
            code = lead & 0x0F;
            extra = 2;
        } else if (lead >= 0xC0) {
            code = lead & 0x1F;
            extra = 1;
        }
        // Each following byte adds six bits: C3 A9 starts as 3 and becomes E9. The bound on i + k
        // stops at the end of the text when a sequence is cut short.
        for (size_t k = 1; k <= extra && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        i += extra + 1;
        if (code >= 0x10000) {
            // A code above FFFF needs a pair of units: 1F600 less 10000 leaves F600, whose upper
            // bits give D83D and whose lower ten give DE00.
            code -= 0x10000;
            put(0xD800 | (code >> 10));
            put(0xDC00 | (code & 0x3FF));
        } else {
            put(code);
        }
    }
    return out;
}

std::vector<uint8_t> WriteUtf16Xml(const XmlElement& root)
{
    // The byte order mark FF FE tells a reader that the body is little-endian UTF-16, as the XML
    // declaration names no encoding.
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    const std::vector<uint8_t> body = Utf8ToUtf16LE(WriteUtf8Xml(root));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

} // namespace contentgen
