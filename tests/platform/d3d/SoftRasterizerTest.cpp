// The 3D stand-in's pixels: fill rules, sampling, filtering, blending, lines,
// the viewport, and the device's checks and failures.
#include "platform/d3d/Direct3D.h"
#include "platform/d3d/Direct3D8.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

using namespace plat;

namespace {

// Vertices are given in screen coordinates where pixel centres lie on whole numbers, so a
// rectangle from -0.5 to 7.5 covers pixels 0 to 7. Left out, the colour is opaque white, which
// leaves a modulated texel as it is, and the texture coordinates are 0.
D3DTLVertex V(float x, float y, uint32_t color = 0xFFFFFFFF, float u = 0, float v = 0)
{
    return D3DTLVertex(x, y, color, u, v);
}

// A strip of two triangles over the rectangle, the whole texture on it (left
// to right; a right edge left of the left one: mirrored).
std::vector<D3DTLVertex> Strip(float left, float top, float right, float bottom, uint32_t color)
{
    // The order is top left, bottom left, top right, bottom right, so the strip's two triangles
    // share the diagonal from bottom left to top right. u is tied to the left and right arguments,
    // not to the smaller x, which is why swapping the two mirrors the texture.
    return {V(left, top, color, 0, 0), V(left, bottom, color, 0, 1), V(right, top, color, 1, 0),
            V(right, bottom, color, 1, 1)};
}

// The fixture owns what its helpers make: one DirectDraw object, at most one Direct3D object and
// device of its own, and the list of surfaces. Devices from NoisyTarget or made inside a test are
// not held here; whoever makes one releases it.
class Device3D : public ::testing::Test {
protected:
    // The display and 3D settings are singletons that outlive a test, and tests change the bit
    // depth, the texture formats and the distortion. They are put back to their defaults before
    // the DirectDraw object is made, so that a test starts from the same state whatever ran before
    // it.
    Device3D()
    {
        DirectDrawDevice::Get().Reset();
        D3DSettings::Get().Reset();
        EXPECT_EQ(DirectDrawCreateEx(&dd), DD_OK);
    }
    // Users are released before what they were made from: the device, the Direct3D object, the
    // surfaces, then DirectDraw. The device and Direct3D pointers may still be null here, since a
    // test that never calls Start, or clears d3d itself, has none.
    ~Device3D() override
    {
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
        for (DDSurface* s : surfaces)
            s->Release();
        dd->Release();
        DirectDrawDevice::Get().Reset();
        D3DSettings::Get().Reset();
    }

    // The returned pointer is borrowed: the reference belongs to the surfaces list and is dropped
    // by the destructor, or by a test that releases the whole list and clears it. Without a format
    // the surface takes the layout configured at this moment, so the bit depth has to be set
    // before the call.
    DDSurface* Surface(int w, int h, uint32_t caps, const DDPixelFormat* format = nullptr)
    {
        DDSurfaceDesc desc;
        // The flags tell which fields of the description count. The pixel format flag is set just
        // when a format was passed, so that the default contents of that field are not taken for a
        // request.
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | (format ? uint32_t(DDSD_PIXELFORMAT) : 0u);
        desc.width = w;
        desc.height = h;
        desc.caps = caps;
        if (format)
            desc.pixelFormat = *format;
        DDSurface* s = nullptr;
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns a pointer.
        EXPECT_EQ(dd->CreateSurface(desc, &s), DD_OK);
        surfaces.push_back(s);
        return s;
    }

    // A target of the desktop's format and a device on it, in a scene.
    void Start(int w, int h)
    {
        target = Surface(w, h, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);
        ASSERT_EQ(QueryDirect3D(dd, &d3d), D3D_OK);
        ASSERT_EQ(d3d->CreateDevice(target, &device), D3D_OK);
        // Culling is switched off because the tests draw triangles of both windings; the culling
        // test switches it back on for itself.
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
    }

    // A w x h target of the current bit depth, its rows filled from the noise,
    // and a device on it that blends the source by its alpha onto dest
    // (inverse source alpha: source over; one: added), point or bilinear
    // sampled. Null when no device was made.
    D3DDevice* NoisyTarget(int w, int h, const std::vector<uint8_t>& noise, bool linear, uint32_t address,
                           uint32_t dest, DDSurface*& surface)
    {
        surface = Surface(w, h, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);
        // The noise is packed with no gap between rows, while the surface's rows lie a pitch
        // apart. At 16 bits a row of 160 pixels takes 320 bytes, so row 2 is read from noise byte
        // 640 but written at twice the pitch. The noise must hold at least h times rowBytes; a
        // buffer sized for 32 bits serves both depths.
        const size_t rowBytes = size_t(w) * size_t(DirectDrawDevice::Get().config.bitDepth / 8);
        for (int y = 0; y < h; ++y)
            std::copy(noise.begin() + ptrdiff_t(y * rowBytes), noise.begin() + ptrdiff_t((y + 1) * rowBytes),
                      surface->Memory() + size_t(y) * size_t(surface->Pitch()));
        // The Direct3D object is made on the first call and kept in the fixture, so a loop that
        // calls this hundreds of times shares one, and the destructor releases it once.
        if (!d3d) {
            EXPECT_EQ(QueryDirect3D(dd, &d3d), D3D_OK);
        }
        D3DDevice* dev = nullptr;
        // The null check covers a query that failed just above, since EXPECT lets the function run
        // on. On success the caller gets the device's one reference and has to release it; the
        // surface stays with the fixture.
        if (!d3d || d3d->CreateDevice(surface, &dev) != D3D_OK)
            return nullptr;
        dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, dest);
        dev->SetTextureStageState(0, D3DTSS_MAGFILTER, linear ? D3DTFG_LINEAR : D3DTFG_POINT);
        dev->SetTextureStageState(0, D3DTSS_MINFILTER, linear ? D3DTFG_LINEAR : D3DTFG_POINT);
        dev->SetTextureStageState(0, D3DTSS_ADDRESS, address);
        return dev;
    }
    // The first rowBytes of each of the surface's rows, one after another.
    static std::vector<uint8_t> Rows(DDSurface* surface, int h, size_t rowBytes)
    {
        // Leaving out the bytes between the end of a row and the pitch keeps the comparison to
        // pixels. It also gives the same packed arrangement as the noise, so a byte offset means
        // the same pixel in both.
        std::vector<uint8_t> rows;
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = surface->Memory() + size_t(y) * size_t(surface->Pitch());
            rows.insert(rows.end(), row, row + rowBytes);
        }
        return rows;
    }

    // A 32-bit texture with alpha holding the pixels.
    DDSurface* Texture(int w, int h, const std::vector<uint32_t>& argb)
    {
        // The first configured texture format is taken as 32 bits with alpha, so a test that
        // removes it from the settings cannot use this helper. The pixel list must hold at least w
        // x h values, row by row.
        DDPixelFormat f = D3DSettings::Get().textureFormats[0];
        DDSurface* t = Surface(w, h, DDSCAPS_TEXTURE, &f);
        DDSurfaceDesc desc;
        EXPECT_EQ(t->Lock(nullptr, desc, DDLOCK_WAIT | DDLOCK_WRITEONLY), DD_OK);
        // The pitch counts bytes, not pixels, so the row is found through a byte pointer before it
        // is treated as 32-bit pixels.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(desc.surface) + y * desc.pitch)[x] =
                    argb[size_t(y) * w + x];
        t->Unlock();
        return t;
    }

    // The count handed over is of vertices, not of primitives: a list of two triangles passes 6, a
    // strip of two passes 4. The call has to happen within a scene, which Start leaves open.
    void Draw(uint32_t type, const std::vector<D3DTLVertex>& v)
    {
        ASSERT_EQ(device->DrawPrimitive(type, D3DFVF_TLVERTEX, v.data(), uint32_t(v.size()), 0), D3D_OK);
    }
    // A quad in strip order from (x0, y0) to (x1, y1) with texture coordinates 0..u, 0..v.
    void Quad(float x0, float y0, float x1, float y1, uint32_t color = 0xFFFFFFFF, float u = 1, float v = 1)
    {
        Draw(D3DPT_TRIANGLESTRIP, {V(x0, y0, color, 0, 0), V(x0, y1, color, 0, v), V(x1, y0, color, u, 0),
                                   V(x1, y1, color, u, v)});
    }
    void Blend(uint32_t src, uint32_t dest)
    {
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, src);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, dest);
    }
    // The top byte is masked off because the target has no alpha to compare: in a 32-bit pixel it
    // is unused, and its value depends on which path wrote the pixel.
    uint32_t Pixel(int x, int y) { return target->PixelARGB(x, y) & 0xFFFFFF; }

    DirectDraw* dd = nullptr;
    Direct3D* d3d = nullptr;
    D3DDevice* device = nullptr;
    DDSurface* target = nullptr;
    // Holds one reference for each surface made through Surface. A test that releases them early
    // must also empty the list, or the destructor would release them a second time.
    std::vector<DDSurface*> surfaces;
};

} // namespace

// Every pixel whose centre lies inside a mesh of triangles is drawn exactly
// once: adding 1 per coverage leaves 1 everywhere inside and 0 outside,
// whether the edges run through pixel centres or between them.
TEST_F(Device3D, SharedEdgesDrawEachPixelOnce)
{
    Start(64, 64);
    // With both factors one, coverage is counted in the pixel itself: a pixel drawn twice along a
    // shared edge would read 0x020202, and one that was missed would stay 0.
    Blend(D3DBLEND_ONE, D3DBLEND_ONE);
    struct Mesh {
        const char* name;
        float left, top, right, bottom;
        float jitter;
        // The expected ranges follow the fill rule: a centre exactly on a left or top edge is
        // inside, one on a right or bottom edge is outside. Edges at 3.3 and 50.6 give pixels 4 to
        // 50, while edges at 10 and 42 give 10 to 41, pixel 42 belonging to whatever would lie to
        // the right.
        int firstX, lastX, firstY, lastY; // pixels inside
    } meshes[] = {
        {"edges between centres", 3.3f, 4.7f, 50.6f, 41.2f, 0.37f, 4, 50, 5, 41},
        {"edges through centres", 10.0f, 8.0f, 42.0f, 40.0f, 0.0f, 10, 41, 8, 39},
        {"edges on half pixels", 9.5f, 7.5f, 45.5f, 37.5f, 0.5f, 10, 45, 8, 37},
    };
    // A small generator with a fixed seed keeps the meshes the same on every run and platform, so
    // a failure can be repeated. Its 15-bit result is scaled to the range from -0.5 to 0.5.
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 214013u + 2531011u;
        return float((seed >> 16) & 0x7FFF) / 32767.0f - 0.5f;
    };
    for (const Mesh& m : meshes) {
        SCOPED_TRACE(m.name);
        DDBltFx fx;
        // The target is filled anew for each mesh, as the additive blend would otherwise pile this
        // mesh's counts on those of the last one.
        ASSERT_EQ(target->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
        // A 6 x 5 grid of cells; inner points moved about, the outline kept.
        const int cols = 6, rows = 5;
        float px[rows + 1][cols + 1], py[rows + 1][cols + 1];
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= cols; ++i) {
                // Points on the outline stay put so that the expected rectangle holds. Inner ones
                // move by at most twice the jitter: 0.74 of a pixel in the first mesh, whose cells
                // are about 7.9 by 7.3 pixels.
                const bool inner = i > 0 && i < cols && j > 0 && j < rows;
                px[j][i] = m.left + (m.right - m.left) * i / cols + (inner ? m.jitter * next() * 4 : 0);
                py[j][i] = m.top + (m.bottom - m.top) * j / rows + (inner ? m.jitter * next() * 4 : 0);
                // The exact comparison works because the value is the same literal as in the
                // table, and it picks out the third mesh alone. Truncating and adding a half turns
                // 15.7 into 15.5, halfway between two pixel centres.
                if (m.jitter == 0.5f && inner) { // land inner points exactly on pixel edges
                    px[j][i] = float(int(px[j][i])) + 0.5f;
                    py[j][i] = float(int(py[j][i])) + 0.5f;
                }
            }
        const uint32_t one = 0xFF010101;
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                D3DTLVertex a = V(px[j][i], py[j][i], one), b = V(px[j][i + 1], py[j][i + 1], one);
                D3DTLVertex c = V(px[j + 1][i], py[j + 1][i], one), d = V(px[j + 1][i + 1], py[j + 1][i + 1], one);
                // Both diagonals, both windings, lists, strips and fans.
                switch ((i + j) % 3) {
                // The list splits its cell along a-d, with one triangle clockwise and the other
                // counter-clockwise; the strip and the fan split theirs along b-c. As the kind
                // changes with i + j, neighbouring cells are drawn by different kinds of
                // primitive, and the edge between them is tested across kinds too.
                case 0: Draw(D3DPT_TRIANGLELIST, {a, b, d, a, c, d}); break;
                case 1: Draw(D3DPT_TRIANGLESTRIP, {a, c, b, d}); break;
                default: Draw(D3DPT_TRIANGLEFAN, {b, a, c, d}); break;
                }
            }
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool inside = x >= m.firstX && x <= m.lastX && y >= m.firstY && y <= m.lastY;
                ASSERT_EQ(Pixel(x, y), inside ? 0x010101u : 0u) << x << ", " << y;
            }
    }
}

TEST_F(Device3D, PointAndBilinearSamplingAtCentresGiveTheTexels)
{
    Start(40, 30);
    std::vector<uint32_t> texels(16 * 8);
    // Multiplying the index by a large odd number spreads it over the colour bits, so neighbouring
    // texels differ clearly and a fetch that is off by one column or row shows up.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    DDSurface* texture = Texture(16, 8, texels);
    device->SetTexture(0, texture);
    for (uint32_t filter : {D3DTFG_POINT, D3DTFG_LINEAR}) {
        SCOPED_TRACE(filter);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
        // Texels 3..12 x 2..7 at (5, 9), biased by half a pixel, as a quad and as two triangles.
        const float u0 = 3 / 16.0f, u1 = 13 / 16.0f, v0 = 2 / 8.0f, v1 = 1.0f;
        // Ten texels fall on ten pixels, and the half-pixel offset puts each pixel centre on a
        // texel centre: pixel 5 lies half a pixel inside the left edge, so its u is 3.5/16, the
        // middle of texel 3. There the bilinear weights of the neighbours are zero, and both
        // filters have to give the plain texel.
        Draw(D3DPT_TRIANGLESTRIP,
             {V(4.5f, 8.5f, 0xFFFFFFFF, u0, v0), V(4.5f, 14.5f, 0xFFFFFFFF, u0, v1),
              V(14.5f, 8.5f, 0xFFFFFFFF, u1, v0), V(14.5f, 14.5f, 0xFFFFFFFF, u1, v1)});
        // The same rectangle 15 pixels further right, split into separate triangles, so that the
        // result does not hang on the rasteriser seeing a four-vertex strip.
        Draw(D3DPT_TRIANGLELIST,
             {V(19.5f, 8.5f, 0xFFFFFFFF, u0, v0), V(19.5f, 14.5f, 0xFFFFFFFF, u0, v1),
              V(29.5f, 8.5f, 0xFFFFFFFF, u1, v0), V(19.5f, 14.5f, 0xFFFFFFFF, u0, v1),
              V(29.5f, 8.5f, 0xFFFFFFFF, u1, v0), V(29.5f, 14.5f, 0xFFFFFFFF, u1, v1)});
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) {
                const uint32_t want = texels[size_t(y + 2) * 16 + size_t(x + 3)] & 0xFFFFFF;
                ASSERT_EQ(Pixel(5 + x, 9 + y), want) << x << ", " << y;
                ASSERT_EQ(Pixel(20 + x, 9 + y), want) << x << ", " << y;
            }
    }
}

TEST_F(Device3D, BilinearStretchClampsOrWraps)
{
    Start(8, 2);
    // Two equal rows, so that rows are blended too and only columns matter.
    DDSurface* texture = Texture(2, 2, {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF});
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    // The quad is one pixel high, so its v at the pixel centre is 0.5, midway between the two
    // texel rows; that they are equal makes the vertical blend harmless. The second quad covers
    // row 1 in the same way with wrapping on.
    Quad(-0.5f, -0.5f, 7.5f, 0.5f);
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    Quad(-0.5f, 0.5f, 7.5f, 1.5f);
    // Pixel x samples at texel position (x + 0.5) / 4 - 0.5. Pixels 0 and 1 lie before the first
    // texel centre and are held at black; pixel 2 is at 0.125, and 0.125 x 255 cut down is 31;
    // pixel 3 at 0.375 gives 95. From pixel 6 on, the position is past the last centre and stays
    // white.
    const uint32_t clamped[8] = {0, 0, 31, 95, 159, 223, 255, 255};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(Pixel(x, 0), clamped[x] * 0x010101u) << x;
    // Pixel 0 sits at position -0.375, so with wrapping its left neighbour is the white texel at
    // the far side, and the pixel cannot be black. Pixel 7 mixes in the black texel in the same
    // way.
    EXPECT_NE(Pixel(0, 1), 0u) << "wrapping blends in the far texel";
    EXPECT_NE(Pixel(7, 1), 0xFFFFFFu);
}

TEST_F(Device3D, BlendsAndModulation)
{
    struct Case {
        const char* name;
        bool blend;
        uint32_t src, dest, alphaOp;
        // The texel and the diffuse colour are ARGB, the target's colours before and after are
        // RGB. In the weighted add 0x80 x 0x80 >> 8 is 0x40, which added to 0x40 gives 0x80. In
        // the saturating add 0x40 + 0x80 is 0xC0, while the other two channels pass 0xFF and stop
        // there.
        uint32_t texel, diffuse, before, after;
    } cases[] = {
        {"source over, half alpha", true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTOP_SELECTARG1, 0x80FF0000,
         0xFFFFFFFF, 0x0000FF, 0x7F007F},
        {"source over, opaque", true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTOP_SELECTARG1, 0xFF123456,
         0xFFFFFFFF, 0xABCDEF, 0x123456},
        {"source over, transparent", true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTOP_SELECTARG1, 0x00123456,
         0xFFFFFFFF, 0xABCDEF, 0xABCDEF},
        {"additive saturates", true, D3DBLEND_ONE, D3DBLEND_ONE, D3DTOP_SELECTARG1, 0xFF40C0FF, 0xFFFFFFFF, 0x808080,
         0xC0FFFF},
        {"alpha-weighted add", true, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DTOP_SELECTARG1, 0x80808080, 0xFFFFFFFF,
         0x404040, 0x808080},
        {"no blending copies", false, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTOP_SELECTARG1, 0x10203040,
         0xFFFFFFFF, 0xFFFFFF, 0x203040},
        {"colour modulated", true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTOP_SELECTARG1, 0xFFFF8040,
         0xFF80FF00, 0x000000, 0x808000},
        {"alpha modulated", true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTOP_MODULATE, 0xFFFF0000, 0x80FFFFFF,
         0x0000FF, 0x7F007F},
        {"alpha from the texture only", true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTOP_SELECTARG1,
         0xFFFF0000, 0x80FFFFFF, 0x0000FF, 0xFF0000},
    };
    Start(4, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DDBltFx fx;
        // The target is filled with the case's own starting colour, which is also what the pixel
        // outside the quad must still show afterwards.
        fx.fillColor = c.before;
        ASSERT_EQ(target->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
        // A texture of a single texel gives the same colour at any coordinate, so that sampling
        // has no part in the result and the blend alone is measured.
        DDSurface* texture = Texture(1, 1, {c.texel});
        device->SetTexture(0, texture);
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, c.blend);
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, c.src);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, c.dest);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
        // The quad covers pixels 0 and 1 in both directions. Two of its corners are checked for
        // the blended colour, and the pixel diagonally past it for being untouched.
        Quad(-0.5f, -0.5f, 1.5f, 1.5f, c.diffuse);
        EXPECT_EQ(Pixel(0, 0), c.after);
        EXPECT_EQ(Pixel(1, 1), c.after);
        EXPECT_EQ(Pixel(2, 2), c.before);
    }
}

TEST_F(Device3D, TextureFormatsAndSixteenBitTargets)
{
    // The depth has to change before Start, because the target takes its layout when it is
    // created.
    DirectDrawDevice::Get().config.bitDepth = 16;
    Start(4, 1);
    Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    const std::vector<DDPixelFormat>& formats = D3DSettings::Get().textureFormats;
    // A4R4G4B4 0x8F0F: alpha 8, red F, blue F; over black on 5-6-5.
    DDPixelFormat a4 = formats[1];
    DDSurface* t16 = Surface(1, 1, DDSCAPS_TEXTURE, &a4);
    DDSurfaceDesc desc;
    ASSERT_EQ(t16->Lock(nullptr, desc, DDLOCK_WAIT), DD_OK);
    *static_cast<uint16_t*>(desc.surface) = 0x8F0F;
    t16->Unlock();
    device->SetTexture(0, t16);
    Quad(-0.5f, -0.5f, 0.5f, 0.5f);
    // Palette texture whose entry 1 is half-transparent green.
    DDPixelFormat p8 = formats[3];
    DDSurface* tp = Surface(2, 1, DDSCAPS_TEXTURE, &p8);
    // The entries start out as zeroes, so entry 0, which the second texel uses, is black with
    // alpha 0 and leaves the target as it was.
    PaletteEntry entries[256] = {};
    entries[1] = {0, 255, 0, 128};
    DDPalette* palette = nullptr;
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, entries, &palette), DD_OK);
    ASSERT_EQ(tp->SetPalette(palette), DD_OK);
    // The test gives up its own reference right after attaching the palette, yet the texture is
    // still drawn with it below, so the surface has to hold one of its own.
    palette->Release();
    ASSERT_EQ(tp->Lock(nullptr, desc, DDLOCK_WAIT), DD_OK);
    static_cast<uint8_t*>(desc.surface)[0] = 1;
    static_cast<uint8_t*>(desc.surface)[1] = 0;
    tp->Unlock();
    device->SetTexture(0, tp);
    // This quad covers pixels 1 and 2, one for each texel: the first holds index 1 and the second
    // index 0.
    Quad(0.5f, -0.5f, 2.5f, 0.5f);
    // 0x88 alpha over black: red 0xFF x 0x88 >> 8 = 0x87, in 5 bits 0x10 -> 0x84.
    EXPECT_EQ(Pixel(0, 0), 0x840084u);
    // Reading back widens a channel by repeating its top bits: six bits of 0x1F become 0x1F << 2 |
    // 0x1F >> 4 = 0x7D. The red and blue of pixel 0 go the same way from five bits: 0x10 << 3 |
    // 0x10 >> 2 = 0x84.
    EXPECT_EQ(Pixel(1, 0), 0x007D00u); // green 0x80 in 6 bits, read back as 0x7D
    EXPECT_EQ(Pixel(2, 0), 0x000000u) << "entry 0 is transparent";
}

TEST_F(Device3D, LineStripsLeaveOutTheirLastPixel)
{
    Start(12, 12);
    // The first segment stops short of its end at x = 9. The short second segment starts there and
    // draws that pixel, so the row is red from 2 to 9; without it the row would end at 8.
    Draw(D3DPT_LINESTRIP, {V(2, 3, 0xFFFF0000), V(9, 3, 0xFFFF0000), V(9.5f, 3.5f, 0xFFFF0000)});
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(Pixel(x, 3), x >= 2 && x <= 9 ? 0xFF0000u : 0u) << x;
    // The line falls six rows for three columns, so it steps by rows: one pixel in each of rows 5
    // to 10, and none in row 11, where it ends.
    Draw(D3DPT_LINESTRIP, {V(1, 5, 0xFF00FF00), V(4, 11, 0xFF00FF00)});
    int drawn = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            drawn += Pixel(x, y) == 0x00FF00u;
    EXPECT_EQ(drawn, 6) << "one pixel per row of a steep line, the end left out";
    EXPECT_EQ(Pixel(1, 5), 0x00FF00u);
    EXPECT_EQ(Pixel(4, 11), 0u);
}

TEST_F(Device3D, ViewportClipsAndClears)
{
    Start(20, 20);
    D3DViewport vp;
    vp.x = 5;
    vp.y = 6;
    vp.width = 10;
    vp.height = 4;
    ASSERT_EQ(device->SetViewport(vp), D3D_OK);
    // No rectangles are passed, so the clear covers the viewport: columns 5 to 14 and rows 6 to 9.
    // The checks that follow look at two opposite corners and at pixels just past the left, right
    // and bottom sides.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    EXPECT_EQ(Pixel(5, 6), 0x0000FFu);
    EXPECT_EQ(Pixel(14, 9), 0x0000FFu);
    EXPECT_EQ(Pixel(4, 6), 0u);
    EXPECT_EQ(Pixel(15, 9), 0u);
    EXPECT_EQ(Pixel(14, 10), 0u);
    // The quad reaches far past the viewport, and even the target, on all sides, so the red pixels
    // counted are exactly what clipping leaves: 10 x 4 = 40.
    Quad(-100.5f, -100.5f, 100.5f, 100.5f, 0xFFFF0000);
    int red = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            red += Pixel(x, y) == 0xFF0000u;
    EXPECT_EQ(red, 40);
    vp.width = 16; // beyond the target
    // From x = 5 a width of 16 ends at 21, past the 20 columns of the target, and the viewport is
    // refused.
    EXPECT_EQ(device->SetViewport(vp), DDERR_INVALIDPARAMS);
}

TEST_F(Device3D, CullingFollowsTheWinding)
{
    Start(10, 10);
    device->EndScene();
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Clockwise on the screen (y down), then counter-clockwise.
    Draw(D3DPT_TRIANGLELIST, {V(0, 0, 0xFFFF0000), V(5, 0, 0xFFFF0000), V(0, 5, 0xFFFF0000)});
    // With y pointing down, going from (5, 5) down to (5, 10) and then to (10, 5) turns
    // counter-clockwise as seen on the screen. Pixel (6, 6) lies well within this triangle, so it
    // stays black because of the culling and not because of the fill rule.
    Draw(D3DPT_TRIANGLELIST, {V(5, 5, 0xFF00FF00), V(5, 10, 0xFF00FF00), V(10, 5, 0xFF00FF00)});
    EXPECT_EQ(Pixel(1, 1), 0xFF0000u);
    EXPECT_EQ(Pixel(6, 6), 0u);
}

TEST_F(Device3D, CallsAreCheckedAndCanBeFailed)
{
    // A device needs a 3D-capable target of 16 or 32 bits.
    DDSurface* plain = Surface(4, 4, DDSCAPS_OFFSCREENPLAIN);
    ASSERT_EQ(QueryDirect3D(dd, &d3d), D3D_OK);
    D3DDevice* none = nullptr;
    EXPECT_EQ(d3d->CreateDevice(plain, &none), DDERR_INVALIDCAPS);
    // Start queries a Direct3D object of its own and overwrites the pointer, so this one is
    // released first. It is set to null because the destructor would otherwise release it again if
    // Start failed.
    d3d->Release();
    d3d = nullptr;
    Start(8, 8);

    const D3DTLVertex tri[3] = {V(0, 0), V(4, 0), V(0, 4)};
    // Start left a scene open. It is closed here to show that drawing and a second EndScene are
    // refused outside a scene, then opened again to show that scenes do not nest.
    ASSERT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, tri, 3, 0), D3DERR_SCENE_NOT_IN_SCENE);
    EXPECT_EQ(device->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3DERR_SCENE_IN_SCENE);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0x142, tri, 3, 0), D3DERR_INVALIDVERTEXTYPE);
    EXPECT_EQ(device->SetTexture(0, plain), DDERR_INVALIDPARAMS) << "not a texture";
    DDSurfaceDesc desc;
    // While the target is locked for direct access, drawing onto it is refused as busy. The unlock
    // has to come before the calls below, which expect to succeed.
    ASSERT_EQ(target->Lock(nullptr, desc, DDLOCK_WAIT), DD_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, tri, 3, 0), DDERR_SURFACEBUSY);
    target->Unlock();

    // Any call fails with a chosen code, once.
    for (const char* op : {"DrawPrimitive", "SetTexture", "SetRenderState", "Clear", "BeginScene"}) {
        SCOPED_TRACE(op);
        // The result is left unchecked: this just makes sure that no scene is open, so that the
        // BeginScene after it succeeds whatever the previous round left behind.
        device->EndScene();
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        DirectDrawDevice::Get().FailNext(op, D3DERR_INVALIDCURRENTVIEWPORT);
        const std::string name = op;
        // Each branch is a call that succeeds in the present state, so the first error can come
        // from nothing but the planned failure, and the second call shows that the plan was used
        // up.
        auto call = [&] {
            if (name == "DrawPrimitive")
                return device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, tri, 3, 0);
            if (name == "SetTexture")
                return device->SetTexture(0, nullptr);
            if (name == "SetRenderState")
                return device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
            if (name == "Clear")
                return device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
            // BeginScene can succeed only when no scene is open, so the open one is ended first.
            // On the second call there is none, since the first BeginScene failed; EndScene then
            // reports an error that is ignored.
            device->EndScene();
            return device->BeginScene();
        };
        EXPECT_EQ(call(), D3DERR_INVALIDCURRENTVIEWPORT);
        EXPECT_EQ(call(), D3D_OK);
    }

    // Losing the display's surfaces loses the target.
    DirectDrawDevice::Get().LoseSurfaces();
    // The loss lasts until the surface is restored: drawing and choosing the target again both
    // report it, and after Restore the same target is accepted.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, tri, 3, 0), DDERR_SURFACELOST);
    EXPECT_EQ(device->SetRenderTarget(target, 0), DDERR_SURFACELOST);
    target->Restore();
    EXPECT_EQ(device->SetRenderTarget(target, 0), D3D_OK);
}

TEST_F(Device3D, CapabilitiesAndFormatsAreConfigurable)
{
    // The settings are changed through the reference before Start, so the device is created under
    // them. The destructor's reset gives the next test the defaults again.
    D3DSettings& settings = D3DSettings::Get();
    settings.desc.maxTextureWidth = 512;
    settings.desc.maxTextureAspectRatio = 4;
    settings.textureFormats.erase(settings.textureFormats.begin()); // no A8R8G8B8
    Start(4, 4);
    D3DDeviceDesc desc;
    ASSERT_EQ(device->GetCaps(desc), D3D_OK);
    EXPECT_EQ(desc.maxTextureWidth, 512u);
    EXPECT_EQ(desc.maxTextureAspectRatio, 4u);
    std::vector<uint32_t> bits;
    // The enumeration takes a plain function pointer, so the lambda captures nothing and reaches
    // its vector through the context pointer. What it collects, 16, 16 and 8 bits, also shows that
    // the formats come in the order of the settings, with the 32-bit one gone.
    auto collect = [](const DDPixelFormat* f, void* context) {
        static_cast<std::vector<uint32_t>*>(context)->push_back(f->rgbBitCount);
        return int(D3DENUMRET_OK);
    };
    ASSERT_EQ(device->EnumTextureFormats(collect, &bits), D3D_OK);
    EXPECT_EQ(bits, (std::vector<uint32_t>{16, 16, 8}));
    // Answering with cancel has to stop the enumeration at once, so the count stays at 1 although
    // three formats are left.
    auto first = [](const DDPixelFormat*, void* context) {
        ++*static_cast<int*>(context);
        return int(D3DENUMRET_CANCEL);
    };
    int calls = 0;
    device->EnumTextureFormats(first, &calls);
    EXPECT_EQ(calls, 1);

    // Taking Direct3D away affects new queries. The fixture's own object was made earlier and is
    // still released as usual.
    settings.direct3DAvailable = false;
    Direct3D* absent = nullptr;
    EXPECT_EQ(QueryDirect3D(dd, &absent), E_NOINTERFACE);
}

TEST(Direct3D8Adapter, AbsentUnlessConfigured)
{
    // This test runs without the fixture, so it resets the shared settings itself, both before it
    // relies on the defaults and after it has changed them.
    D3DSettings::Get().Reset();
    DeviceIdentifier id;
    EXPECT_FALSE(Direct3D8AdapterIdentifier(D3D8_SDK_VERSION, D3DENUM_NO_WHQL_LEVEL, id));
    D3DSettings::Get().direct3D8Present = true;
    D3DSettings::Get().direct3D8Adapter.description = "RADEON 9800";
    ASSERT_TRUE(Direct3D8AdapterIdentifier(D3D8_SDK_VERSION, D3DENUM_NO_WHQL_LEVEL, id));
    EXPECT_EQ(id.description, "RADEON 9800");
    EXPECT_FALSE(Direct3D8AdapterIdentifier(120, 0, id)) << "another SDK version makes no object";
    D3DSettings::Get().Reset();
}

// The row kernels (vector and scalar) against the pixel-by-pixel blend: a
// device whose distortion changes nothing takes the pixel-by-pixel path, so
// the same primitives must leave the same bytes through all three, for every
// target layout, blend, texture kind, colour and filter. Textures mix runs of
// transparent, opaque and translucent texels; the targets start as noise.
TEST_F(Device3D, RowKernelsMatchThePixelByPixelBlend)
{
    uint32_t seed = 11;
    auto random = [&seed] {
        seed = seed * 214013u + 2531011u;
        return (seed >> 16) & 0x7FFF;
    };
    // The reference stays good through the loops because they change the bit depth, the distortion
    // and the scalar switch, but never the list of formats itself.
    const std::vector<DDPixelFormat>& formats = D3DSettings::Get().textureFormats;
    struct Layout {
        const char* name;
        int bitDepth;
        bool rgb555;
    } layouts[] = {{"32-bit", 32, false}, {"5-6-5", 16, false}, {"5-5-5", 16, true}};
    struct BlendCase {
        const char* name;
        bool enable;
        uint32_t src, dest;
    } blends[] = {
        {"source over", true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {"alpha-weighted add", true, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
        {"add", true, D3DBLEND_ONE, D3DBLEND_ONE},
        {"colour weights", true, D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR},
        {"no blending", false, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    };
    // Texture formats: 32-bit with alpha, 4-4-4-4, and opaque 5-6-5.
    const int textureFormats[] = {0, 1, 2};
    // Opaque white, which modulation leaves without effect; white at half alpha, which fades; and
    // an opaque tint, which changes the colour channels by different amounts.
    const uint32_t colors[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0xFF80C040u};
    // How the texel and the diffuse colour combine: each channel the texel,
    // the diffuse colour, their product, or the texel's square.
    struct Stage {
        const char* name;
        uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
    } stages[] = {
        {"modulated", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
        {"texel colour, diffuse alpha", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2,
         D3DTA_TEXTURE, D3DTA_DIFFUSE},
        {"diffuse colour, modulated alpha", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE,
         D3DTA_DIFFUSE, D3DTA_TEXTURE},
        {"squared colour", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
         D3DTA_DIFFUSE},
    };
    // Neither the target's width nor the texture's 37 columns is a multiple of a power of two
    // above 1, so a row cannot be made up of whole vectors and the leftover pixels at its end are
    // compared as well.
    const int W = 45, H = 23;

    for (const Layout& layout : layouts)
        for (const BlendCase& blend : blends)
            for (int format : textureFormats)
                for (uint32_t color : colors)
                    for (const Stage& stage : stages)
                    for (bool linear : {false, true}) {
                        SCOPED_TRACE(std::string(layout.name) + ", " + blend.name + ", texture format " +
                                     std::to_string(format) + ", colour " + std::to_string(color) + ", " +
                                     stage.name + (linear ? ", bilinear" : ", point"));
                        // Texture: runs of one alpha class (0, 255 or any) with varied colour.
                        const int tw = 37, th = 19;
                        std::vector<uint32_t> texels(size_t(tw) * th);
                        for (size_t i = 0; i < texels.size();) {
                            // Runs are 1 to 24 texels long and go on from the end of one texture
                            // row into the next. A span therefore meets stretches that are wholly
                            // transparent or wholly opaque, as well as changes between classes at
                            // varying places.
                            const uint32_t kind = random() % 3, run = 1 + random() % 24;
                            for (uint32_t k = 0; k < run && i < texels.size(); ++k, ++i) {
                                const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : random() & 0xFF;
                                texels[i] = a << 24 | (random() & 0xFF) << 16 | (random() & 0xFF) << 8 | (random() & 0xFF);
                            }
                        }
                        std::vector<uint8_t> noise;
                        for (int i = 0; i < W * H * 4; ++i)
                            noise.push_back(uint8_t(random()));

                        // The same drawing on three devices: pixel by pixel, scalar rows, vector rows.
                        std::vector<uint8_t> results[3];
                        for (int path = 0; path < 3; ++path) {
                            // All settings are written for each path, since they are global and
                            // would otherwise carry over from the last one. They come before the
                            // surface is created, because its layout is fixed then.
                            DirectDrawDevice::Get().config.bitDepth = layout.bitDepth;
                            DirectDrawDevice::Get().config.rgb555 = layout.rgb555;
                            D3DSettings::Get().distort = nullptr;
                            if (path == 0)
                                D3DSettings::Get().distort = [](const D3DRenderStates&, int, int, uint32_t argb) {
                                    // Returning the colour unchanged is what makes this path a
                                    // reference: having a distortion set at all selects the
                                    // pixel-by-pixel code, and the function itself must add no
                                    // difference.
                                    return argb;
                                };
                            D3DSettings::Get().scalarRows = path == 1;
                            DDSurface* surface = Surface(W, H, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);
                            ASSERT_EQ(surface->BitCount(), uint32_t(layout.bitDepth));
                            // Row y of the noise starts at y x W x 4 at either depth, so a 16-bit
                            // target uses the first half of each row's noise. The three paths
                            // start from the same bytes, which is what makes their results
                            // comparable.
                            for (int y = 0; y < H; ++y)
                                std::copy(noise.begin() + y * W * 4,
                                          noise.begin() + y * W * 4 + W * layout.bitDepth / 8,
                                          surface->Memory() + size_t(y) * size_t(surface->Pitch()));
                            if (!d3d) {
                                ASSERT_EQ(QueryDirect3D(dd, &d3d), D3D_OK);
                            }
                            D3DDevice* dev = nullptr;
                            ASSERT_EQ(d3d->CreateDevice(surface, &dev), D3D_OK);
                            DDPixelFormat f = formats[size_t(format)];
                            DDSurface* texture = Surface(tw, th, DDSCAPS_TEXTURE, &f);
                            DDSurfaceDesc desc;
                            ASSERT_EQ(texture->Lock(nullptr, desc, DDLOCK_WAIT), DD_OK);
                            for (int y = 0; y < th; ++y)
                                for (int x = 0; x < tw; ++x) {
                                    const uint32_t p = texels[size_t(y) * tw + x];
                                    uint8_t* row = static_cast<uint8_t*>(desc.surface) + y * desc.pitch;
                                    // Each format keeps the top bits of every channel. 0x80FF8040
                                    // becomes 0x8F84 in 4-4-4-4, and 0xFC08 in 5-6-5, where the
                                    // alpha is dropped and the texture counts as opaque.
                                    if (format == 0)
                                        reinterpret_cast<uint32_t*>(row)[x] = p;
                                    else if (format == 1)
                                        reinterpret_cast<uint16_t*>(row)[x] =
                                            uint16_t((p >> 16 & 0xF000) | (p >> 12 & 0x0F00) | (p >> 8 & 0xF0) |
                                                     (p >> 4 & 0x0F));
                                    else
                                        reinterpret_cast<uint16_t*>(row)[x] =
                                            uint16_t((p >> 8 & 0xF800) | (p >> 5 & 0x07E0) | (p >> 3 & 0x1F));
                                }
                            texture->Unlock();
                            dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
                            dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, blend.enable);
                            dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, blend.src);
                            dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, blend.dest);
                            dev->SetTextureStageState(0, D3DTSS_COLOROP, stage.colorOp);
                            dev->SetTextureStageState(0, D3DTSS_COLORARG1, stage.colorArg1);
                            dev->SetTextureStageState(0, D3DTSS_COLORARG2, stage.colorArg2);
                            dev->SetTextureStageState(0, D3DTSS_ALPHAOP, stage.alphaOp);
                            dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, stage.alphaArg1);
                            dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, stage.alphaArg2);
                            dev->SetTextureStageState(0, D3DTSS_MAGFILTER, linear ? D3DTFG_LINEAR : D3DTFG_POINT);
                            dev->SetTextureStageState(0, D3DTSS_MINFILTER, linear ? D3DTFG_LINEAR : D3DTFG_POINT);
                            dev->SetTexture(0, texture);
                            ASSERT_EQ(dev->BeginScene(), D3D_OK);
                            // The primitives are drawn one over another onto the same target, so a
                            // difference left by an early one is blended into the later ones
                            // rather than being reported by itself.
                            auto draw = [&](uint32_t type, std::vector<D3DTLVertex> v) {
                                ASSERT_EQ(dev->DrawPrimitive(type, D3DFVF_TLVERTEX, v.data(), uint32_t(v.size()), 0),
                                          D3D_OK);
                            };
                            // Texel for pixel, at whole and at odd positions.
                            draw(D3DPT_TRIANGLESTRIP, {V(-0.5f, -0.5f, color, 0, 0), V(-0.5f, th - 0.5f, color, 0, 1),
                                                       V(tw - 0.5f, -0.5f, color, 1, 0),
                                                       V(tw - 0.5f, th - 0.5f, color, 1, 1)});
                            // At 37 pixels wide this quad would reach column 46, while the target
                            // ends at 44, so its rows are also cut off at the right. Its last row,
                            // 22, is the last of the target.
                            draw(D3DPT_TRIANGLESTRIP, {V(9.5f, 3.5f, color, 0, 0), V(9.5f, 3.5f + th, color, 0, 1),
                                                       V(9.5f + tw, 3.5f, color, 1, 0),
                                                       V(9.5f + tw, 3.5f + th, color, 1, 1)});
                            // The same as two triangles: each span reads its row of texels.
                            draw(D3DPT_TRIANGLELIST, {V(9.5f, 3.5f, color, 0, 0), V(9.5f, 3.5f + th, color, 0, 1),
                                                      V(9.5f + tw, 3.5f, color, 1, 0), V(9.5f + tw, 3.5f, color, 1, 0),
                                                      V(9.5f, 3.5f + th, color, 0, 1),
                                                      V(9.5f + tw, 3.5f + th, color, 1, 1)});
                            // Texel for pixel from the texture's middle row on: the rows
                            // below its last row wrap round.
                            draw(D3DPT_TRIANGLESTRIP, {V(4.5f, 1.5f, color, 0, 0.5f), V(4.5f, 1.5f + th, color, 0, 1.5f),
                                                       V(4.5f + tw, 1.5f, color, 1, 0.5f),
                                                       V(4.5f + tw, 1.5f + th, color, 1, 1.5f)});
                            // Stretched, and a rotated triangle with wrap-around.
                            draw(D3DPT_TRIANGLESTRIP, {V(2.3f, 1.7f, color, 0.1f, 0.2f), V(2.3f, 20.2f, color, 0.1f, 0.9f),
                                                       V(40.6f, 1.7f, color, 0.8f, 0.2f),
                                                       V(40.6f, 20.2f, color, 0.8f, 0.9f)});
                            // One corner has a colour of its own, so the diffuse colour changes
                            // along each span, and the coordinates from -0.3 to 1.7 leave the
                            // texture on both sides.
                            draw(D3DPT_TRIANGLELIST, {V(1.0f, 21.0f, color, -0.3f, 1.4f), V(44.0f, 2.0f, 0xC0FF8040u, 1.7f, 0.1f),
                                                      V(30.0f, 22.5f, color, 0.6f, 1.2f)});
                            draw(D3DPT_LINESTRIP, {V(0.5f, 0.5f, color, 0, 0), V(44.5f, 22.5f, color, 1, 1)});
                            // The colour alone.
                            dev->SetTexture(0, nullptr);
                            // With no texture set, the vertices' default coordinates do not matter
                            // and the fill comes from the diffuse colour.
                            draw(D3DPT_TRIANGLESTRIP, {V(6.5f, 0.5f, color), V(6.5f, 22.5f, color), V(30.5f, 0.5f, color),
                                                       V(30.5f, 22.5f, color)});
                            ASSERT_EQ(dev->EndScene(), D3D_OK);
                            // The device can go before the pixels are read, because the surface is
                            // kept alive by the fixture's list.
                            dev->Release();
                            for (int y = 0; y < H; ++y) {
                                const uint8_t* row = surface->Memory() + size_t(y) * size_t(surface->Pitch());
                                results[path].insert(results[path].end(), row, row + W * layout.bitDepth / 8);
                            }
                        }
                        // The two row paths are compared before anything is masked, so they have
                        // to agree on the unused bits too. Clearing those bits first would hide a
                        // difference between them.
                        ASSERT_EQ(results[2], results[1]) << "vector rows against scalar rows";
                        // The unused bits (the top byte of a 32-bit pixel, the top bit of a
                        // 5-5-5 one): the rows leave them where they leave the pixel; the
                        // pixel-by-pixel path writes every pixel it covers.
                        for (int path = 0; path < 2; ++path)
                            for (size_t i = 0; i < results[path].size(); ++i) {
                                // In a little-endian 32-bit pixel the fourth byte is the unused
                                // top one; in a 5-5-5 pixel the second byte holds the unused bit.
                                // Counting from the start of the whole buffer works because the
                                // rows were packed, at 180 or 90 bytes, with no padding to shift
                                // the pattern.
                                if (layout.bitDepth == 32 && i % 4 == 3)
                                    results[path][i] = 0;
                                if (layout.rgb555 && i % 2 == 1)
                                    results[path][i] &= 0x7F;
                            }
                        ASSERT_EQ(results[1], results[0]) << "rows against pixel by pixel";
                    }
}

// Quads of many rows that read their texels straight from textures of
// several sizes: the vector rows leave the very bytes of the scalar rows,
// which round each row's texture position from the plane on its own and
// blend row by row, where the vector rows step the position on as a whole
// 16.16 number when the quad's plane allows it exactly and blend a batch of
// rows at once. The quads run past a batch of rows, off the texture's last
// row and off the target, with rows narrower and wider than a vector round.
// Under a faded or tinted colour the vector rows combine the texels on their
// way from the texture, where the scalar rows sample each pixel and combine
// it as any span does.
TEST_F(Device3D, QuadRowBlocksMatchTheScalarRows)
{
    uint32_t seed = 5;
    auto random = [&seed] {
        seed = seed * 214013u + 2531011u;
        return (seed >> 16) & 0x7FFF;
    };
    struct Layout {
        const char* name;
        int bitDepth;
        bool rgb555;
    } layouts[] = {{"32-bit", 32, false}, {"5-6-5", 16, false}, {"5-5-5", 16, true}};
    struct QuadCase {
        const char* name;
        int tw, th;
        // u runs from 0 at left to 1 at right, so a left edge greater than the right one mirrors
        // the quad. v0 and v1 set the rows: the sprite's piece is 96 pixels high and covers 0.75 x
        // 128 = 96 texel rows, one for one, while 120 pixel rows over 1.5 x 40 = 60 texel rows use
        // each twice.
        float left, top, right, bottom, v0, v1;
        uint32_t color = 0xFFFFFFFFu; // a faded or tinted quad combines each texel with it on the way
    } quads[] = {
        {"texel for pixel, a sprite's piece", 64, 128, 3.5f, 2.5f, 67.5f, 98.5f, 0.0f, 0.75f},
        {"texel for pixel, odd sizes", 37, 19, 20.5f, 30.5f, 57.5f, 49.5f, 0.0f, 1.0f},
        {"pixel centres on texel edges", 33, 64, 10.0f, 10.0f, 43.0f, 74.0f, 0.0f, 1.0f},
        {"two texel rows a row", 32, 128, 40.5f, 5.5f, 72.5f, 69.5f, 0.0f, 1.0f},
        {"each texel row twice, past the last row", 17, 40, 90.5f, 10.5f, 107.5f, 130.5f, 0.0f, 1.5f},
        {"upside down", 48, 80, 100.5f, 20.5f, 148.5f, 100.5f, 1.0f, 0.0f},
        {"on sixteenths of a pixel", 70, 64, 5.0625f, 100.1875f, 75.0625f, 138.1875f, 0.25f, 0.84375f},
        {"rows a third of a texel off", 31, 96, 120.5f, 40.5f, 151.5f, 136.5f, 1.0f / 3.0f, 4.0f / 3.0f},
        {"cut by the target's edges", 64, 64, -10.5f, 120.5f, 53.5f, 184.5f, 0.0f, 1.0f},
        // Right to left: the texels of each row turned round.
        {"mirrored, a sprite's piece", 64, 128, 67.5f, 2.5f, 3.5f, 98.5f, 0.0f, 0.75f},
        {"mirrored, odd sizes", 37, 19, 57.5f, 30.5f, 20.5f, 49.5f, 0.0f, 1.0f},
        {"mirrored, cut by the target's edges", 64, 64, 53.5f, 120.5f, -10.5f, 184.5f, 0.0f, 1.0f},
        {"texel for pixel, faded", 64, 128, 3.5f, 2.5f, 67.5f, 98.5f, 0.0f, 0.75f, 0x80FFFFFFu},
        {"texel for pixel, tinted, odd sizes", 37, 19, 20.5f, 30.5f, 57.5f, 49.5f, 0.0f, 1.0f, 0xFF80C040u},
        {"each texel row twice, faded and tinted", 17, 40, 90.5f, 10.5f, 107.5f, 130.5f, 0.0f, 1.5f, 0x40C08020u},
        {"mirrored, faded, cut by the target's edges", 64, 64, 53.5f, 120.5f, -10.5f, 184.5f, 0.0f, 1.0f, 0xC0FFFFFFu},
        {"pixel centres on texel edges, tinted", 33, 64, 10.0f, 10.0f, 43.0f, 74.0f, 0.0f, 1.0f, 0xFF4080FFu},
    };
    // The target is large enough for quads of more than a hundred rows, yet the cut ones still
    // leave it: they start at x = -10.5 and end at y = 184.5.
    const int W = 160, H = 150;
    for (const Layout& layout : layouts)
        for (const QuadCase& quad : quads)
            for (bool linear : {false, true})
                for (uint32_t address : {D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP})
                    for (uint32_t dest : {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE}) {
                        SCOPED_TRACE(std::string(layout.name) + ", " + quad.name + (linear ? ", bilinear" : ", point") +
                                     (address == D3DTADDRESS_WRAP ? ", wrapped" : ", clamped") +
                                     (dest == D3DBLEND_ONE ? ", added" : ", source over"));
                        // Runs of transparent, opaque and translucent texels,
                        // some longer than a vector round.
                        std::vector<uint32_t> texels(size_t(quad.tw) * size_t(quad.th));
                        for (size_t i = 0; i < texels.size();) {
                            // Runs go up to 40 texels here, longer than the narrow textures are
                            // wide, so some whole rows consist of one class.
                            const uint32_t kind = random() % 3, run = 1 + random() % 40;
                            for (uint32_t k = 0; k < run && i < texels.size(); ++k, ++i) {
                                const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : random() & 0xFF;
                                texels[i] = a << 24 | (random() & 0xFF) << 16 | (random() & 0xFF) << 8 | (random() & 0xFF);
                            }
                        }
                        std::vector<uint8_t> noise(size_t(W) * H * 4);
                        for (uint8_t& b : noise)
                            b = uint8_t(random());

                        std::vector<uint8_t> results[2];
                        // Index 0 is the vector rows and index 1 the scalar ones. Both start from
                        // the same noise and texels, so the scalar switch is all that differs
                        // between the two drawings.
                        for (int scalar = 0; scalar < 2; ++scalar) {
                            DirectDrawDevice::Get().config.bitDepth = layout.bitDepth;
                            DirectDrawDevice::Get().config.rgb555 = layout.rgb555;
                            D3DSettings::Get().scalarRows = scalar == 1;
                            DDSurface* surface = nullptr;
                            D3DDevice* dev = NoisyTarget(W, H, noise, linear, address, dest, surface);
                            ASSERT_NE(dev, nullptr);
                            // The texture belongs to the fixture's list, like the target, and is
                            // made afresh for each device.
                            dev->SetTexture(0, Texture(quad.tw, quad.th, texels));
                            ASSERT_EQ(dev->BeginScene(), D3D_OK);
                            const D3DTLVertex v[4] = {V(quad.left, quad.top, quad.color, 0, quad.v0),
                                                      V(quad.left, quad.bottom, quad.color, 0, quad.v1),
                                                      V(quad.right, quad.top, quad.color, 1, quad.v0),
                                                      V(quad.right, quad.bottom, quad.color, 1, quad.v1)};
                            ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, v, 4, 0), D3D_OK);
                            ASSERT_EQ(dev->EndScene(), D3D_OK);
                            dev->Release();
                            results[scalar] = Rows(surface, H, size_t(W) * size_t(layout.bitDepth / 8));
                        }
                        // No bits are masked here: both sides are row paths, which have to leave
                        // the unused bits of a pixel alike.
                        ASSERT_EQ(results[0], results[1]) << "vector rows against scalar rows";
                        // Two paths that drew nothing would agree as well, so the result must also
                        // differ from the noise. Its first bytes can be compared directly because
                        // NoisyTarget copies them tightly packed: at 16 bits that is 48000 of the
                        // 96000.
                        ASSERT_NE(results[0], std::vector<uint8_t>(noise.begin(), noise.begin() + ptrdiff_t(results[0].size())))
                            << "the quad draws";
                        // Releasing the targets and textures after each combination keeps memory
                        // from growing over the hundreds of rounds. The clear that follows is
                        // needed so that the destructor does not release them again. When an
                        // ASSERT above ends the test early, the list is still full and the
                        // destructor frees it.
                        for (DDSurface* s : surfaces)
                            s->Release();
                        surfaces.clear();
                    }
}

// A scissor keeps drawing to its rectangle: each pixel inside it gets what
// the primitive drawn over the whole viewport gives it, and each pixel
// outside keeps what it held. For every kind of row the rasteriser has
// (texel for pixel, mirrored, bilinear and point stretches, modulated and
// shaded rows, general triangles, flat colour, lines, a quad cut by the
// target's edges), on 32-bit and 5-6-5 targets, for scissors anywhere.
TEST_F(Device3D, AScissorKeepsTheDrawingOfTheWholeViewportInsideIt)
{
    uint32_t seed = 11;
    auto random = [&seed] {
        seed = seed * 214013u + 2531011u;
        return (seed >> 16) & 0x7FFF;
    };
    const int W = 160, H = 150;
    std::vector<uint32_t> texels(64 * 48);
    for (uint32_t& t : texels) {
        // About a third of the texels are transparent, a third opaque and a third have any alpha.
        // They are chosen one by one rather than in runs, so the class changes often within a row.
        const uint32_t a = random() % 3 == 0 ? 0 : random() % 2 ? 255 : random() & 0xFF;
        t = a << 24 | (random() & 0xFF) << 16 | (random() & 0xFF) << 8 | (random() & 0xFF);
    }
    struct Case {
        const char* name;
        uint32_t type;
        // Without textured, a null texture is set and the vertex colours alone are drawn; linear
        // chooses the filter for magnifying and shrinking alike.
        bool textured, linear;
        std::vector<D3DTLVertex> v;
    } cases[] = {
        {"texel for pixel", D3DPT_TRIANGLESTRIP, true, false, Strip(10.5f, 20.5f, 74.5f, 68.5f, 0xFFFFFFFF)},
        {"texel for pixel, bilinear on the centres", D3DPT_TRIANGLESTRIP, true, true,
         Strip(30.5f, 60.5f, 94.5f, 108.5f, 0xFFFFFFFF)},
        {"mirrored", D3DPT_TRIANGLESTRIP, true, true, Strip(94.5f, 30.5f, 30.5f, 78.5f, 0xFFFFFFFF)},
        {"shaded", D3DPT_TRIANGLELIST, false, false,
         {V(3.3f, 2.1f, 0xFFFF0000), V(150.7f, 40.2f, 0x8000FF00), V(60.1f, 146.9f, 0x200000FF)}},
        {"mirrored, point", D3DPT_TRIANGLESTRIP, true, false, Strip(120.5f, 5.5f, 56.5f, 53.5f, 0xFFFFFFFF)},
        {"bilinear stretch", D3DPT_TRIANGLESTRIP, true, true, Strip(5.25f, 7.5f, 151.0f, 140.0f, 0xFFFFFFFF)},
        {"point shrink", D3DPT_TRIANGLESTRIP, true, false, Strip(40.5f, 40.5f, 79.0f, 69.5f, 0xFFFFFFFF)},
        {"textured and turned", D3DPT_TRIANGLELIST, true, true,
         {V(80.2f, 3.7f, 0xFFFFFFFF, 0, 0), V(155.9f, 80.4f, 0xC0FFFFFF, 1, 0.3f), V(20.6f, 120.1f, 0xFF80FFFF, 0.2f, 1)}},
        {"modulated", D3DPT_TRIANGLESTRIP, true, true, Strip(12.5f, 12.5f, 140.5f, 112.5f, 0x80FF8040)},
        {"flat colour", D3DPT_TRIANGLESTRIP, false, false, Strip(20.5f, 90.5f, 150.5f, 149.5f, 0x90406080)},
        {"cut by the target", D3DPT_TRIANGLESTRIP, true, true, Strip(-20.5f, 110.5f, 140.5f, 170.5f, 0xFFFFFFFF)},
        {"lines", D3DPT_LINESTRIP, false, false,
         {V(2.5f, 3.5f, 0xFFFF00FF), V(157.5f, 140.5f, 0xFF00FFFF), V(9.5f, 130.5f, 0x8000FF00),
          V(120.5f, 1.5f, 0xFFFFFF00)}},
    };
    // The right and bottom sides are exclusive, so 80, 75 to 81, 76 is a single pixel and 1 to 4
    // is three columns. Two of the rectangles reach past the target and must still be accepted.
    // The one of 160 by 150 is the whole target, where the scissor must change nothing.
    const DDRect scissors[] = {{37, 20, 78, 53}, {1, 0, 4, 150}, {80, 75, 81, 76}, {-5, -5, 15, 15},
                               {100, 10, 200, 200}, {0, 0, 160, 150}, {63, 0, 97, 150}};
    for (int bits : {32, 16})
        for (const Case& c : cases)
            for (const DDRect& scissor : scissors) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(bits) + "-bit, scissor " +
                             std::to_string(scissor.left) + "," + std::to_string(scissor.top) + " to " +
                             std::to_string(scissor.right) + "," + std::to_string(scissor.bottom));
                std::vector<uint8_t> noise(size_t(W) * H * 4);
                for (uint8_t& b : noise)
                    b = uint8_t(random());
                std::vector<uint8_t> results[2];
                size_t rowBytes = 0;
                // The first drawing has no scissor and gives the expected pixels; the second is
                // the same with the scissor set. Each gets a fresh device and target, so the
                // scissor cannot leak into the reference.
                for (int cut = 0; cut < 2; ++cut) {
                    DirectDrawDevice::Get().config.bitDepth = bits;
                    rowBytes = size_t(W) * size_t(bits / 8);
                    DDSurface* surface = nullptr;
                    D3DDevice* dev = NoisyTarget(W, H, noise, c.linear, D3DTADDRESS_CLAMP, D3DBLEND_INVSRCALPHA, surface);
                    ASSERT_NE(dev, nullptr);
                    dev->SetTexture(0, c.textured ? Texture(64, 48, texels) : nullptr);
                    if (cut) {
                        ASSERT_EQ(dev->SetScissor(&scissor), D3D_OK);
                    }
                    ASSERT_EQ(dev->BeginScene(), D3D_OK);
                    ASSERT_EQ(dev->DrawPrimitive(c.type, D3DFVF_TLVERTEX, c.v.data(), uint32_t(c.v.size()), 0), D3D_OK);
                    ASSERT_EQ(dev->EndScene(), D3D_OK);
                    dev->Release();
                    results[cut] = Rows(surface, H, rowBytes);
                }
                const size_t pixelBytes = size_t(bits / 8);
                size_t inside = 0, wrong = 0;
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        const bool in = x >= scissor.left && x < scissor.right && y >= scissor.top && y < scissor.bottom;
                        const size_t at = size_t(y) * rowBytes + size_t(x) * pixelBytes;
                        // One offset serves all three buffers, since the noise and both results
                        // hold their rows packed at rowBytes. Outside the scissor the noise itself
                        // is expected, so even a pixel the primitive would have covered must be
                        // untouched there.
                        const std::vector<uint8_t>& want = in ? results[0] : noise;
                        // Counts the pixels within the scissor that the unrestricted drawing
                        // really changed. A pixel whose blended value happens to equal its noise
                        // is not counted.
                        inside += in && !std::equal(noise.begin() + ptrdiff_t(at), noise.begin() + ptrdiff_t(at + pixelBytes),
                                                    results[0].begin() + ptrdiff_t(at));
                        // The counter is raised for each mismatch, but the message is written just
                        // for the first, which keeps a badly wrong picture from flooding the
                        // output with up to 24000 lines.
                        if (!std::equal(want.begin() + ptrdiff_t(at), want.begin() + ptrdiff_t(at + pixelBytes),
                                        results[1].begin() + ptrdiff_t(at)) &&
                            wrong++ == 0)
                            ADD_FAILURE() << "first wrong pixel at " << x << "," << y << (in ? " (inside)" : " (outside)");
                    }
                EXPECT_EQ(wrong, 0u);
                // Just the scissor as wide as the target has to show some drawing. A small one,
                // such as the single pixel, may lie where the primitive does not reach, and then
                // nothing changing inside it is right.
                if (scissor.right - scissor.left == W) {
                    EXPECT_GT(inside, 0u) << "the primitive draws";
                }
                // The two targets and any textures of this round are freed here, and the list is
                // emptied so that the fixture does not release them again.
                for (DDSurface* s : surfaces)
                    s->Release();
                surfaces.clear();
            }
}
