// Fonts as the application hands them out: the resource manager's system,
// image and copied fonts, and the default label fonts of buttons and dialogs.
#include "FontTestSupport.h"

#include "framework/app/AppResourceHost.h"
#include "framework/fonts/FontData.h"
#include "framework/fonts/ImageFont.h"
#include "framework/fonts/SysFont.h"
#include "framework/resources/ResourceManager.h"
#include "framework/widgets/SysFontMaker.h"

#include <gtest/gtest.h>

using namespace Zelk;
using namespace fonttest;

// Loads a system font, an image font and a reference to the image font from one manifest, then a
// group whose font file does not exist.
TEST(AppFonts, TheResourceManagerMakesEachKindOfFont)
{
    TestApp test;
    TestImages images;
    testsupport::TempDir dir;
    std::string sample = std::string(ZELK_FIXTURES) + "/fonts/sample.txt";
    dir.Write("resources.xml", "<ResourceManifest><Resources id=\"Fonts\">"
                               "<Font id=\"SYS\" path=\"!sys:Arial\" size=\"12\" bold=\"\" shadow=\"\"/>"
                               "<Font id=\"IMG\" path=\"" + sample + "\" tags=\"outline, bold\"/>"
                               "<Font id=\"REF\" path=\"!ref:IMG\"/>"
                               "</Resources><Resources id=\"Broken\">"
                               "<Font id=\"NONE\" path=\"" + dir / "missing.txt" + "\"/>"
                               "</Resources></ResourceManifest>");
    ResourceManager manager(&test.app, std::make_unique<AppResourceHost>(&test.app));
    ASSERT_TRUE(manager.ParseResourcesFile(dir / "resources.xml")) << manager.GetErrorText();
    ASSERT_TRUE(manager.LoadResources("Fonts")) << manager.GetErrorText();

    auto* sys = dynamic_cast<SysFont*>(manager.GetFontThrow("SYS"));
    ASSERT_TRUE(sys);
    EXPECT_TRUE(sys->mDrawShadow);
    // The weight of 700 already makes the face bold, so nothing is simulated on top.
    EXPECT_FALSE(sys->mSimulateBold);
    EXPECT_EQ(sys->GetTextFont()->Desc().weight, 700);
    // The size of 12 becomes a height of 16, a ratio of 4 / 3; in the next test 10 gives 13.
    EXPECT_EQ(sys->GetTextFont()->Desc().height, 16);

    auto* image = dynamic_cast<ImageFont*>(manager.GetFontThrow("IMG"));
    ASSERT_TRUE(image);
    // The manifest's tags are split at the comma, trimmed and matched in upper case.
    EXPECT_TRUE(image->HasTag("OUTLINE") && image->HasTag("BOLD"));
    EXPECT_EQ(ActiveLayerNames(*image), (std::vector<std::string>{"MAIN", "OUTLINE", "BOLD"}));
    auto* copy = dynamic_cast<ImageFont*>(manager.GetFontThrow("REF"));
    ASSERT_TRUE(copy);
    // The reference gives a font object of its own that shares the loaded description.
    EXPECT_NE(copy, image);
    EXPECT_EQ(copy->mFontData, image->mFontData);

    EXPECT_FALSE(manager.LoadResources("Broken"));
    EXPECT_EQ(manager.GetErrorText(), "Failed to load font: " + dir / "missing.txt");
}

namespace {

// Only the address of this maker is compared below, so returning no font is enough.
std::unique_ptr<Font> KeepMine(WidgetHost*, const std::string&, int, int)
{
    return nullptr;
}

} // namespace

// Init puts the application's font maker into the global pointer only if it is null, and the
// application clears only what it put there.
TEST(AppFonts, ButtonsAndDialogsGetSystemFontsOnceTheApplicationStarts)
{
    plat::NullPlatform platform;
    // A maker left over from another test would be kept by Init, and the checks below would then
    // test the wrong one.
    ASSERT_EQ(gSysFontMaker, nullptr);
    {
        // The scope destroys the application before the pointer is checked again. The font is
        // declared after it and so goes first.
        ZelkAppBase app;
        app.Init();
        std::unique_ptr<Font> font(MakeSysFont(&app, "Arial Unicode MS", 10, 0));
        ASSERT_TRUE(dynamic_cast<SysFont*>(font.get()));
        EXPECT_EQ(platform.text.Requests().back().face, "Arial Unicode MS");
        EXPECT_EQ(platform.text.Requests().back().height, 13);
    }
    EXPECT_EQ(gSysFontMaker, nullptr) << "the application takes its maker out again";

    gSysFontMaker = &KeepMine; // a program's (or a test's) own maker stays
    {
        ZelkAppBase app;
        app.Init();
        EXPECT_EQ(gSysFontMaker, &KeepMine);
    }
    // The application's end must not clear a maker it did not install.
    EXPECT_EQ(gSysFontMaker, &KeepMine);
    // The pointer is global, so the next test needs it null again.
    gSysFontMaker = nullptr;
}
