/*
 * Checks how constants marked in source files, such as M(2.5f), are read again while the program
 * runs. A slot is a byte block whose tag names a file, an order number and a line; ScanRegion
 * finds slots in memory and ActivateSlot gives one a value. ReloadAll then parses the files that
 * have activated slots and stores what it reads in those values. The fixture writes real files to
 * a temporary folder, owns the slot bytes and reads the resulting boxes from the null platform. A
 * slot must be activated before its value is read.
 */
#include "framework/app/ModValRegistry.h"
#include "framework/base/StringUtil.h"
#include "platform/NullPlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <list>
#include <sys/time.h>

using namespace Zelk;

namespace {

// A slot as the compiler lays it out, built at run time so that the test
// program's own image holds no slot.
std::vector<uint8_t> MakeSlot(const std::string& tag)
{
    // The order matters: kHeaderSize header bytes, the marker, the tag, then a zero that ends the
    // tag. For the tag "a.cpp4,9" that makes kHeaderSize + kMarkerLength + 8 + 1 bytes.
    std::vector<uint8_t> s(ModValRegistry::kHeaderSize, 0);
    s[0] = 1;
    const char* marker = ModValRegistry::Marker();
    s.insert(s.end(), marker, marker + ModValRegistry::kMarkerLength);
    s.insert(s.end(), tag.begin(), tag.end());
    s.push_back(0);
    return s;
}

// Sets access and modification time alike, in whole seconds. A failed ASSERT_EQ leaves just this
// helper, so the calling test runs on with the old file time.
void SetFileTime(const std::string& path, time_t seconds)
{
    timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimes(path.c_str(), times), 0);
}

class ModValFixture : public ::testing::Test {
protected:
    // Writes a source file of the given lines and activates a slot for each
    // listed line (as the program does when it first reads the constant).
    std::string WriteSource(const std::string& name, const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& l : lines)
            text += l + "\n";
        dir.Write(name, text);
        return dir / name;
    }
    uint8_t* Activate(const std::string& path, int a, int line)
    {
        slots.push_back(MakeSlot(path + std::to_string(a) + "," + std::to_string(line)));
        uint8_t* slot = slots.back().data();
        EXPECT_NE(registry.ActivateSlot(slot), nullptr);
        return slot;
    }
    // Dereferences without a check. SlotValue is null until activation, so pass a slot that came
    // from Activate.
    static const ModValue& Value(uint8_t* slot) { return *ModValRegistry::SlotValue(slot); }
    std::vector<plat::NullMessageBoxes::Shown> Boxes() { return platform.messageBoxes.Log(); }

    plat::NullPlatform platform;
    testsupport::TempDir dir;
    ModValRegistry registry;
    // The registry keeps the slots' addresses, so the bytes must stay in place; adding to a list
    // leaves the earlier vectors where they are.
    std::list<std::vector<uint8_t>> slots;
};

} // namespace

TEST(ModValTag, ParseTable)
{
    // The numbers are taken from the end of the tag, so commas and digits inside the path survive.
    // A tag fails when the path or either number is missing, or when a number does not fit an int.
    struct {
        const char* tag;
        bool ok;
        const char* path;
        int a, b;
    } cases[] = {
        {"game.cpp7,120", true, "game.cpp", 7, 120},
        {"dir,x/a.cpp1,2", true, "dir,x/a.cpp", 1, 2},
        {"x1,2,3", true, "x1,", 2, 3}, // a second "," ends the numbers
        {"game.cpp", false, "", 0, 0},
        {"7,120", false, "", 0, 0}, // the scan reaches the first character
        {"game.cpp120", false, "", 0, 0},
        {"game.cpp7,", false, "", 0, 0},
        {"game.cpp,7", false, "", 0, 0},
        {"", false, "", 0, 0},
        {"game.cpp99999999999,1", false, "", 0, 0},
    };
    for (auto& c : cases) {
        // ParseTag works in place: on success the string is cut down to the path, on failure it
        // must stay as it was.
        std::string tag = c.tag;
        int a = -1, b = -1;
        ASSERT_EQ(ModValRegistry::ParseTag(tag, a, b), c.ok) << c.tag;
        if (c.ok) {
            EXPECT_EQ(tag, c.path) << c.tag;
            EXPECT_EQ(a, c.a) << c.tag;
            EXPECT_EQ(b, c.b) << c.tag;
        } else {
            EXPECT_EQ(tag, c.tag);
        }
    }
}

TEST(ModValScan, RegistersSlotsAtTheirStart)
{
    // Leading junk puts the first slot at offset 4, so the scan has to find the marker and step
    // back over the header to get the slot's start.
    std::vector<uint8_t> region = {'j', 'u', 'n', 'k'};
    // Returns an offset, not a pointer, because a later insert may reallocate the region and move
    // its bytes.
    auto append = [&region](const std::vector<uint8_t>& bytes) {
        size_t at = region.size();
        region.insert(region.end(), bytes.begin(), bytes.end());
        return at;
    };
    size_t first = append(MakeSlot("game.cpp7,120"));
    size_t second = append(MakeSlot("game.cpp3,40"));
    append(MakeSlot(""));            // the marker followed by an empty text
    append(MakeSlot("nonumbers"));   // a tag without the numbers
    append(MakeSlot("other.cpp1,5"));
    size_t replacing = append(MakeSlot("other.cpp1,6")); // same file and order: replaces
    const char* marker = ModValRegistry::Marker();
    region.insert(region.end(), marker, marker + 10); // cut off: no terminator in range
    // The region ends right after "a1,2" with no zero byte, so the scan must stop at the given
    // size instead of reading on for the terminator.
    region.insert(region.end(), {'a', '1', ',', '2'});

    ModValRegistry r;
    ASSERT_TRUE(r.ScanRegion(region.data(), region.size()));
    const auto& files = r.GetFiles();
    // Only the two well-formed paths remain; the empty tag and "nonumbers" leave no entry behind.
    ASSERT_EQ(files.size(), 2u);
    const auto& game = files.at("game.cpp");
    // Scanning records where a slot is but does not activate its file.
    EXPECT_FALSE(game.active);
    ASSERT_EQ(game.entries.size(), 2u);
    EXPECT_EQ(game.entries.at(7).slot, region.data() + first);
    EXPECT_EQ(game.entries.at(7).line, 120);
    EXPECT_EQ(game.entries.at(3).slot, region.data() + second);
    EXPECT_EQ(game.entries.at(3).line, 40);
    const auto& other = files.at("other.cpp");
    ASSERT_EQ(other.entries.size(), 1u);
    EXPECT_EQ(other.entries.at(1).slot, region.data() + replacing);
    EXPECT_EQ(other.entries.at(1).line, 6);

    std::vector<uint8_t> empty = MakeSlot("");
    ModValRegistry none;
    // A region whose sole slot has an empty tag registers nothing, and the scan reports that as
    // false.
    EXPECT_FALSE(none.ScanRegion(empty.data(), empty.size()));
    EXPECT_TRUE(none.GetFiles().empty());
}

TEST_F(ModValFixture, ActivationGivesTheSlotAValueAndMarksItsFile)
{
    std::vector<uint8_t> slot = MakeSlot("src/a.cpp4,9");
    EXPECT_TRUE(ModValRegistry::SlotIsInactive(slot.data()));
    EXPECT_EQ(ModValRegistry::SlotValue(slot.data()), nullptr);
    // No scan came before this, so activation itself has to add the file and its entry. The source
    // file need not exist yet, as it is not opened here.
    ModValue* v = registry.ActivateSlot(slot.data());
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(ModValRegistry::SlotIsInactive(slot.data()));
    EXPECT_EQ(ModValRegistry::SlotValue(slot.data()), v);
    EXPECT_EQ(v->changed, 0);
    const auto& file = registry.GetFiles().at("src/a.cpp");
    EXPECT_TRUE(file.active);
    EXPECT_EQ(file.entries.at(4).slot, slot.data());
    EXPECT_EQ(file.entries.at(4).line, 9);
}

TEST_F(ModValFixture, ReloadStoresTheValuesWrittenAtTheMarkedLines)
{
    // Must precede the reload, which looks SPEED up while parsing M(SPEED).
    registry.SetNamedConstant("SPEED", 7);
    enum Kind { Int, Real, Text };
    // Each result lands in one member by its form: integer, real or text. Hexadecimal may use all
    // 32 bits, so 0xFFFFFFFF is stored as -1, while decimal 2147483648 turns into a real. The last
    // row checks that the quote in 1'000 does not open a character literal that would swallow the
    // mark.
    struct {
        std::string line;
        Kind kind;
        int32_t integer;
        double real;
        std::string text;
    } cases[] = {
        {"float a = M(2.5f);", Real, 0, 2.5, ""},
        {"double d = M(-0.25);", Real, 0, -0.25, ""},
        {"const char* s = M(\"two\\nlines \\\"q\\\" \\\\ \\t\");", Text, 0, 0, "two\nlines \"q\" \\ \t"},
        {"int h = M(0x1F);", Int, 31, 0, ""},
        {"int n = M(-3);", Int, -3, 0, ""},
        {"int k = M3(12);", Int, 12, 0, ""},
        {"int s = M(SPEED);", Int, 7, 0, ""},
        {"int lo = M(-2147483648);", Int, INT32_MIN, 0, ""},
        {"int mask = M(0xFFFFFFFF);", Int, -1, 0, ""},
        // Beyond 32 bits the integer parse fails and the real one takes it.
        {"int big = M(2147483648);", Real, 0, 2147483648.0, ""},
        {"int huge = M(99999999999999999999);", Real, 0, 1e20, ""},
        // A character literal holding a double quote is skipped like a string.
        {"char q = '\"'; int after = M(5);", Int, 5, 0, ""},
        {"char e = '\\''; int esc = M(6);", Int, 6, 0, ""},
        {"int sep = 1'000; int digits = M(8);", Int, 8, 0, ""},
    };
    std::vector<std::string> lines = {"// tuning"};
    for (auto& c : cases)
        lines.push_back(c.line);
    lines.push_back("// " + std::string(20000, 'x')); // a long line does not shift the next
    lines.push_back("int late = M(11);");
    std::string path = WriteSource("tuning.cpp", lines);

    std::vector<uint8_t*> slotOf;
    int a = 0;
    for (size_t i = 0; i < std::size(cases); ++i)
        slotOf.push_back(Activate(path, a++, int(i) + 2));
    uint8_t* late = Activate(path, a++, int(lines.size()));

    // 2000 is later than the reference time of 1000, so the reload counts the file as changed,
    // shows no warning and moves the reference time up to 2000.
    SetFileTime(path, 2000);
    registry.SetReferenceTime(1000);
    EXPECT_TRUE(registry.ReloadAll());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(registry.GetReferenceTime(), 2000u);

    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const ModValue& v = Value(slotOf[i]);
        EXPECT_EQ(v.changed, 1) << c.line;
        // The two members that do not match the kind must keep zero or empty, which shows that a
        // parse writes a single member.
        EXPECT_EQ(v.integer, c.kind == Int ? c.integer : 0) << c.line;
        EXPECT_EQ(v.real, c.kind == Real ? c.real : 0.0) << c.line;
        EXPECT_EQ(v.text, c.kind == Text ? c.text : "") << c.line;
    }
    EXPECT_EQ(Value(late).integer, 11);
}

TEST_F(ModValFixture, WhatIsNotAMarkIsLeftAlone)
{
    // Each line holds an "M(" that would store 1 or fail to parse if it counted.
    const std::vector<std::string> lines = {
        "s = \"M(1) inside a string\";",
        "// M(1) in a comment",
        "/* M(1) */ x = 0;",
        "xM(1);",
        "M(1);", // "M" at the start of a line is not a mark
        "s = \"a string that goes \\",
        "on M(1) \";",
        "/* a comment that goes",
        "on M(1) */",
        "// a comment that goes on \\",
        "M(1) here",
        "q = '(' + M2(1);", // M2( is a mark: stores 1
    };
    std::string path = WriteSource("marks.cpp", lines);
    std::vector<uint8_t*> slotOf;
    // Every line gets a slot, even where no mark is expected; a slot whose line has no mark is
    // left unchanged and does not make the reload fail.
    for (size_t i = 0; i < lines.size(); ++i)
        slotOf.push_back(Activate(path, int(i), int(i) + 1));
    registry.SetReferenceTime(1);
    EXPECT_TRUE(registry.ReloadAll());
    EXPECT_TRUE(Boxes().empty());
    // Stops before the last line, the one real mark. That one shows the parser came out of the
    // strings and comments above in the right state.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(Value(slotOf[i]).changed, 0) << lines[i];
    EXPECT_EQ(Value(slotOf.back()).changed, 1);
    EXPECT_EQ(Value(slotOf.back()).integer, 1);
}

TEST_F(ModValFixture, BrokenSourcesStopTheReloadWithAnErrorBox)
{
    // Two kinds of failure: a mark whose argument cannot be read, and a literal or comment still
    // open where it may not be. Hexadecimal has no fallback to a real, so 0x100000000, which needs
    // 33 bits, is an error.
    struct {
        std::vector<std::string> lines;
        int markLine;
        std::string message; // %s is the path
    } cases[] = {
        {{"x = M(2.5;"}, 1, "ERROR in %s on line 1.  Parsing Error."},
        {{"", "x = M( 2);"}, 2, "ERROR in %s on line 2.  Parsing Error."}, // no blank after "("
        {{"x = M(\"open);"}, 1, "ERROR in %s on line 1.  Parsing Error."},
        {{"x = M(\"bad \\q\");"}, 1, "ERROR in %s on line 1.  Parsing Error."},
        {{"x = M(0x);"}, 1, "ERROR in %s on line 1.  Parsing Error."},
        {{"x = M(0x100000000);"}, 1, "ERROR in %s on line 1.  Parsing Error."},
        {{"x = M(UNKNOWN);"}, 1, "ERROR in %s on line 1.  Parsing Error."},
        {{"x = M(.5);"}, 1, "ERROR in %s on line 1.  Parsing Error."},
        {{"s = \"never closed;", "y = 1;"}, 2, "ERROR in %s on line 1: Error parsing quotes"},
        {{"c = 'x;"}, 1, "ERROR in %s on line 1: Error parsing quotes"},
        {{"s = \"goes on \\"}, 1, "ERROR in %s on line 1: Error parsing quotes"},
        {{"y = 1;", "/* never closed", ""}, 1, "ERROR in %s on line 3: Error parsing c comment"},
        {{"y = 1; // goes on \\"}, 1, "ERROR in %s on line 1: Error parsing c++ comment"},
    };
    int n = 0;
    for (auto& c : cases) {
        // A fresh registry for each case, since a broken file from an earlier case would stay
        // registered and could stop the reload first.
        ModValRegistry r;
        std::string path = WriteSource("broken" + std::to_string(n++) + ".cpp", c.lines);
        // Done by hand because Activate would register the slot with the fixture's registry, not
        // with r.
        slots.push_back(MakeSlot(path + "1," + std::to_string(c.markLine)));
        r.ActivateSlot(slots.back().data());
        r.SetReferenceTime(1);
        // The box log belongs to the platform shared by all cases; without clearing it the count
        // of one below would fail from the second case on.
        platform.messageBoxes.Clear();
        EXPECT_FALSE(r.ReloadAll()) << c.lines[0];
        auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << c.lines[0];
        std::string expected = c.message;
        expected.replace(expected.find("%s"), 2, path);
        EXPECT_EQ(boxes[0].text, StringToWString(expected)) << c.lines[0];
        EXPECT_EQ(boxes[0].caption, L"MODVAL ERROR");
        EXPECT_EQ(boxes[0].flags, plat::MB_ICONERROR);
    }
}

TEST_F(ModValFixture, ReloadWarnsWhenNoFileChangedAndListsWhatItParsed)
{
    // Takes the newest box and empties the log, so a later check of Boxes() sees just what the
    // next reload shows.
    auto lastBox = [this] {
        auto boxes = Boxes();
        platform.messageBoxes.Clear();
        return boxes.empty() ? plat::NullMessageBoxes::Shown{} : boxes.back();
    };
    registry.SetReferenceTime(1000);
    EXPECT_FALSE(registry.ReloadAll());
    auto box = lastBox();
    EXPECT_EQ(box.text, L"WARNING: No file changes detected.  Files parsed: \r\n  none");
    EXPECT_EQ(box.caption, L"MODVAL WARNING!");
    EXPECT_EQ(box.flags, 0x30u);

    std::string a = WriteSource("a.cpp", {"x = M(1);"});
    std::string b = WriteSource("b.cpp", {"y = M(2);"});
    // Both times lie before the reference time of 1000, so neither file counts as changed.
    SetFileTime(a, 100);
    SetFileTime(b, 200);
    Activate(a, 0, 1);
    uint8_t* slotB = Activate(b, 0, 1);
    // A file whose constants were never read is not parsed, even when missing.
    std::vector<uint8_t> unread = MakeSlot(dir / "unread.cpp" + "0,1");
    // Scanned but not activated, so the reload must skip this file; opening it would bring up the
    // error box for a missing file.
    registry.ScanRegion(unread.data(), unread.size());

    // False means that no file was newer, not that nothing was read: both files are parsed and
    // their values stored.
    EXPECT_FALSE(registry.ReloadAll());
    EXPECT_EQ(lastBox().text, StringToWString("WARNING: No file changes detected.  Files parsed: \r\n  " + a +
                                              "\r\n  " + b));
    EXPECT_EQ(Value(slotB).integer, 2); // parsed all the same

    // One newer file is enough for success. The reference time then becomes 3000, so the same file
    // time no longer counts as a change on the next call.
    SetFileTime(b, 3000);
    EXPECT_TRUE(registry.ReloadAll());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(registry.GetReferenceTime(), 3000u);
    // Reported once: right after, nothing changed.
    EXPECT_FALSE(registry.ReloadAll());
    EXPECT_EQ(lastBox().caption, L"MODVAL WARNING!");

    // Once activated, a missing file is an error, and its box takes the place of the warning about
    // unchanged files.
    std::string gone = dir / "gone.cpp";
    Activate(gone, 0, 1);
    EXPECT_FALSE(registry.ReloadAll());
    box = lastBox();
    EXPECT_EQ(box.text, StringToWString("ERROR: Unable to open " + gone + " for reparsing."));
    EXPECT_EQ(box.caption, L"MODVAL ERROR!");
    EXPECT_EQ(box.flags, plat::MB_ICONERROR);
}

TEST(ModValFileTime, SecondsSince1970OrZero)
{
    testsupport::TempDir dir;
    dir.Write("f.txt", "x");
    SetFileTime(dir / "f.txt", 1234567890);
    EXPECT_EQ(GetFileTimeSeconds(dir / "f.txt"), 1234567890u);
    // A missing file yields 0 instead of raising an error.
    EXPECT_EQ(GetFileTimeSeconds(dir / "none.txt"), 0u);
}
