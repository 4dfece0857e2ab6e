/*
 * Tests JPEG 2000 loading at two levels. The first tests point ImageLib's export lookup at a fake
 * codec library, whose functions note in static fields what the reader passed and return known
 * bytes, so the tests check the calls as well as the pixels. The later ones use the exports of the
 * OpenJPEG codec, first through GetImage with archived fixtures and then by calling the exported
 * functions directly on files written for each case. The fake must be in place before an image is
 * read, and the base fixture restores the lookup afterwards.
 */
#include "tests/framework/resources/FakePakInterface.h"
#include "tests/framework/resources/ImageTestSupport.h"
#include "tools/imagefixtures/FixturePattern.h"
#include "tools/imagefixtures/J2kWriter.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// A codec library that records how the reader drives it.
struct FakeCodec {
    // Static because the exports are plain function pointers with no object to carry state; SetUp
    // resets version and missing for each test.
    static int version;
    static const char* missing;
    static std::string options;
    static int pitch, size;
    static std::string streamBytes;
    static bool closed;

    static int GetVersion() { return version; }
    static void* OpenCustom(void* user, plat::J2kCallbacks* cb)
    {
        // Read the whole stream through the callback record, from the start.
        char buf[3];
        // The three-byte buffer forces several reads: the nine bytes of "jp2 bytes" arrive in
        // three full ones, and the next, returning zero or less, ends the loop.
        streamBytes.clear();
        cb->seek(user, 0);
        for (int n; (n = cb->read(buf, sizeof buf, user)) > 0;)
            streamBytes.append(buf, size_t(n));
        cb->close(user);
        return &version;
    }
    // Fails if used, so a successful load must have come through OpenCustom.
    static void* OpenFile(const char*) { return nullptr; }
    static void Close(void*) { closed = true; }
    static int GetInfo(void*, int* w, int* h, int* c)
    {
        *w = 3;
        *h = 2;
        *c = 3;
        return 0;
    }
    static int GetDimensions(void*, int, int* w, int* h)
    {
        *w = 3;
        *h = 2;
        return 0;
    }
    static int Decode(void*, unsigned char** buffer, int* bufferSize, const char* opts, int* rowPitch)
    {
        options = opts;
        pitch = *rowPitch;
        size = *bufferSize;
        // Fills byte i with i, except every fourth byte, the alpha, which gets 0x10. Pixel 0 is
        // then 00 01 02 10 in memory, and an alpha the reader left alone would show up.
        for (int i = 0; i < *bufferSize; ++i)
            (*buffer)[i] = (unsigned char)(i % 4 == 3 ? 0x10 : i);
        return 0;
    }
    static int GetLastError() { return 0; }
    static const char* GetErrorStr(int) { return ""; }

    static void* Export(const char* name)
    {
        if (missing && std::strcmp(name, missing) == 0)
            return nullptr;
        // The number after @ is the size of the arguments in bytes under 32-bit stdcall naming:
        // Decode takes five four-byte arguments, hence 20. The lookup needs the exact decorated
        // name.
        static const struct {
            const char* name;
            void* fn;
        } table[] = {
            {"_J2K_getVersion@0", reinterpret_cast<void*>(GetVersion)},
            {"_J2K_OpenCustom@8", reinterpret_cast<void*>(OpenCustom)},
            {"_J2K_OpenFile@4", reinterpret_cast<void*>(OpenFile)},
            {"_J2K_Close@4", reinterpret_cast<void*>(Close)},
            {"_J2K_GetInfo@16", reinterpret_cast<void*>(GetInfo)},
            {"_J2K_GetResolutionDimensions@16", reinterpret_cast<void*>(GetDimensions)},
            {"_J2K_Decode@20", reinterpret_cast<void*>(Decode)},
            {"_J2K_getLastError@0", reinterpret_cast<void*>(GetLastError)},
            {"_J2K_getErrorStr@4", reinterpret_cast<void*>(GetErrorStr)},
        };
        for (const auto& e : table)
            if (std::strcmp(e.name, name) == 0)
                return e.fn;
        return nullptr;
    }
};
int FakeCodec::version = 0x120000;
const char* FakeCodec::missing = nullptr;
std::string FakeCodec::options;
int FakeCodec::pitch = 0, FakeCodec::size = 0;
std::string FakeCodec::streamBytes;
bool FakeCodec::closed = false;

class Jpeg2000Test : public ImageLibTest {
protected:
    void SetUp() override
    {
        FakeCodec::version = 0x120000;
        FakeCodec::missing = nullptr;
        ImageLib::gJ2kExportLookup = FakeCodec::Export;
        dir.Write("a.jp2", "jp2 bytes");
        dir.Write("b.j2k", "j2k bytes");
    }
};

TEST_F(Jpeg2000Test, TheCodecDecodesThroughTheCallbackRecordAndIsMadeOpaque)
{
    ImageLib::LoadJ2kCodec();
    ImagePtr image(ImageLib::GetImage(dir / "a"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(FakeCodec::streamBytes, "jp2 bytes");
    EXPECT_EQ(FakeCodec::options, "bpp=4,rl=0");
    EXPECT_EQ(FakeCodec::pitch, 3 * 4);
    EXPECT_EQ(FakeCodec::size, 3 * 2 * 4);
    EXPECT_TRUE(FakeCodec::closed);
    ASSERT_EQ(image->mWidth, 3);
    EXPECT_EQ(image->mBits[0], 0xFF020100u); // alpha 0x10 forced to 0xFF
    // Pixel 5 starts at byte 20, so its colour bytes are 0x14, 0x15 and 0x16, blue first.
    EXPECT_EQ(image->mBits[5], 0xFF161514u);
}

TEST_F(Jpeg2000Test, AnOldOrIncompleteCodecIsUnloadedForGood)
{
    // The codec is loaded while the fake still looks good and is spoiled afterwards, so it is the
    // read that finds the fault and drops the module. 0x11FFFF is one below the accepted 0x120000.
    struct Case {
        int version;
        const char* missing;
    } cases[] = {{0x11FFFF, nullptr}, {0x120000, "_J2K_OpenFile@4"}, {0x120000, "_J2K_getErrorStr@4"}};
    for (const Case& c : cases) {
        ImageLib::LoadJ2kCodec();
        FakeCodec::version = c.version;
        FakeCodec::missing = c.missing;
        EXPECT_EQ(ImagePtr(ImageLib::ReadJpeg2000Image(dir / "b.j2k")), nullptr);
        EXPECT_EQ(ImageLib::gJ2kCodecModule, nullptr);
        // The repaired fake must not help: without another LoadJ2kCodec the read stays without a
        // codec.
        FakeCodec::version = 0x120000;
        FakeCodec::missing = nullptr;
        EXPECT_EQ(ImagePtr(ImageLib::ReadJpeg2000Image(dir / "b.j2k")), nullptr);
    }
}

TEST_F(Jpeg2000Test, AnAbsentLibraryLoadsNothingAndOtherKindsStillLoad)
{
    platform.modules.SetAbsent(plat::kJ2kCodecModuleName, true);
    ImageLib::LoadJ2kCodec();
    EXPECT_EQ(ImageLib::gJ2kCodecModule, nullptr);
    EXPECT_EQ(ImagePtr(ImageLib::GetImage(dir / "a")), nullptr);
    // a.jp2 lies beside the GIF under the same base name; lacking a codec for it must not stop the
    // GIF from loading.
    dir.Write("a.gif", ImageFixture("transparent.gif"));
    EXPECT_NE(ImagePtr(ImageLib::GetImage(dir / "a")), nullptr);
}

TEST_F(ImageLibTest, TheOpenJpegCodecDecodesCodestreamsAndJp2Files)
{
    ImageLib::LoadJ2kCodec();
    std::vector<uint32_t> expect;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            expect.push_back(fixtures::PatternPixel(x, y) | 0xFF000000u);
    FakePakInterface pak;
    ASSERT_TRUE(pak.Publish());
    for (const char* name : {"pattern.j2k", "pattern.jp2"}) {
        pak.Add(name, ImageFixture(name));
        ImagePtr image(ImageLib::GetImage(name, false));
        ASSERT_NE(image, nullptr) << name;
        EXPECT_EQ(image->mWidth, 4);
        EXPECT_EQ(Pixels(image.get()), expect) << name;
    }
    pak.Add("junk.j2k", "\xFF\x4F\xFF\x51 not really");
    EXPECT_EQ(ImagePtr(ImageLib::GetImage("junk.j2k", false)), nullptr);
}

} // namespace

namespace {

// Components of every precision, sign and subsampling come out as 8-bit
// blue, green, red, alpha: the sample a pixel lies in, scaled to 8 bits.
TEST_F(ImageLibTest, TheCodecScalesAndSpreadsEveryKindOfComponent)
{
    using Decode = plat::J2kDecodeFn;
    auto open = reinterpret_cast<plat::J2kOpenFileFn>(plat::J2kCodecExport("_J2K_OpenFile@4"));
    auto decode = reinterpret_cast<Decode>(plat::J2kCodecExport("_J2K_Decode@20"));
    auto close = reinterpret_cast<plat::J2kCloseFn>(plat::J2kCodecExport("_J2K_Close@4"));
    ASSERT_TRUE(open && decode && close);
    // Odd sizes leave a half-covered last sample in the subsampled components: x = 6 reads sample
    // 3, which would also serve a column 7 outside the image.
    const unsigned w = 7, h = 5;
    auto grid = [](int scale) { return [scale](unsigned x, unsigned y) { return int((x * 3 + y * 5) * scale % 256); }; };
    struct Case {
        const char* what;
        std::vector<fixtures::J2kComponent> comps;
        std::function<uint32_t(unsigned x, unsigned y)> pixel; // 0xAARRGGBB
    };
    const Case cases[] = {
        {"8-bit grey", {{1, 1, 8, false, grid(1)}},
         [&](unsigned x, unsigned y) { uint32_t v = uint32_t(grid(1)(x, y)); return 0xFF000000u | v << 16 | v << 8 | v; }},
        {"12-bit grey and alpha",
         {{1, 1, 12, false, [](unsigned x, unsigned y) { return int(x * 300 + y * 100); }},
          {1, 1, 12, false, [](unsigned x, unsigned) { return int(4095 - x * 16); }}},
         [](unsigned x, unsigned y) {
             // Twelve bits lose their low four: at x = 6, y = 4 the grey 2200 becomes 137, and the
             // alpha 3999 becomes 249.
             uint32_t v = (x * 300 + y * 100) >> 4, a = (4095 - x * 16) >> 4;
             return a << 24 | v << 16 | v << 8 | v;
         }},
        {"4-bit grey", {{1, 1, 4, false, [](unsigned x, unsigned y) { return int((x + y) % 16); }}},
         [](unsigned x, unsigned y) { uint32_t v = ((x + y) % 16) << 4; return 0xFF000000u | v << 16 | v << 8 | v; }},
        {"signed 8-bit grey", {{1, 1, 8, true, [](unsigned x, unsigned y) { return int(x * 20) - int(y * 30); }}},
         [](unsigned x, unsigned y) {
             // Signed samples are shifted up by 128: the lowest, -120 at x = 0, y = 4, gives 8 and
             // the highest, 120 at x = 6, y = 0, gives 248.
             uint32_t v = uint32_t(std::clamp(int(x * 20) - int(y * 30) + 128, 0, 255));
             return 0xFF000000u | v << 16 | v << 8 | v;
         }},
        {"colour halved across and down",
         {{1, 1, 8, false, grid(1)}, {2, 2, 8, false, grid(7)}, {2, 1, 8, false, grid(11)}},
         [&](unsigned x, unsigned y) {
             // Green is halved both ways and blue only across, so pixel (5, 3) takes green sample
             // (2, 1) and blue sample (2, 3).
             return 0xFF000000u | uint32_t(grid(1)(x, y)) << 16 | uint32_t(grid(7)(x / 2, y / 2)) << 8 |
                    uint32_t(grid(11)(x / 2, y));
         }},
    };
    for (const Case& c : cases) {
        const std::string path = dir / "case.j2k";
        ASSERT_TRUE(fixtures::WriteJ2kComponents(path, OPJ_CODEC_J2K, w, h, c.comps)) << c.what;
        void* handle = open(path.c_str());
        ASSERT_NE(handle, nullptr) << c.what;
        std::vector<uint32_t> bits(w * h);
        // The codec writes bytes in the order blue, green, red, alpha, which a little-endian
        // uint32_t reads as 0xAARRGGBB.
        unsigned char* buffer = reinterpret_cast<unsigned char*>(bits.data());
        int size = int(bits.size() * 4), pitch = int(w * 4);
        EXPECT_EQ(decode(handle, &buffer, &size, "bpp=4,rl=0", &pitch), 0) << c.what;
        // Closed before the comparison, because a failing ASSERT_EQ leaves the test at once, and
        // because the next case writes the same path.
        close(handle);
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x)
                ASSERT_EQ(bits[y * w + x], c.pixel(x, y)) << c.what << " at " << x << "," << y;
    }
}

} // namespace
