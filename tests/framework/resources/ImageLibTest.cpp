/*
 * Checks how ImageLib gets from a name to a picture: the files it tries and their order, the
 * merging of an alpha image or its use alone, the reason given after a failed read, and the Targa
 * layouts it takes. Each test runs a table of cases through GetImage, with either an in-memory
 * archive layer that lists the names opened or real files in a temporary directory. The tests
 * change ImageLib's global settings on the way, so the order of steps within a test matters.
 */
#include "tests/framework/resources/FakePakInterface.h"
#include "tests/framework/resources/ImageTestSupport.h"
#include "tools/imagefixtures/FixturePattern.h"

using fixtures::PaletteColour;
using fixtures::PatternPixel;

namespace {

// The order of the list is part of what is expected, since the tests compare it with the names in
// the order they were opened.
std::vector<std::string> Kinds(const std::string& base)
{
    std::vector<std::string> out;
    for (const char* ext : {".tga", ".jpg", ".png", ".gif", ".j2k", ".jp2"})
        out.push_back(base + ext);
    return out;
}

// Keeps the parts in order: a name without extension that also looks for alpha images expects
// three runs of six names, 18 in all.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(ImageLibTest, NamesAreTriedByExtensionInTheFixedOrder)
{
    // Comes first because the .j2k and .jp2 names are opened only while the codec is loaded.
    ImageLib::LoadJ2kCodec();
    ASSERT_NE(ImageLib::gJ2kCodecModule, nullptr);
    // An extension is recognised in any case and opened in lower case, and an unknown one opens
    // nothing. A dot in a folder name is not an extension. The underscore of an alpha image goes
    // after the last slash, of either kind, and then at the end of the name.
    struct Case {
        std::string name;
        bool alpha;
        std::vector<std::string> opened;
    } cases[] = {
        {"logo", false, Kinds("logo")},
        {"logo.PNG", false, {"logo.png"}},
        {"logo.Jp2", false, {"logo.jp2"}},
        {"logo.jpeg", false, {}},
        {"logo.bmp", false, {}},
        {"data.old\\logo", false, Kinds("data.old\\logo")},
        {"img/a.b\\logo", true, Join({Kinds("img/a.b\\logo"), Kinds("img/a.b\\_logo"), Kinds("img/a.b\\logo_")})},
        {"img\\logo.png", true, {"img\\logo.png", "img\\_logo.png"}}, // "logo.png_" tries no reader
    };
    for (const Case& c : cases) {
        // A new fake for each case starts with an empty list, and it is gone before the next one
        // has to be published.
        FakePakInterface pak;
        ASSERT_TRUE(pak.Publish());
        // The fake holds no entries and the disk is expected to have no such files, so the search
        // runs through its whole list.
        EXPECT_EQ(ImageLib::GetImage(c.name, c.alpha), nullptr);
        EXPECT_EQ(pak.opened, c.opened) << c.name;
    }

    // Without the codec the JPEG-2000 kinds open nothing.
    ImageLib::FreeJ2kCodec();
    FakePakInterface pak;
    ASSERT_TRUE(pak.Publish());
    // This call leaves the alpha argument at its default, so the switch is what keeps the
    // underscore names out of the list.
    ImageLib::gLoadAlphaImages = false;
    EXPECT_EQ(ImageLib::GetImage("logo"), nullptr);
    EXPECT_EQ(pak.opened, std::vector<std::string>({"logo.tga", "logo.jpg", "logo.png", "logo.gif"}));
}

TEST_F(ImageLibTest, AlphaImagesGiveTheAlphaChannelOrStandIn)
{
    const std::string rgba = ImageFixture("rgba.png"); // 5 x 4, the pattern
    const std::string mask = ImageFixture("mask.gif");  // 5 x 4, palette entry i at pixel i
    const std::string small = ImageFixture("transparent.gif"); // 2 x 2

    std::vector<uint32_t> pattern, merged, fromMask, maskPixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            // The mask's blue channel is what should become alpha.
            uint32_t blue = PaletteColour(y * 5 + x) & 0xFF;
            pattern.push_back(PatternPixel(x, y));
            // Colour comes from the picture and alpha from the mask: 0x80102030 under a mask with
            // blue 0x40 becomes 0x40102030.
            merged.push_back((PatternPixel(x, y) & 0xFFFFFF) | blue << 24);
            fromMask.push_back(blue << 24 | 0x123456);
            maskPixels.push_back(PaletteColour(y * 5 + x));
        }

    // In order: a mask of the picture's size replaces its alpha; a 2 x 2 mask for a 5 x 4 picture
    // is ignored; a mask alone, with the underscore at either end, gives the set colour; a mask
    // under the plain name is an ordinary picture. The first case also asks with other letter case
    // and slashes than the files were written with.
    struct Case {
        std::vector<std::pair<std::string, std::string>> files;
        std::string name;
        std::vector<uint32_t> expect;
    } cases[] = {
        {{{"Images/Button.png", rgba}, {"Images/_button.gif", mask}}, "images\\button", merged},
        {{{"images/button.png", rgba}, {"images/_button.gif", small}}, "images\\button", pattern},
        {{{"images/shadow_.gif", mask}}, "images\\shadow", fromMask},
        {{{"images/_shadow.gif", mask}}, "images/shadow", fromMask},
        {{{"images/shadow.gif", mask}}, "images/shadow", maskPixels},
    };
    ImageLib::gAlphaImageColor = 0xFF123456; // only the colour bits count
    for (const Case& c : cases) {
        // A directory of its own keeps one case from finding the mask of another.
        testsupport::TempDir files;
        for (const auto& f : c.files)
            files.Write(f.first, f.second);
        ImagePtr image(ImageLib::GetImage(files.Path() + "/" + c.name));
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(Pixels(image.get()), c.expect) << c.name;
    }

    // Switched off, the alpha image is not looked for.
    ImageLib::gLoadAlphaImages = false;
    // With the switch on, this mask would stand in for the missing picture, as in the cases above.
    dir.Write("_only.gif", mask);
    EXPECT_EQ(ImageLib::GetImage(dir / "only"), nullptr);
}

// After a name gave no image: why, when a file was there; nothing when none
// was, or when an image (the alpha image alone among them) came.
TEST_F(ImageLibTest, ANameThatGaveNoImageTellsWhyWhenAFileWasThere)
{
    const std::string png = ImageFixture("rgba.png");
    dir.Write("cut.png", png.substr(0, png.size() / 2));
    dir.Write("good.png", png);
    dir.Write("_alpha.gif", ImageFixture("mask.gif"));
    dir.Write("empty.tga", "");
    // The rows run one after another, so "good" following "empty" also shows that a success clears
    // the earlier reason. "cut" and "cut.png" must give the same text, whether the extension was
    // given or searched for.
    struct Case {
        const char* name;
        bool image;
        const char* why;
    } cases[] = {
        {"missing", false, ""},
        {"cut", false, "PNG picture that cannot be read (damaged, or more than 4096 x 4096 pixels)"},
        {"cut.png", false, "PNG picture that cannot be read (damaged, or more than 4096 x 4096 pixels)"},
        {"empty", false, "TGA picture that cannot be read (damaged, or more than 4096 x 4096 pixels)"},
        {"good", true, ""},
        {"alpha", true, ""},
    };
    for (const Case& c : cases) {
        ImagePtr image(ImageLib::GetImage(dir / c.name));
        EXPECT_EQ(image != nullptr, c.image) << c.name;
        EXPECT_EQ(ImageLib::LastReadProblem(), c.why) << c.name;
    }
}

TEST_F(ImageLibTest, TargaReadsOnlyUncompressedTopDownTrueColour)
{
    // The alphas run from 0 to 0xFF, so a reader that made pixels opaque or scaled their colours
    // would be noticed.
    const std::vector<uint32_t> px = {0x80102030, 0xFF405060, 0x00708090, 0x12345678, 0xFFFFFFFF, 0x00000001};
    // In the Targa header, type 2 is uncompressed true colour, 10 is its run-length form and 1 is
    // colour-mapped. Descriptor 0x28 is the top-down bit 0x20 plus 8 alpha bits; 0x08 lacks that
    // bit and so means bottom-up. The row with its pixels cut short keeps the 18-byte header, five
    // whole pixels and two bytes of the sixth.
    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"plain", Tga(2, 32, 0x28, 3, 2, px), true},
        {"image ID and colour map skipped", Tga(2, 32, 0x28, 3, 2, px, 7, 2), true},
        {"bottom-up", Tga(2, 32, 0x08, 3, 2, px), false},
        {"24 bits", Tga(2, 24, 0x28, 3, 2, px), false},
        {"run-length", Tga(10, 32, 0x28, 3, 2, px), false},
        {"colour-mapped", Tga(1, 32, 0x28, 3, 2, px), false},
        {"pixels cut short", Tga(2, 32, 0x28, 3, 2, px).substr(0, 18 + 5 * 4 + 2), false},
        {"colour map, no pixels", Tga(2, 32, 0x28, 3, 2, {}, 0, 40), false},
        {"header cut short", Tga(2, 32, 0x28, 3, 2, px).substr(0, 17), false},
        {"no pixels", Tga(2, 32, 0x28, 0, 2, {}), false},
        {"huge", Tga(2, 32, 0x28, 65535, 65535, px), false},
    };
    for (const Case& c : cases) {
        dir.Write("t.tga", c.bytes);
        // Alpha images are turned off, so the result depends on t.tga alone.
        ImagePtr image(ImageLib::GetImage(dir / "t", false));
        if (!c.loads) {
            EXPECT_EQ(image, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(image, nullptr) << c.what;
        EXPECT_EQ(image->mWidth, 3);
        EXPECT_EQ(image->mHeight, 2);
        EXPECT_EQ(Pixels(image.get()), px) << c.what;
    }
}

} // namespace
