/*
 * Checks the image dump: the bytes counted for an entry, the nearest-pixel thumbnail, the HTML
 * list with its pictures, and the dump an application makes through the debug hooks. Entries are
 * built by hand, so the expected sizes follow from width, height and flags. The list tests write
 * into a temporary folder and read the page back. Where pictures matter, a recorder stands in for
 * the PNG and JPEG writers, so that calls and pixels can be compared without encoding an image.
 */
#include "framework/app/DebugToolHooks.h"
#include "framework/app/ImageDump.h"
#include "framework/app/ZelkAppBase.h"
#include "framework/base/PathUtil.h"
#include "platform/NullPlatform.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

using namespace Zelk;

namespace {

// Pixel i holds opaque alpha with i in the low bits, so a picture with its pixels out of place no
// longer compares equal. The size is captured by value because the callback runs after this
// function has returned.
ImageDumpEntry TestImage(int w, int h)
{
    ImageDumpEntry e;
    e.width = w;
    e.height = h;
    e.pixels = [w, h] {
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = 0xFF000000u | uint32_t(i);
        return px;
    };
    return e;
}

// Calls of both kinds go into one list, so the order between PNG and JPEG writes is checked too.
// Each writer keeps a pointer to this object, which must outlive it and not be moved.
struct Written {
    std::vector<std::string> calls;
    std::vector<std::vector<uint32_t>> pixels;
    ImageDump::Writer Writer(const char* kind)
    {
        return [this, kind](const std::string& path, int w, int h, const uint32_t* px) {
            calls.push_back(std::string(kind) + " " + GetFileName(path) + " " + std::to_string(w) + "x" +
                            std::to_string(h));
            pixels.emplace_back(px, px + size_t(w) * size_t(h));
            return true;
        };
    }
};

} // namespace

TEST(ImageDump, Sizes)
{
    struct {
        const char* name;
        std::function<void(ImageDumpEntry&)> set;
        int64_t total;
    } cases[] = {
        {"bits and surface", [](ImageDumpEntry& e) { e.hasBits = e.hasSurface = true; }, 480000},
        {"palette", [](ImageDumpEntry& e) { e.hasPalette = true; }, 60000 + 1024},
        {"native data", [](ImageDumpEntry& e) { e.hasNativeData = true; }, 240000},
        {"native data with a palette", [](ImageDumpEntry& e) { e.hasNativeData = e.hasPalette = true; },
         60000 + 1024 + 1024},
        {"run lengths", [](ImageDumpEntry& e) { e.hasRLAlpha = e.hasRLAdditive = true; }, 120000},
        {"texture", [](ImageDumpEntry& e) { e.hasTexture = true; e.textureBytes = 4096; }, 4096},
        {"texture bytes without a texture", [](ImageDumpEntry& e) { e.textureBytes = 4096; }, 0},
    };
    // The entry has 60,000 pixels. Bits, surface and native data take four bytes a pixel each,
    // 240,000. A palette counts one byte a pixel plus 1,024, and native data beside it adds 1,024
    // more in place of 240,000. Texture bytes count only when the texture flag is set.
    for (auto& c : cases) {
        ImageDumpEntry e = TestImage(300, 200);
        c.set(e);
        EXPECT_EQ(ImageDump::Sizes(e).total, c.total) << c.name;
    }
    struct {
        int32_t code;
        const char* name;
    } formats[] = {{1, "A8R8G8B8"}, {2, "A4R4G4B4"}, {4, "R5G6B5"}, {8, "Palette8"}, {3, ""}};
    for (auto& f : formats)
        EXPECT_STREQ(ImageDump::TextureFormatName(f.code), f.name);
}

TEST(ImageDump, ThumbnailTakesTheNearestPixel)
{
    // 3 x 2 source: thumbnail column x takes source column floor((x + 0.5) * 3 / 64).
    const uint32_t src[] = {1, 2, 3, 4, 5, 6};
    // Column 20 gives 20.5 * 3 / 64 = 0.96, source column 0, and column 21 gives 1.008, source
    // column 1; the next change falls between 42 (1.99) and 43 (2.04). Rows work alike: 31.5 * 2 /
    // 64 = 0.98 and 32.5 * 2 / 64 = 1.02.
    const std::vector<uint32_t> t = ImageDump::Thumbnail(src, 3, 2);
    ASSERT_EQ(t.size(), 64u * 64u);
    EXPECT_EQ(t[20], 1u);
    EXPECT_EQ(t[21], 2u);
    EXPECT_EQ(t[42], 2u);
    EXPECT_EQ(t[43], 3u);
    EXPECT_EQ(t[31 * 64 + 0], 1u);
    EXPECT_EQ(t[32 * 64 + 0], 4u);
    EXPECT_EQ(t[63 * 64 + 63], 6u);
}

TEST(ImageDump, ListAndPictures)
{
    testsupport::TempDir dir;
    dir.Write("_dump/stale.png", "old");

    ImageDumpEntry small = TestImage(10, 10);
    small.hasBits = true;
    small.hasAlpha = true;
    small.filePath = "images\\a&b<1>.png";
    ImageDumpEntry big = TestImage(300, 200);
    big.hasBits = big.hasSurface = true;
    big.isVolatile = true;
    big.filePath = "images\\big.jpg";
    ImageDumpEntry empty = TestImage(0, 0);
    empty.hasPalette = true;
    empty.hasTexture = true;
    empty.textureFormat = 8;
    empty.textureBytes = 2048;

    Written w;
    // Rows come out by falling total, not in the order passed: big with 480,000 bytes, empty with
    // 1,024 + 2,048 = 3,072, small with 400. The numbers in the file names follow that order, so
    // small becomes 0002.
    ASSERT_TRUE(ImageDump::Write(dir / "_dump", "Mon Jan  1 00:00:00 2024\n", {small, big, empty}, w.Writer("png"),
                                 w.Writer("jpeg")));
    EXPECT_FALSE(dir.Exists("_dump/stale.png"));
    const std::string nb = "<TD>&nbsp;</TD>\n";
    const std::string expected =
        "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>Mon Jan  1 00:00:00 2024\n</B></FONT><BR>\n"
        "Total Image Allocation: 483,472 bytes<BR><TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>"
        "<TR><TD><A HREF=img0000.png><IMG SRC=thumb0000.jpg WIDTH=64 HEIGHT=64></A></TD>\n"
        "<TD ALIGN=RIGHT>300 x 200<BR>480,000 bytes</TD>\n"
        "<TD>mBits<BR>240,000</TD>\n" + nb + "<TD>DDSurface<BR>240,000</TD>\n" + nb +
        "<TD>Volatile</TD>\n" + nb + nb + nb + nb + nb + nb +
        "<TD>images\\big.jpg</TD>\n"
        "</TR>\n"
        "<TR><TD><A HREF=img0001.png><IMG SRC=thumb0001.jpg WIDTH=64 HEIGHT=64></A></TD>\n"
        "<TD ALIGN=RIGHT>0 x 0<BR>3,072 bytes</TD>\n" + nb +
        "<TD>Palletized<BR>1,024</TD>\n" + nb + "<TD>Texture<BR>Palette8<BR>2,048</TD>\n" + nb + nb + nb + nb + nb +
        nb + nb + nb +
        "</TR>\n"
        "<TR><TD><A HREF=img0002.png><IMG SRC=thumb0002.jpg WIDTH=64 HEIGHT=64></A></TD>\n"
        "<TD ALIGN=RIGHT>10 x 10<BR>400 bytes</TD>\n"
        "<TD>mBits<BR>400</TD>\n" + nb + nb + nb + nb + nb + "<TD>HasAlpha</TD>\n" + nb + nb + nb + nb +
        "<TD>images\\a&amp;b&lt;1&gt;.png</TD>\n"
        "</TR>\n"
        "<TD>Totals</TD>\n<TD>483,472</TD>\n<TD>240,400</TD>\n<TD>1,024</TD>\n<TD>240,000</TD>\n<TD>2,048</TD>\n" +
        nb + nb + nb + nb + "<TD>0</TD>\n<TD>0</TD>\n<TD>0</TD>\n" + nb + "</TABLE></CENTER></BODY></HTML>\n";
    EXPECT_EQ(dir.Read("_dump/imagelist.html"), expected);

    // Pictures for the two images with pixels; the empty one has none.
    EXPECT_EQ(w.calls, (std::vector<std::string>{"jpeg thumb0000.jpg 64x64", "png img0000.png 300x200",
                                                 "jpeg thumb0002.jpg 64x64", "png img0002.png 10x10"}));
    // Each thumbnail is written before its full picture, so index 1 is the full picture of the
    // first row.
    EXPECT_EQ(w.pixels[1], big.pixels());
}

TEST(ImageDump, GrandTotalPastTwoGigabytes)
{
    testsupport::TempDir dir;
    std::vector<ImageDumpEntry> images;
    for (int i = 0; i < 3; ++i) {
        ImageDumpEntry e;
        // At four bytes a pixel, bits and surface take 1,600,000,000 bytes each. One image is thus
        // past the signed 32-bit limit of 2,147,483,647, and the sum of three, 9,600,000,000, is
        // past the unsigned one as well.
        e.width = e.height = 20000;
        e.hasBits = e.hasSurface = true;
        images.push_back(e);
    }
    ASSERT_TRUE(ImageDump::Write(dir / "_dump", "t\n", images, nullptr, nullptr));
    const std::string html = dir.Read("_dump/imagelist.html");
    EXPECT_NE(html.find("Total Image Allocation: 9,600,000,000 bytes<BR>"), std::string::npos);
    EXPECT_NE(html.find("<TD ALIGN=RIGHT>20000 x 20000<BR>3,200,000,000 bytes</TD>"), std::string::npos);
}

TEST(ImageDump, DumpImagesOfTheApplication)
{
    plat::NullPlatform platform;
    testsupport::TempDir dir;
    SetAppDataFolder(dir.Path() + "/");
    Written w;
    // The hooks are global and this writer points at w, so they are reset below before w goes out
    // of scope. The test sets no JPEG writer, which is why the PNG is the one call expected.
    gDebugToolHooks.writePng = w.Writer("png");
    gDebugToolHooks.listImages = [](ZelkAppBase&, std::vector<ImageDumpEntry>& images) {
        ImageDumpEntry e = TestImage(2, 2);
        e.hasBits = true;
        images.push_back(e);
    };
    {
        ZelkAppBase app;
        app.DumpImages();
    }
    gDebugToolHooks = DebugToolHooks();
    SetAppDataFolder("");

    const std::string html = dir.Read("_dump/imagelist.html");
    // The local time as asctime writes it, then the one row.
    EXPECT_TRUE(std::regex_search(html, std::regex("^<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=\\+2><B>"
                                                   "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n"
                                                   "</B></FONT><BR>\n")))
        << html;
    EXPECT_NE(html.find("<TD ALIGN=RIGHT>2 x 2<BR>16 bytes</TD>"), std::string::npos);
    EXPECT_EQ(w.calls, std::vector<std::string>{"png img0000.png 2x2"});
}
