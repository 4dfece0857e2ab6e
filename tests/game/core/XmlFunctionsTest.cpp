/*
 * Exercises the XML helper functions over small documents built in memory or written to a
 * temporary folder. The attribute readers come first: they return whether the attribute was there,
 * while odd text still yields a value, and on false the caller's variable keeps what it held. Next
 * come the walks over nodes, children and attributes through a callback, and the writing of
 * elements and attributes. The last tests load files and check the reason given for a failure and
 * what becomes of the document already held.
 */
#include "game/core/XmlFunctions.h"

#include "framework/base/StringUtil.h"
#include "tests/game/core/Utf16File.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// One element whose attribute "v" holds the text under test.
class XmlReaders : public ::testing::Test {
protected:
    // Loads a one-element document into mDoc and returns its node, replacing what the call before
    // left there. Only the double quote is escaped, so a value with "&" or "<" would make the
    // document malformed.
    XmlNode Element(const std::wstring& value)
    {
        std::wstring escaped;
        for (wchar_t c : value)
            escaped += c == L'"' ? std::wstring(L"&quot;") : std::wstring(1, c);
        EXPECT_TRUE(mDoc.LoadText(L"<e v=\"" + escaped + L"\"/>"));
        return XmlNode(mDoc).SelectSingle(L"e");
    }
    // Gives an element without "v", for the case where a reader must return false and leave its
    // output alone.
    XmlNode NoAttribute()
    {
        mDoc.LoadText(L"<e/>");
        return XmlNode(mDoc).SelectSingle(L"e");
    }
    XmlDocument mDoc;
};

// 10^39 + 7: forty digits whose value wraps to 7 in 32 bits, with a scale
// that wraps to 0.
const std::wstring kFortyDigits = L"1" + std::wstring(38, L'0') + L"7";

} // namespace

TEST_F(XmlReaders, IntegersReadTheLeadingDigits)
{
    // Reading takes an optional "-" and then digits up to the first other character. A plus sign
    // or a leading blank already stops it, which gives 0. 2147483648 is one past the largest int
    // and wraps to the smallest.
    struct {
        std::wstring text;
        int want;
    } cases[] = {{L"12px", 12}, {L"12kg", 12}, {L"-7", -7}, {L"-", 0},     {L"", 0},
                 {L"+5", 0},    {L" 5", 0},    {L"3-4", 3}, {L"007", 7},   {kFortyDigits, 7},
                 {L"2147483648", int32_t(0x80000000u)}};
    for (auto& c : cases) {
        // 77 is wanted by no case, so a reader that returned true without storing a value would be
        // caught.
        int value = 77, tried = 77;
        EXPECT_TRUE(XmlGetAttrInt(Element(c.text), L"v", value));
        EXPECT_TRUE(XmlTryGetAttrInt(Element(c.text), L"v", tried));
        EXPECT_EQ(value, c.want) << c.text.c_str();
        EXPECT_EQ(tried, c.want);
    }
    int value = 77;
    EXPECT_FALSE(XmlGetAttrInt(NoAttribute(), L"v", value));
    EXPECT_FALSE(XmlTryGetAttrInt(NoAttribute(), L"v", value));
    EXPECT_FALSE(XmlGetAttrInt(XmlNode(), L"v", value));
    EXPECT_EQ(value, 77);
    // The scale is ten to the number of digits read, here 10^4. It is what lets a fraction keep
    // its leading zeros: "05" is 5 over 100.
    int scale = 0;
    EXPECT_EQ(ParseDecimal(L"1234", &scale), 1234);
    EXPECT_EQ(scale, 10000);
}

TEST_F(XmlReaders, FloatsAddTheFractionOverItsScale)
{
    // "2.05" reads as 2 and 5 over a scale of 100. The minus sign of "-0.25" must survive an
    // integer part of 0, and "1.2.3" ends at its second point. With forty fraction digits the
    // scale wraps to 0, and the fraction then adds nothing instead of being divided by zero.
    struct {
        std::wstring text;
        float want;
    } cases[] = {{L"1.5", 1.5f},   {L"-0.25", -0.25f}, {L"-1.5", -1.5f}, {L"2.05", 2.05f},
                 {L".5", 0.5f},    {L"1e3", 1.0f},     {L"3", 3.0f},     {L"", 0.0f},
                 {L"4.", 4.0f},    {L"1.2.3", 1.2f},   {L"3." + kFortyDigits, 3.0f}};
    for (auto& c : cases) {
        float value = 77.0f;
        EXPECT_TRUE(XmlGetAttrFloat(Element(c.text), L"v", value));
        EXPECT_FLOAT_EQ(value, c.want) << c.text.c_str();
    }
    float value = 77.0f;
    EXPECT_FALSE(XmlGetAttrFloat(NoAttribute(), L"v", value));
    EXPECT_EQ(value, 77.0f);

    // All three start at 9, so the zeros expected for "8" further down must have been written by
    // the reader.
    int integerPart = 9, fraction = 9, scale = 9;
    EXPECT_TRUE(XmlGetAttrFixed(Element(L"-2.05"), L"v", integerPart, fraction, scale));
    EXPECT_EQ(integerPart, -2);
    // The sign goes to both parts, so -2 + -5/100 gives -2.05 back.
    EXPECT_EQ(fraction, -5);
    EXPECT_EQ(scale, 100);
    EXPECT_TRUE(XmlGetAttrFixed(Element(L"8"), L"v", integerPart, fraction, scale));
    EXPECT_EQ(integerPart, 8);
    EXPECT_EQ(fraction, 0);
    // A scale of 0 stands for "no fraction", so a caller must test it before dividing.
    EXPECT_EQ(scale, 0);
}

// Whether a reader gives the number its text writes: the readers keep
// their wrapping, and a check of the digits tells where it would happen.
TEST(XmlNumbers, ATextFitsWhenItsReaderNeedNotWrap)
{
    // The check looks only at the digits the reader would use. 4294967386 is 2^32 + 90 and would
    // read as 90. Leading zeros do not count against a number. For a Float the scale must fit as
    // well: nine fraction digits give 10^9, which fits in 32 bits, while ten give 10^10, which
    // does not, though 1234567891 itself would.
    struct {
        std::wstring text;
        XmlNumber kind;
        bool fits;
    } cases[] = {
        {L"2147483647", XmlNumber::Integer, true},
        {L"2147483648", XmlNumber::Integer, false},
        {L"-2147483648", XmlNumber::Integer, true},
        {L"-2147483649", XmlNumber::Integer, false},
        {L"4294967386", XmlNumber::Integer, false},
        {L"000000000000000000012", XmlNumber::Integer, true},
        {L"12px99999999999", XmlNumber::Integer, true}, // the reader stops at "p"
        {L"", XmlNumber::Integer, true},
        {kFortyDigits, XmlNumber::Integer, false},
        {L"true", XmlNumber::Boolean, true},
        {L"4294967296", XmlNumber::Boolean, false}, // would read 0: false
        {L"1", XmlNumber::Boolean, true},
        {L"1.5", XmlNumber::Float, true},
        {L"-2147483648.25", XmlNumber::Float, true},
        {L"99999999999.5", XmlNumber::Float, false},
        {L"0.123456789", XmlNumber::Float, true},
        {L"0.1234567891", XmlNumber::Float, false}, // a scale past 32 bits
        {L"3." + kFortyDigits, XmlNumber::Float, false},
        {L"1e39", XmlNumber::Float, true}, // reads 1, as the reader says
    };
    for (auto& c : cases)
        EXPECT_EQ(XmlNumberFits(c.text, c.kind), c.fits) << Zelk::WStringToString(c.text);
    // The reader itself still wraps as before.
    EXPECT_EQ(ParseDecimal(L"4294967386"), 90);
}

TEST_F(XmlReaders, BooleansAreTrueForTrueOrANonzeroNumber)
{
    // The word must match whole and in lower case; other text is read as a number, so "t" and
    // "trueish" give 0 and thus false, and "-3" is true.
    struct {
        const wchar_t* text;
        bool want;
    } cases[] = {{L"false", false}, {L"no", false},   {L"0", false},   {L"", false}, {L"t", false},
                 {L"trueish", false}, {L"TRUE", false}, {L"1", true}, {L"true", true}, {L"-3", true}};
    for (auto& c : cases) {
        // Starting from the opposite answer shows that the reader stored its result.
        bool value = !c.want;
        EXPECT_TRUE(XmlGetAttrBool(Element(c.text), L"v", value));
        EXPECT_EQ(value, c.want) << c.text;
    }
    bool value = true;
    EXPECT_FALSE(XmlGetAttrBool(NoAttribute(), L"v", value));
    EXPECT_TRUE(value);
}

TEST_F(XmlReaders, FlagsNameWholeTableEntriesUntilAnEmptyName)
{
    // The narrow table is matched without regard to case, also for the accented letters, which are
    // single bytes here. The wide table is matched exactly.
    const XmlFlag narrow[] = {{"A", 1}, {"b", 2}, {"\xC9t\xE9", 4}};
    const XmlFlagW wide[] = {{L"A", 1}, {L"b", 2}, {L"ab", 8}};
    // "a,B" gives 1 + 2 = 3 from the narrow table and nothing from the wide one. An unknown name
    // is passed over, so "x,b" still gives 2, but an empty name ends the list, so "a,,b" stops
    // after "a". Blanks are part of a name. In the last case the narrow reader finds not even "b",
    // since one character has no narrow form, while the wide reader still does.
    struct {
        const wchar_t* text;
        uint32_t narrow, wide;
    } cases[] = {{L"a,B", 3, 0},  {L"A,b", 3, 3},  {L"a,,b", 1, 0}, {L",a", 0, 0},  {L" a", 0, 0},
                 {L"a ", 0, 0},   {L"ab", 0, 8},   {L"x,b", 2, 2},  {L"", 0, 0},    {L"\u00e9T\u00c9", 4, 0},
                 {L"a\U0001F600,b", 0, 2}};
    for (auto& c : cases) {
        // A bit that belongs to no entry: it has to be gone afterwards, because the attribute
        // readers replace the mask instead of adding to it.
        uint32_t mask = 0x100;
        EXPECT_TRUE(XmlGetAttrFlags(Element(c.text), L"v", narrow, 3, mask));
        EXPECT_EQ(mask, c.narrow) << c.text;
        mask = 0x100;
        EXPECT_TRUE(XmlGetAttrFlagsW(Element(c.text), L"v", wide, 3, mask));
        EXPECT_EQ(mask, c.wide) << c.text;
    }
    // A null table or a count of 0 is refused even though the attribute exists, and the mask stays
    // as it was.
    uint32_t mask = 0x100;
    EXPECT_FALSE(XmlGetAttrFlags(Element(L"a"), L"v", nullptr, 3, mask));
    EXPECT_FALSE(XmlGetAttrFlags(Element(L"a"), L"v", narrow, 0, mask));
    EXPECT_FALSE(XmlGetAttrFlagsW(NoAttribute(), L"v", wide, 3, mask));
    EXPECT_EQ(mask, 0x100u);
    // The parse itself adds to the mask it is given.
    EXPECT_TRUE(XmlParseFlags("b", narrow, 3, mask));
    // 0x100 was there before and "b" adds 2, giving 0x102.
    EXPECT_EQ(mask, 0x102u);
}

TEST_F(XmlReaders, TextsAreReadWhole)
{
    // Long enough to show a reader that copies through a fixed buffer.
    std::wstring longText(5000, L'x');
    struct {
        std::wstring text;
        std::wstring wide;
        std::string narrow;
    } cases[] = {{L"plain", L"plain", "plain"},
                 {L"\u00e9", L"\u00e9", "\xE9"},
                 {L"\U0001F600", L"\U0001F600", ""}, // one character, with no narrow form
                 {longText, longText, std::string(5000, 'x')},
                 {L"", L"", ""}};
    for (auto& c : cases) {
        std::wstring wide = L"old";
        std::string narrow = "old";
        // True means that the attribute exists, not that its text could be converted: the emoji
        // case returns true from both readers with an empty narrow text.
        EXPECT_TRUE(XmlGetAttrWString(Element(c.text), L"v", wide));
        EXPECT_TRUE(XmlGetAttrString(Element(c.text), L"v", narrow));
        EXPECT_EQ(wide, c.wide);
        EXPECT_EQ(narrow, c.narrow);
    }
    std::wstring wide = L"old";
    EXPECT_FALSE(XmlGetAttrWString(NoAttribute(), L"v", wide));
    EXPECT_EQ(wide, L"old");
}

TEST(XmlWalk, NodesComeInDocumentOrderUntilTheCallbackStops)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadText(L"<root><a n='1'/><x><params n='2'/></x><a n='3'/>text<!--c--><a n='4'/></root>"));
    // Captures nothing, so it can be passed as a plain callback; its state comes through the two
    // pointers, the list to fill and an optional limit. The name is added before the limit is
    // tested, so with a limit of 2 the second node is still listed and then ends the walk.
    auto collect = [](const XmlNode& node, void* list, void* limit) {
        auto& names = *static_cast<std::vector<std::wstring>*>(list);
        std::wstring text;
        XmlGetNodeTextW(node, XML_TEXT_NAME, text);
        names.push_back(text);
        return limit == nullptr || names.size() < *static_cast<size_t*>(limit);
    };
    std::vector<std::wstring> names;
    // The path may select attributes as well as elements; the four names are those of the "n"
    // attributes.
    EXPECT_TRUE(XmlForEachNode(doc, L"//@n", collect, &names, nullptr));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"n", L"n", L"n", L"n"}));
    names.clear();
    EXPECT_TRUE(XmlForEachNode(doc, L"//*[@n]", collect, &names, nullptr));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"params", L"a", L"a"}));
    names.clear();
    size_t limit = 2;
    // A walk stopped by its callback still counts as a success; two of the three matching elements
    // were visited.
    EXPECT_TRUE(XmlForEachNode(doc, L"root/a", collect, &names, &limit));
    EXPECT_EQ(names.size(), 2u);

    names.clear();
    EXPECT_TRUE(XmlForEachNode(doc, L"none", collect, &names, nullptr)); // empty selection
    EXPECT_FALSE(XmlForEachNode(doc, L"//[", collect, &names, nullptr)); // rejected
    EXPECT_FALSE(XmlForEachNode(XmlNode(), L"root", collect, &names, nullptr));
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(XmlCountNodes(doc, L"//a"), 3);
    // A rejected path counts as 0, the same as a path that finds nothing; only the walk tells the
    // two apart.
    EXPECT_EQ(XmlCountNodes(doc, L"//["), 0);
    EXPECT_EQ(XmlCountNodes(doc, L"//params"), 1);

    XmlNode root = XmlNode(doc).SelectSingle(L"root");
    EXPECT_TRUE(XmlForEachChild(root, plat::XML_NODE_ELEMENT, collect, &names, nullptr));
    // Only direct children of the asked type are visited: "params" lies one level deeper, and the
    // text and the comment are filtered out.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"x", L"a", L"a"}));
    EXPECT_EQ(XmlCountChildren(root, plat::XML_NODE_ELEMENT), 4);
    EXPECT_EQ(XmlCountChildren(root, plat::XML_NODE_TEXT), 1);
    EXPECT_EQ(XmlCountChildren(root, plat::XML_NODE_COMMENT), 1);
    names.clear();
    EXPECT_TRUE(XmlForEachAttribute(root.SelectSingle(L"a"), collect, &names, nullptr));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"n"}));
    // An attribute node has no attributes of its own, and that is reported as a failure rather
    // than an empty walk.
    EXPECT_FALSE(XmlForEachAttribute(root.SelectSingle(L"a/@n"), collect, &names, nullptr));
    EXPECT_FALSE(XmlForEachChild(XmlNode(), plat::XML_NODE_ELEMENT, collect, &names, nullptr));
}

TEST(XmlWalk, NodeTextsByMode)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadText(L"<r k='v\u00e9'>  some <i>inner</i> text </r>"));
    XmlNode r = XmlNode(doc).SelectSingle(L"r");
    XmlNode k = XmlGetAttributeNode(r, L"k");
    std::string text;
    std::wstring wide;
    EXPECT_TRUE(XmlGetNodeText(r, XML_TEXT_NAME, text));
    EXPECT_EQ(text, "r");
    EXPECT_TRUE(XmlGetNodeTextW(r, XML_TEXT_TEXT, wide));
    // The text of an element joins that of its descendants and loses the blanks at both ends, but
    // keeps those between the words.
    EXPECT_EQ(wide, L"some inner text");
    text = "old";
    EXPECT_FALSE(XmlGetNodeText(r, XML_TEXT_VALUE, text)); // an element has no value
    EXPECT_EQ(text, "old");
    EXPECT_TRUE(XmlGetNodeText(k, XML_TEXT_VALUE, text));
    EXPECT_EQ(text, "v\xE9");
    EXPECT_TRUE(XmlGetAttributeNode(r, L"none").IsEmpty());
    EXPECT_FALSE(XmlGetNodeText(XmlNode(), XML_TEXT_NAME, text));
}

TEST(XmlWalk, AttributesAndElementsCanBeWritten)
{
    XmlDocument doc;
    // The document has to be created before the first element can be put into it.
    ASSERT_TRUE(XmlCreateDocument(doc));
    XmlNode top = doc;
    XmlNode root = XmlCreateChildElement(top, L"root");
    XmlNode second = XmlCreateChildElement(root, L"second");
    XmlNode first = XmlCreateChildElement(root, L"first", second);
    XmlSetAttribute(first, L"n", "%d-%s", 12, "\xE9");
    XmlSetAttribute(first, L"n", "%d", 13); // replaces
    XmlSetAttribute(first, L"", "%d", 14);  // no name: nothing
    std::wstring value;
    EXPECT_TRUE(XmlGetAttrWString(XmlNode(doc).SelectSingle(L"root/*[1]"), L"n", value));
    EXPECT_EQ(value, L"13");
    EXPECT_EQ(XmlCountNodes(doc, L"root/*"), 2);
    XmlSetAttribute(first, L"s", "%s", "\xE9");
    EXPECT_TRUE(XmlGetAttrWString(first, L"s", value));
    EXPECT_EQ(value, L"\u00e9");
}

namespace {

// Writes bytes to a file and loads them over a document that already has content, so that
// "replaced", "emptied" and "left alone" can be told apart.
class XmlFiles : public ::testing::Test {
protected:
    // A document holding <old/>, to see whether a load replaced it.
    void SetUp() override { ASSERT_TRUE(mDoc.LoadText(L"<old/>")); }
    bool Load(const std::string& bytes)
    {
        mDir.Write("f.xml", bytes);
        return XmlLoadFile(mDir / "f.xml", mDoc);
    }
    // Counts the elements at any depth: 1 while <old/> is still held, 0 once a load has emptied
    // the document.
    int Elements() { return XmlCountNodes(mDoc, L"//*"); }
    testsupport::TempDir mDir;
    XmlDocument mDoc;
};

} // namespace

TEST_F(XmlFiles, Utf16FilesLoadAndOthersGiveEmptyDocumentsAndTellWhy)
{
    ASSERT_TRUE(Load(Utf16File(L"<a t='\u00e9\U0001F600'><b/></a>")));
    EXPECT_EQ(Elements(), 2);
    std::wstring t;
    EXPECT_TRUE(XmlGetAttrWString(XmlNode(mDoc).SelectSingle(L"a"), L"t", t));
    EXPECT_EQ(t, L"\u00e9\U0001F600");

    struct {
        const char* what;
        std::string bytes;
        int elements;
        const char* why; // empty: loaded
    } cases[] = {
        {"empty", "", 0, "the file is empty"},
        {"one byte", "\xFF", 0, "the file is empty"},
        {"only the mark", "\xFF\xFE", 0, "the file is empty"},
        {"UTF-8", "\xEF\xBB\xBF<a><b/></a>", 0, "not well-formed XML (line 1, column 7: No document element found)"},
        {"UTF-8 without mark", "<a><b/></a>", 0, "not well-formed XML (line 1, column 5: No document element found)"},
        {"malformed", Utf16File(L"<a>\n<b></a>"), 0, "not well-formed XML (line 2, column 6: "},
        {"cut", Utf16File(L"<a>\n <b/>\n <c t='1'/>\n</a>").substr(0, 30), 0, "not well-formed XML (line 3, "},
        {"odd last byte", Utf16File(L"<a><b/></a>") + "<", 2, ""},
        {"no mark", Utf16File(L"<a/>").substr(2), 0, "not well-formed XML (line 1, column 4: No document element found)"},
    };
    for (auto& c : cases) {
        // Puts <old/> back, so that a count of 0 shows this load emptied the document.
        SetUp();
        std::string why = "unchanged";
        // Starts at true, because a file that exists but fails to parse must set it to false.
        bool missing = true;
        mDir.Write("f.xml", c.bytes);
        EXPECT_EQ(XmlLoadFile(mDir / "f.xml", mDoc, &why, &missing), *c.why == 0) << c.what;
        EXPECT_EQ(Elements(), c.elements) << c.what;
        EXPECT_FALSE(missing) << c.what;
        if (*c.why)
            EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.what << ": " << why;
        else
            EXPECT_EQ(why, "unchanged") << c.what;
    }
}

TEST_F(XmlFiles, AMissingFileKeepsTheDocument)
{
    std::string why;
    bool missing = false;
    EXPECT_FALSE(XmlLoadFile(mDir / "missing.xml", mDoc, &why, &missing));
    EXPECT_TRUE(missing);
    EXPECT_EQ(why, "not found");
    // Unlike a file that does not parse, a missing one leaves the old document in place.
    EXPECT_EQ(XmlCountNodes(mDoc, L"old"), 1);
    // Names are spelt with "\" and any case, as the game spells them.
    mDir.Write("cfg/L1.xml", Utf16File(L"<params expert='100'/>"));
    EXPECT_TRUE(XmlLoadFile(mDir.Path() + "\\CFG\\l1.xml", mDoc));
    int expert = -1;
    EXPECT_TRUE(XmlGetAttrInt(XmlNode(mDoc).SelectSingle(L"//params"), L"expert", expert));
    EXPECT_EQ(expert, 100);
}
