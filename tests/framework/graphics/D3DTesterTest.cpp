// The 3D capability test: adapter lists, video memory, texture formats, the
// five rendered tests on the software device and on devices that misbehave.
#include "D3DFixture.h"

#include "framework/graphics/D3DTester.h"
#include "tests/support/TempDir.h"
#include "tests/support/CurrentFolder.h"

#include <ctime>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

using namespace Zelk;
using namespace Zelk::test;

namespace {

// Stamps the file with noon on 15 June of the given year, local time, so that no time zone shift
// can move it into a neighbouring year. The tm fields count years from 1900 and months from 0,
// which makes 5 June. A failed assertion here ends only this helper, not the test that called it.
void SetYear(const std::string& path, int year)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = 5;
    t.tm_mday = 15;
    t.tm_hour = 12;
    const time_t when = mktime(&t);
    struct utimbuf times = {when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

class Tester3D : public ::testing::Test {
protected:
    // The limits are in megabytes and make the memory cases small: below 6 is a failure, below 14
    // a warning. A constructor can't hold an ASSERT, so a failed creation is reported by EXPECT
    // and the test goes on.
    Tester3D()
    {
        app.mRegKey = "Test Co\\Test Game";
        tester.mMinVidMemory = 6;
        tester.mRecommendedVidMemory = 14;
        plat::DirectDrawDevice::Get().config.adapter.description = "NVIDIA GeForce4 Ti 4200";
        EXPECT_EQ(plat::DirectDrawCreateEx(&dd), plat::DD_OK);
    }
    // The tester lets go of its objects before the fixture gives up its own reference to the
    // DirectDraw object they were made from.
    ~Tester3D() override
    {
        tester.Cleanup();
        dd->Release();
    }

    // The whole test in an empty game folder.
    void Run()
    {
        // The adapter lists are looked up in the current folder, so an empty one means a run
        // without lists.
        testsupport::CurrentFolder here(folder.Path());
        tester.RunAndRecord(0, dd);
    }

    // Declared first, so the device defaults are in place before the other members are built and
    // are put back only after the others are gone.
    CleanDevices devices;
    plat::NullPlatform platform;
    ZelkAppBase app;
    testsupport::TempDir folder;
    D3DTester tester;
    plat::DirectDraw* dd = nullptr;
};

} // namespace

// Asks IsAdapterSupported directly, with the driver year set by hand, so no driver file or device
// is needed. Without lists a known word or a recent driver is enough. An allow list that exists
// replaces both: the 2005 Voodoo3 and even the 2005 GeForce2 are refused when no entry matches. A
// match on the deny list refuses the card even when the allow list names it.
TEST_F(Tester3D, AdapterLists)
{
    struct Case {
        const char* name;
        const char* allow; // vhw.dat, or null for no file
        const char* deny;  // vhwb.dat
        const char* description;
        int year;
        bool supported;
    } cases[] = {
        {"no lists, a known word in any case", nullptr, nullptr, "ATI RADEON 7500", 2001, true},
        {"no lists, a recent driver", nullptr, nullptr, "Generic VGA", 2003, true},
        {"no lists, an old driver", nullptr, nullptr, "Generic VGA", 1999, false},
        {"\"ati\" needs its blank", nullptr, nullptr, "Matrox Corporation G400", 1999, false},
        {"an allow list of blank lines allows nothing", " \n\t\n\r\n", nullptr, "NVIDIA GeForce2", 2005, false},
        {"an allow list entry", "s3 savage\nradeon\n", nullptr, "ATI RADEON 9800", 1999, true},
        {"missing from the allow list", "radeon\n", nullptr, "3dfx Voodoo3", 2005, false},
        {"a deny entry between blanks, in lower case", nullptr, "  geforce2 mx \r\n", "NVIDIA GEFORCE2 MX 400",
         2005, false},
        {"the deny list wins", "nvidia\n", "mx 400\n", "NVIDIA GeForce2 MX 400", 2005, false},
        {"not on the deny list", nullptr, "geforce2 mx\n", "NVIDIA GeForce4 Ti", 1999, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so a list written for one is never found by the next.
        testsupport::TempDir game;
        if (c.allow)
            game.Write("vhw.dat", c.allow);
        if (c.deny)
            game.Write("vhwb.dat", c.deny);
        // Declared after the folder, so it is destroyed first, while the folder still exists.
        testsupport::CurrentFolder here(game.Path());
        tester.mDriverYear = c.year;
        EXPECT_EQ(tester.IsAdapterSupported(c.description), c.supported);
    }
}

// The driver's year comes from the file's modification time, and the same tester runs again after
// each change, so nothing of an earlier run may stay behind in its results.
TEST_F(Tester3D, AdapterIdentityAndDriverYear)
{
    testsupport::TempDir system;
    system.Write("zdrv.dll", "driver");
    plat::DesktopConfig& config = plat::DirectDrawDevice::Get().config;
    config.systemFolder = system.Path();
    config.adapter.description = "Generic VGA";
    config.adapter.driver = "ZDRV.DLL"; // a bare name: found in the system folder, in any case

    SetYear(system / "zdrv.dll", 2001);
    Run();
    EXPECT_EQ(tester.mDriverYear, 2001);
    // An unsupported card is only a warning; the failure reason stays empty. Generic VGA holds no
    // known word, so the year alone decides here.
    EXPECT_EQ(tester.mWarning, "Unsupported video card: Generic VGA");
    EXPECT_EQ(tester.mFailureReason, "");

    SetYear(system / "zdrv.dll", 2003);
    Run();
    EXPECT_EQ(tester.mWarning, "");

    // The other interface names the adapter when its module is there.
    plat::D3DSettings::Get().direct3D8Present = true;
    plat::D3DSettings::Get().direct3D8Adapter.description = "RADEON 9600";
    // There is no such file, so the year comes out as 0, and the card has to pass on its name
    // alone.
    plat::D3DSettings::Get().direct3D8Adapter.driver = system / "none.dll";
    // A mark in the first byte shows that the GUID comes from the same adapter record as the
    // description.
    plat::D3DSettings::Get().direct3D8Adapter.guid[0] = 0x42;
    Run();
    EXPECT_EQ(tester.mDescription, "RADEON 9600");
    EXPECT_EQ(tester.mDisplayGUID[0], 0x42);
    EXPECT_EQ(tester.mDriverYear, 0);
    EXPECT_EQ(tester.mWarning, "") << "radeon is a known word";
    // The settings still say the interface is present, but without its module the tester goes back
    // to the DirectDraw adapter.
    platform.modules.SetAbsent("d3d8.dll", true);
    Run();
    EXPECT_EQ(tester.mDescription, "Generic VGA");
}

// The desktop's own memory is added to what is reported: 1024 x 768 x 4 bytes are 3 MB. So 2 MB
// counts as 5, below the minimum of 6; 4 MB as 7, enough but under the recommended 14; 16 MB as
// 19, which is clean. A failed query only warns and doesn't stop the test.
TEST_F(Tester3D, VideoMemory)
{
    struct Case {
        uint32_t megabytes;
        int32_t failure;
        bool passes;
        const char* reason;
        const char* warning;
    } cases[] = {
        {4, 0, true, "", "Low video memory."}, // 4 + 3 for a 1024 x 768 x 32 desktop = 7
        {2, 0, false, "Not enough video memory.", ""},
        {16, 0, true, "", ""},
        {16, plat::DDERR_NODIRECTDRAWHW, true, "", "GetAvailableVidMem failed: DDERR_NODIRECTDRAWHW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.megabytes);
        plat::DirectDrawDevice::Get().config.videoMemory = c.megabytes << 20;
        // Arms a failure for the next call of that name only, so the other cases are not touched.
        if (c.failure)
            plat::DirectDrawDevice::Get().FailNext("GetAvailableVidMem", c.failure);
        testsupport::CurrentFolder here(folder.Path());
        EXPECT_EQ(tester.Test(0, dd), c.passes);
        EXPECT_EQ(tester.mFailureReason, c.reason);
        EXPECT_EQ(tester.mWarning, c.warning) << "a warning of the memory check survives";
        if (c.passes) {
            EXPECT_TRUE(tester.RunBlendTests());
        }
        // Checked again after the blend tests, which must neither drop the memory warning nor add
        // one of their own.
        EXPECT_EQ(tester.mWarning, c.warning);
        // Test and RunBlendTests are called directly here, so the objects that RunAndRecord would
        // release have to be released by hand.
        tester.Cleanup();
    }
}

// The reference reaches into the process-wide settings, so both removals add up: the first leaves
// A4R4G4B4 to fall back on and gives a warning, the second leaves neither format and gives a
// failure.
TEST_F(Tester3D, TextureFormats)
{
    std::vector<plat::DDPixelFormat>& formats = plat::D3DSettings::Get().textureFormats;
    formats.erase(formats.begin()); // no A8R8G8B8
    Run();
    EXPECT_EQ(tester.mFailureReason, "");
    EXPECT_EQ(tester.mWarning, "A8R8G8B8 texture format not supported.");
    EXPECT_FALSE(gTestUsesA8R8G8B8) << "the tests ran with A4R4G4B4 textures";

    formats.erase(formats.begin()); // nor A4R4G4B4
    Run();
    EXPECT_EQ(tester.mFailureReason, "A4R4G4B4 and A8R8G8B8 texture formats not supported.");
}

TEST_F(Tester3D, AllFiveTestsPassOnTheSoftwareDevice)
{
    for (int depth : {32, 16}) {
        SCOPED_TRACE(depth);
        plat::DirectDrawDevice::Get().config.bitDepth = depth;
        // Counted before the run and compared after it, since surfaces made elsewhere may be alive
        // too; a surface the tester kept would raise the number.
        const int live = plat::DirectDrawDevice::Get().liveSurfaces;
        Run();
        EXPECT_EQ(tester.mFailureReason, "");
        EXPECT_EQ(tester.mWarning, "");
        EXPECT_TRUE(gTestUsesA8R8G8B8);
        EXPECT_EQ(tester.mDD, nullptr) << "its objects go when the run is over";
        EXPECT_EQ(plat::DirectDrawDevice::Get().liveSurfaces, live);
        EXPECT_FALSE(tester.mResultChanged);
    }
}

// A distort function sees the render states, the position and the colour of a pixel and returns
// the colour to use instead. Each case picks its pixels by blend state, position or colour, so
// that one of the five tests goes wrong and gives its own message. A wrong blend is a failure,
// while an uneven block or a clipping fault is only a warning.
TEST_F(Tester3D, DevicesThatMisbehave)
{
    using States = plat::D3DRenderStates;
    // The vertex alpha case leaves pixels of this colour alone, and the clipping case changes no
    // others.
    const uint32_t white = 0xFFFFFFFF;
    struct Case {
        const char* name;
        std::function<uint32_t(const States&, int, int, uint32_t)> distort;
        const char* reason;
        const char* warning;
    } cases[] = {
        {"alpha ignored",
         [](const States& s, int, int, uint32_t p) {
             return s.destBlend == plat::D3DBLEND_INVSRCALPHA && s.alphaOp != plat::D3DTOP_MODULATE ? 0xFFFF0000 : p;
         },
         "Alpha blend Not Supported", ""},
        {"additive ignored",
         [](const States& s, int, int, uint32_t p) { return s.srcBlend == plat::D3DBLEND_ONE ? 0xFF404040 : p; },
         "Additive blend not supported.", ""},
        {"alpha-add ignored",
         [](const States& s, int, int, uint32_t p) {
             return s.srcBlend == plat::D3DBLEND_SRCALPHA && s.destBlend == plat::D3DBLEND_ONE ? 0xFFFFFFFF : p;
         },
         "AlphaAdd blend not supported.", ""},
        {"vertex alpha ignored",
         [white](const States& s, int, int, uint32_t p) {
             return s.alphaOp == plat::D3DTOP_MODULATE && p != white ? 0xFFFF0000 : p;
         },
         "AlphaModulated blend not supported.", ""},
        {"additive block not uniform",
         [](const States& s, int x, int y, uint32_t p) {
             return s.srcBlend == plat::D3DBLEND_ONE && ((x + y) & 1) ? p + 0x010101 : p;
         },
         "", "Additive blend test not uniform."},
        {"clipped columns lost",
         [white](const States&, int x, int, uint32_t p) { return p == white && x < 4 ? 0xFF000000 : p; }, "",
         "Clip problem detected."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the function of the case before, so distortions never add up.
        plat::D3DSettings::Get().distort = c.distort;
        Run();
        EXPECT_EQ(tester.mFailureReason, c.reason);
        EXPECT_EQ(tester.mWarning, c.warning);
    }
}

// Writes the copied picture by hand and calls the check alone, to find its limits. The distance is
// the sum of the squared channel differences.
TEST_F(Tester3D, BlendCheckLimits)
{
    testsupport::CurrentFolder here(folder.Path());
    // Gives the test image its 100 x 100 pixels; the fills below write straight into them.
    ASSERT_TRUE(tester.Test(0, dd));
    auto fill = [&](uint32_t p) {
        for (int i = 0; i < 100 * 100; ++i)
            tester.mTestImage.mBits[i] = p;
    };
    // The pixels have alpha FF and the expected colour has none, yet they match: alpha takes no
    // part in the comparison.
    fill(0xFF7F007F);
    EXPECT_TRUE(tester.CheckBlendResult(0x7F007F, "bad", "uneven"));
    EXPECT_EQ(tester.mWarning, "");
    // 16 in each channel is a distance of 768: close, but not uniform.
    tester.mTestImage.mBits[9 * 100 + 9] = 0xFF8F108F;
    EXPECT_TRUE(tester.CheckBlendResult(0x7F007F, "bad", "uneven"));
    EXPECT_EQ(tester.mWarning, "uneven");
    EXPECT_EQ(tester.mFailureReason, "");
    // The pixel at column 9, row 9 is the last one inside the block. 17 * 17 + 16 * 16 + 16 * 16 =
    // 801 fails where 768 passed, so the limit lies between the two.
    tester.mTestImage.mBits[9 * 100 + 9] = 0xFF90108F; // 17, 16, 16: 801
    EXPECT_FALSE(tester.CheckBlendResult(0x7F007F, "bad", "uneven"));
    EXPECT_EQ(tester.mFailureReason, "bad");
    // Only the top-left 10 x 10 pixels count.
    fill(0xFF7F007F);
    // Index 10 is row 0, column 10, the first column outside the block. Black is 2 * 127 * 127 =
    // 32258 away, so the check would fail if the pixel counted.
    tester.mTestImage.mBits[10] = 0xFF000000;
    // The reason still holds the text of the failed check above.
    tester.mFailureReason.clear();
    tester.mWarning.clear();
    EXPECT_TRUE(tester.CheckBlendResult(0x7F007F, "bad", "uneven"));
    EXPECT_EQ(tester.mWarning, "");
}

// Each operation fails once with the same code, so only the name of the step tells the reasons
// apart. The tester is reused, which also shows that a run broken off at any of these steps leaves
// it able to start again.
TEST_F(Tester3D, FailingCalls)
{
    struct Case {
        const char* operation;
        const char* reason;
    } cases[] = {
        {"CreateDevice", "DXError - CreateDevice: DDERR_OUTOFVIDEOMEMORY"},
        {"QueryDirect3D", "DXError - QueryInterface IID_IDirect3D7: DDERR_OUTOFVIDEOMEMORY"},
        {"CreateSurface", "DXError - CreateSurface (Primary): DDERR_OUTOFVIDEOMEMORY"},
        {"EnumTextureFormats", "DXError - EnumTextureFormats: DDERR_OUTOFVIDEOMEMORY"},
        {"DrawPrimitive", "DXError - DrawPrimitive: DDERR_OUTOFVIDEOMEMORY"},
        {"Clear", "DXError - Clear: DDERR_OUTOFVIDEOMEMORY"},
        {"Lock", "DXError - Lock Texture: DDERR_OUTOFVIDEOMEMORY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        plat::DirectDrawDevice::Get().FailNext(c.operation, plat::DDERR_OUTOFVIDEOMEMORY);
        Run();
        EXPECT_EQ(tester.mFailureReason, c.reason);
    }

    // Without a DirectDraw object of the display the test makes its own, if it can.
    testsupport::CurrentFolder here(folder.Path());
    tester.RunAndRecord(0, nullptr);
    EXPECT_EQ(tester.mFailureReason, "");
    plat::DirectDrawDevice::Get().config.hasCreateEx = false;
    tester.RunAndRecord(0, nullptr);
    EXPECT_EQ(tester.mFailureReason, "No DirectDrawCreateEx");
}

// A target of unusual depth is found only after it has been locked, so the failing path has to
// unlock it as well; the lock count shows that it did.
TEST_F(Tester3D, TwentyFourBitTargetIsUnlockedBeforeFailing)
{
    testsupport::CurrentFolder here(folder.Path());
    ASSERT_TRUE(tester.Test(0, dd));
    struct Case {
        uint32_t bits;
        const char* reason;
    } cases[] = {{24, "Can't test 24-bit mode."}, {8, "Invalid Color Depth"}};
    for (const Case& c : cases) {
        plat::DDSurfaceDesc desc;
        desc.flags = plat::DDSD_CAPS | plat::DDSD_WIDTH | plat::DDSD_HEIGHT | plat::DDSD_PIXELFORMAT;
        desc.width = desc.height = 100;
        desc.caps = plat::DDSCAPS_OFFSCREENPLAIN;
        desc.pixelFormat.flags = plat::DDPF_RGB;
        desc.pixelFormat.rgbBitCount = c.bits;
        plat::DDSurface* odd = nullptr;
        ASSERT_EQ(dd->CreateSurface(desc, &odd), plat::DD_OK);
        // The tester's reference to its old primary is given up and the new surface's first
        // reference passes to the tester. The second pass releases the first odd surface in the
        // same way.
        tester.mPrimarySurface->Release();
        tester.mPrimarySurface = odd;
        EXPECT_FALSE(tester.CopyRenderTarget());
        EXPECT_EQ(tester.mFailureReason, c.reason);
        EXPECT_EQ(odd->LockCount(), 0);
    }
}
