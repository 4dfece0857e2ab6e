/*
 * Feeds two text stores and reads them back by name. LocTable is loaded from UTF-16 XML files that
 * TempDir holds for the length of a test, and a failed load has to leave the table empty and give
 * a reason. StringTable is filled through its setters, first from one thread and then from two at
 * once. In both, asking for a name that was not set gives an empty text rather than an error.
 */
#include "game/core/LocTable.h"
#include "game/core/StringTable.h"

#include "tests/game/core/Utf16File.h"
#include "tests/support/TempDir.h"

#include <climits>
#include <gtest/gtest.h>
#include <thread>

TEST(LocTable, FirstTextOfAnIdWinsAndEmptyTextsDefineNothing)
{
    testsupport::TempDir dir;
    // Lengths well past a usual fixed buffer, so an id or text cut short on the way in would fail
    // the "long" and longId cases.
    std::wstring longText(3000, L'\u00e9');
    std::string longId(300, 'k');
    dir.Write("cfg/loc.xml",
              Utf16File(L"<root>"
                        L"<loc id='app_title' text='Quillmore'/>"
                        L"<loc id='app_title' text='Second'/>"
                        L"<loc id='later' text=''/>"
                        L"<loc id='later' text='Defined \U0001F600'/>"
                        L"<loc id='no_text'/>"
                        L"<loc text='no id'/>"
                        L"<loc id='long' text='" + longText + L"'/>"
                        L"<loc id='" + std::wstring(longId.begin(), longId.end()) + L"' text='long id'/>"
                        L"<other id='other' text='not a loc'/>"
                        L"<loc id='Case' text='upper'/>"
                        L"</root>"));
    LocTable table;
    ASSERT_TRUE(table.Load(dir / "cfg/loc.xml"));
    struct {
        std::string id;
        std::wstring text;
    } cases[] = {{"app_title", L"Quillmore"}, {"later", L"Defined \U0001F600"}, {"no_text", L""},
                 {"long", longText},          {longId, L"long id"},             {"other", L""},
                 {"Case", L"upper"},          {"case", L""}};
    for (auto& c : cases)
        EXPECT_EQ(table.Get(c.id), c.text) << c.id;
    // Unknown ids share one empty text.
    EXPECT_EQ(&table.Get("unknown"), &table.Get("never"));
    // The shared empty text belongs to no single table: a temporary LocTable hands out the same
    // address.
    EXPECT_EQ(&table.Get("unknown"), &LocTable().Get("x"));
}

TEST(LocTable, AFileWithoutTextsLoadsNothingAndTellsWhy)
{
    testsupport::TempDir dir;
    dir.Write("noroot.xml", Utf16File(L"<top><loc id='a' text='b'/></top>"));
    dir.Write("notext.xml", Utf16File(L"<root><loc id='a' text=''/><loc text='b'/></root>"));
    // The cut counts bytes: 2 for the mark and 28 for fourteen characters, so the file ends right
    // after "<root><loc id=".
    dir.Write("cut.xml", Utf16File(L"<root><loc id='a' text='b'/>").substr(0, 30));
    struct {
        const char* name;
        const char* why;
    } cases[] = {{"missing.xml", "not found"},
                 {"noroot.xml", "no \"root\" element"},
                 {"notext.xml", "no text"},
                 {"cut.xml", "not well-formed XML (line 1, column "}};
    for (const auto& c : cases) {
        LocTable table;
        std::string why;
        EXPECT_FALSE(table.Load(dir / c.name, &why)) << c.name;
        // rfind with position 0 matches only at the start, so this is a prefix test that leaves
        // the parser's column and wording open.
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.name << ": " << why;
        EXPECT_EQ(table.Get("a"), L"") << c.name;
    }
}

TEST(StringTable, NumbersAndTexts)
{
    StringTable table;
    struct {
        // INT_MIN is the edge case here, as its digits cannot be had by negating the value first.
        int value;
        const wchar_t* text;
    } cases[] = {{-25, L"-25"}, {0, L"0"}, {1234567, L"1234567"}, {INT_MIN, L"-2147483648"}, {INT_MAX, L"2147483647"}};
    for (auto& c : cases) {
        table.SetNumber("money", c.value);
        EXPECT_EQ(table.Get("money"), c.text);
    }
    table.SetText("profilename", L"Ann \u00e9");
    EXPECT_EQ(table.Get("profilename"), L"Ann \u00e9");
    EXPECT_EQ(table.Get("never"), L""); // created empty
    table.SetText("never", L"now");
    EXPECT_EQ(table.Get("never"), L"now");
}

TEST(StringTable, TwoThreadsSetAndRead)
{
    // One thread publishes while another reads new and old names (which
    // inserts); with the table's lock neither sees a torn value.
    StringTable table;
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            table.SetNumber("money", i % 2 ? 1111 : 2222);
            table.SetText("name" + std::to_string(i % 50), L"x");
        }
    });
    for (int i = 0; i < 2000; ++i) {
        std::wstring money = table.Get("money");
        // Empty is allowed because the reader may ask for "money" before the writer has set it,
        // and that read creates it empty.
        EXPECT_TRUE(money.empty() || money == L"1111" || money == L"2222");
        table.Get("read" + std::to_string(i % 50));
    }
    writer.join();
    // The last pass has i = 1999, which is odd, so 1111 is what stays once the writer has been
    // joined.
    EXPECT_EQ(table.Get("money"), L"1111");
}
