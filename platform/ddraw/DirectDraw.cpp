/*
 * Emulates a DirectDraw device in ordinary memory and shows its primary surface through the window
 * system. Surfaces keep their pixels in their own buffers; Unlock, Blt and Flip note which rows
 * changed, and a change to the primary goes through PrimaryChanged or PrimaryRowsChanged, which
 * convert the visible rows to opaque ARGB as the window asks for them. A same-size Blt into the
 * primary's back buffer is only recorded, and the next Flip makes it while presenting; code that
 * touches pixels before then must call MakeWaitingCopy first. Version numbers from one counter
 * tell the cached ARGB views and opacity answers when they are stale.
 */
#include "platform/ddraw/DirectDraw.h"
#include "platform/Platform.h"
#include "platform/clock/Clock.h"
#include "platform/cpu/CpuFeatures.h"
#include "platform/memory/Prefault.h"
#include "platform/modules/Modules.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include "platform/cpu/WideIntrinsics.h"
#define ZELK_PRESENT_X86 1
#endif

namespace plat {

namespace {

// The index of the lowest set bit. A mask of zero also gives 0, the same answer as a mask with bit
// 0 set, so callers test for an empty mask first.
int LowBit(uint32_t mask)
{
    for (int i = 0; i < 32; ++i)
        if (mask & (1u << i))
            return i;
    return 0;
}

int BitCount(uint32_t mask)
{
    // Each pass clears the lowest set bit, so the loop runs once per set bit: 0xF800 takes five
    // passes, and zero takes none.
    int n = 0;
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

// How one channel of a format expands to 8 bits.
struct ChannelExpand {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    // The shift and the bit count are worked out once here so that expanding a pixel needs no loop
    // over the mask. The mask's bits must be contiguous, since the channel is taken out with one
    // shift.
    explicit ChannelExpand(uint32_t m) : mask(m), shift(m ? LowBit(m) : 0), bits(BitCount(m)) {}
    uint32_t operator()(uint32_t p) const
    {
        // A format without this channel reads as 0; ARGBExpand tests the alpha mask itself,
        // because missing alpha has to mean 255 instead.
        if (!mask)
            return 0;
        uint32_t v = (p & mask) >> shift;
        if (bits >= 8)
            return v >> (bits - 8);
        // The channel's bits repeated from the top until they fill eight, so
        // that its largest value is 255 whatever its width.
        uint32_t out = v << (8 - bits);
        // Each pass doubles the number of valid bits, so the step doubles too. Five bits of value
        // 31 start as 0xF8, and 0xF8 >> 5 adds the low 7 to give 0xFF. One bit of value 1 goes
        // 0x80, 0xC0, 0xF0, 0xFF.
        for (int filled = bits; filled < 8; filled *= 2)
            out |= out >> filled;
        return out & 0xFF;
    }
};

// Expands pixels of a format to 0xAARRGGBB (opaque unless the format has alpha).
struct ARGBExpand {
    ChannelExpand r, g, b, a;
    explicit ARGBExpand(const DDPixelFormat& f) : r(f.rBitMask), g(f.gBitMask), b(f.bBitMask), a(f.alphaBitMask) {}
    uint32_t operator()(uint32_t p) const
    {
        uint32_t alpha = a.mask ? a(p) : 255;
        return alpha << 24 | r(p) << 16 | g(p) << 8 | b(p);
    }
};

// Builds the expander for a single pixel. Loops over many pixels keep one ARGBExpand instead,
// since its constructor scans all four masks.
uint32_t ToARGB(uint32_t p, const DDPixelFormat& f) { return ARGBExpand(f)(p); }

// The present's rows. Each takes `n` source pixels to the frame, opaque,
// and with `copy` the same source pixels unchanged there too, in the same
// pass, so the source is read once for both. Plain stores: the frame stays in
// the caches for the window system, which reads it next. The wide forms
// return how many pixels they did; the plain loop finishes the row.

#if ZELK_PRESENT_X86
ZELK_AVX2 int OpaqueRow32Avx2(uint32_t* out, const uint32_t* p, int n, uint32_t* copy)
{
    const __m256i opaque = _mm256_set1_epi32(int32_t(0xFF000000u));
    int x = 0;
    // Stops while fewer than eight pixels remain, so nothing past n is read or written; the
    // returned count tells the caller where to go on.
    for (; x + 8 <= n; x += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + x));
        if (copy)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(copy + x), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_or_si256(a, opaque));
    }
    return x;
}

// Sixteen 5-6-5 (or 5-5-5) pixels as two rows of eight opaque ARGB words:
// each channel's bits repeated from the top to fill eight.
template <bool k555>
ZELK_AVX2 int ExpandRow16Avx2(uint32_t* out, const uint16_t* p, int n, uint16_t* copy)
{
    const __m256i five = _mm256_set1_epi16(0x1F), green = _mm256_set1_epi16(k555 ? 0x1F : 0x3F);
    // One 16-bit lane holds alpha in its high byte and red in its low byte, so this constant sets
    // alpha to 255 and leaves the low byte free for red.
    const __m256i opaque = _mm256_set1_epi16(int16_t(0xFF00));
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + x));
        if (copy)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(copy + x), v);
        // Red starts at bit 11 in 5-6-5 and at bit 10 in 5-5-5. The mask after the shift also
        // drops the unused top bit of a 5-5-5 pixel.
        const __m256i r = _mm256_and_si256(_mm256_srli_epi16(v, k555 ? 10 : 11), five);
        const __m256i g = _mm256_and_si256(_mm256_srli_epi16(v, 5), green);
        const __m256i b = _mm256_and_si256(v, five);
        const __m256i r8 = _mm256_or_si256(_mm256_slli_epi16(r, 3), _mm256_srli_epi16(r, 2));
        const __m256i g8 = k555 ? _mm256_or_si256(_mm256_slli_epi16(g, 3), _mm256_srli_epi16(g, 2))
                                : _mm256_or_si256(_mm256_slli_epi16(g, 2), _mm256_srli_epi16(g, 4));
        const __m256i b8 = _mm256_or_si256(_mm256_slli_epi16(b, 3), _mm256_srli_epi16(b, 2));
        // These are the two halves of an ARGB word: green and blue go low, alpha and red high.
        // Interleaving gb before ar puts them in that order in little-endian memory.
        const __m256i gb = _mm256_or_si256(_mm256_slli_epi16(g8, 8), b8), ar = _mm256_or_si256(opaque, r8);
        // The unpacks work in 128-bit halves: pixels 0-3 and 8-11, 4-7 and 12-15.
        const __m256i lo = _mm256_unpacklo_epi16(gb, ar), hi = _mm256_unpackhi_epi16(gb, ar);
        // Selector 0x20 joins the low 128-bit halves, pixels 0-3 from lo and 4-7 from hi; 0x31
        // below joins the high halves, pixels 8-11 and 12-15. Without this the groups of four
        // would land out of order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    return x;
}
#endif

template <bool k555> void ExpandRow16(uint32_t* out, const uint16_t* p, int n, uint16_t* copy = nullptr)
{
    // x carries on from one loop to the next, each taking what the wider one left. With AVX2 and
    // SSE2, a row of 29 pixels is done as 16, then 8, then 5 singly. All the loops must give
    // identical colours, or the seam would show in the row.
    int x = 0;
#if ZELK_PRESENT_X86
    if (CpuHasAvx2())
        x = ExpandRow16Avx2<k555>(out, p, n, copy);
#endif
#if defined(__SSE2__)
    const __m128i five = _mm_set1_epi16(0x1F), green = _mm_set1_epi16(k555 ? 0x1F : 0x3F);
    const __m128i opaque = _mm_set1_epi16(int16_t(0xFF00));
    for (; x + 8 <= n; x += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
        if (copy)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + x), v);
        const __m128i r = _mm_and_si128(_mm_srli_epi16(v, k555 ? 10 : 11), five);
        const __m128i g = _mm_and_si128(_mm_srli_epi16(v, 5), green);
        const __m128i b = _mm_and_si128(v, five);
        const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
        const __m128i g8 = k555 ? _mm_or_si128(_mm_slli_epi16(g, 3), _mm_srli_epi16(g, 2))
                                : _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
        const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
        // Low halves green and blue, high halves alpha and red.
        const __m128i gb = _mm_or_si128(_mm_slli_epi16(g8, 8), b8), ar = _mm_or_si128(opaque, r8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(gb, ar));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(gb, ar));
    }
#endif
    for (; x < n; ++x) {
        const uint32_t v = p[x];
        if (copy)
            copy[x] = uint16_t(v);
        // The scalar form of the same widening. For 5-6-5 a green of 63 gives 252 | 3 = 255, and a
        // red of 16 gives 128 | 4 = 132.
        const uint32_t r = (v >> (k555 ? 10 : 11)) & 0x1F, g = (v >> 5) & (k555 ? 0x1F : 0x3F), b = v & 0x1F;
        const uint32_t g8 = k555 ? (g << 3 | g >> 2) : (g << 2 | g >> 4);
        out[x] = 0xFF000000u | (r << 3 | r >> 2) << 16 | g8 << 8 | (b << 3 | b >> 2);
    }
}

// 8-8-8 pixels with the alpha byte set.
void OpaqueRow32(uint32_t* out, const uint32_t* p, int n, uint32_t* copy = nullptr)
{
    // Hands x from loop to loop as ExpandRow16 does. The copy gets the source word with its alpha
    // byte untouched; the frame alone gets alpha 255.
    int x = 0;
#if ZELK_PRESENT_X86
    if (CpuHasAvx2())
        x = OpaqueRow32Avx2(out, p, n, copy);
#endif
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(int32_t(0xFF000000u));
    for (; x + 4 <= n; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
        if (copy)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + x), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(a, opaque));
    }
#endif
    for (; x < n; ++x) {
        if (copy)
            copy[x] = p[x];
        out[x] = p[x] | 0xFF000000u;
    }
}

// Reads a pixel of 8, 16, 24 or 32 bits as a number with its first byte lowest. The narrow cases
// go byte by byte and the widest uses memcpy, so the row needs no alignment. A bit count other
// than 8, 16 or 24 is read as four bytes.
uint32_t ReadPixel(const uint8_t* row, int x, uint32_t bits)
{
    switch (bits) {
    case 8: return row[x];
    case 16: return uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
    case 24: return uint32_t(row[3 * x]) | uint32_t(row[3 * x + 1]) << 8 | uint32_t(row[3 * x + 2]) << 16;
    default: {
        uint32_t v;
        memcpy(&v, row + 4 * x, 4);
        return v;
    }
    }
}

// The mirror of ReadPixel, in the same byte order. Bits of v above the pixel's width are dropped,
// so a fill colour may carry more bits than the surface holds.
void WritePixel(uint8_t* row, int x, uint32_t bits, uint32_t v)
{
    switch (bits) {
    case 8: row[x] = uint8_t(v); break;
    case 16: row[2 * x] = uint8_t(v); row[2 * x + 1] = uint8_t(v >> 8); break;
    case 24: row[3 * x] = uint8_t(v); row[3 * x + 1] = uint8_t(v >> 8); row[3 * x + 2] = uint8_t(v >> 16); break;
    default: memcpy(row + 4 * x, &v, 4); break;
    }
}

// Palettes and surfaces draw from the same counter, so two objects do not share a number and
// swapping one palette for another shows as a change. It starts at 1 because the views use 0 for
// having no palette.
std::atomic<uint64_t> gNextVersion{1};

uint64_t NewVersion() { return gNextVersion++; }

} // namespace

// ---- palettes ----

DDPalette::DDPalette(uint32_t caps, const PaletteEntry* entries) : mCaps(caps), mVersion(NewVersion())
{
    if (entries)
        std::copy(entries, entries + 256, mEntries);
}

// Frees the palette with its last reference. A surface it is attached to holds a reference of its
// own, so the creator may release it while it is still in use.
void DDPalette::Release()
{
    if (--mRefs <= 0)
        delete this;
}

int32_t DDPalette::GetEntries(uint32_t flags, int start, int count, PaletteEntry* out) const
{
    if (int32_t f = DirectDrawDevice::Get().TakeFailure("GetEntries"))
        return f;
    // The range must lie within the 256 entries; a count of zero is accepted and copies nothing.
    if (start < 0 || count < 0 || start + count > 256 || !out)
        return DDERR_INVALIDPARAMS;
    std::copy(mEntries + start, mEntries + start + count, out);
    return DD_OK;
}

int32_t DDPalette::SetEntries(uint32_t flags, int start, int count, const PaletteEntry* entries)
{
    if (int32_t f = DirectDrawDevice::Get().TakeFailure("SetEntries"))
        return f;
    if (start < 0 || count < 0 || start + count > 256 || !entries)
        return DDERR_INVALIDPARAMS;
    std::copy(entries, entries + count, mEntries + start);
    // A surface's cached view compares this number, so 8-bit surfaces using the palette rebuild
    // their colours at the next ARGBView without being told of the change.
    mVersion = NewVersion();
    return DD_OK;
}

// ---- device ----

DirectDrawDevice& DirectDrawDevice::Get()
{
    // Made on the first call and shared by every caller; the language guarantees that it is
    // constructed once even when threads race here.
    static DirectDrawDevice device;
    return device;
}

// Arms an operation to fail: its next count calls return code. The name must match the string that
// the operation passes to TakeFailure, and arming it again replaces what was left over.
void DirectDrawDevice::FailNext(const std::string& operation, int32_t code, int count)
{
    std::lock_guard<std::mutex> g(mutex);
    mFailures[operation] = {code, count};
    mFailuresArmed = true;
}

int32_t DirectDrawDevice::TakeFailure(std::string_view operation)
{
    // Nearly every operation calls this, so the usual case of nothing armed costs one atomic load
    // and takes no lock.
    if (!mFailuresArmed.load(std::memory_order_acquire))
        return DD_OK;
    std::lock_guard<std::mutex> g(mutex);
    auto it = mFailures.find(operation);
    if (it == mFailures.end() || it->second.second <= 0)
        return DD_OK;
    int32_t code = it->second.first;
    // With a count of 2, the first call leaves 1 and the second removes the entry, so the third
    // succeeds. The flag is then set from whether other operations still have failures, while the
    // lock is still held.
    if (--it->second.second <= 0)
        mFailures.erase(it);
    mFailuresArmed = !mFailures.empty();
    return code;
}

// Carries out the copy that Blt left for a flip, if there is one. It works on mMemory directly:
// DDSurface::Memory would call back in here and try to take mWaitingLock a second time.
void DirectDrawDevice::MakeWaitingCopy()
{
    if (!mWaitingTarget.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> g(mWaitingLock);
    // Looked at again under the lock, since another thread may have made the copy, or a flip may
    // have taken it, after the quick test above.
    DDSurface* target = mWaitingTarget.load(std::memory_order_relaxed);
    if (!target)
        return;
    const DDSurface& source = *mWaiting.source;
    const int bytes = int(target->mDesc.pixelFormat.rgbBitCount + 7) / 8;
    // Blt records a copy only when both rectangles have the same size and the pixel depths match,
    // so one row length and one byte count serve both sides.
    const size_t rowBytes = size_t(mWaiting.to.Width()) * size_t(bytes);
    for (int y = 0; y < mWaiting.to.Height(); ++y)
        memcpy(target->mMemory.data() + size_t(mWaiting.to.top + y) * size_t(target->mDesc.pitch) +
                   size_t(mWaiting.to.left) * size_t(bytes),
               source.mMemory.data() + size_t(mWaiting.from.top + y) * size_t(source.mDesc.pitch) +
                   size_t(mWaiting.from.left) * size_t(bytes),
               rowBytes);
    // Cleared after the last row is written, with release order, so a thread that sees null in the
    // quick test also sees the finished pixels.
    mWaitingTarget.store(nullptr, std::memory_order_release);
}

// Marks the surfaces in video memory as lost, along with primaries and back buffers wherever they
// live. Plain system memory surfaces are spared, which includes managed textures that MakeSurface
// placed there. The waiting copy is made first, while its surfaces still count as valid.
void DirectDrawDevice::LoseSurfaces()
{
    MakeWaitingCopy();
    std::lock_guard<std::mutex> g(mutex);
    for (DDSurface* s : mSurfaces)
        if (s->mDesc.caps & (DDSCAPS_VIDEOMEMORY | DDSCAPS_PRIMARYSURFACE | DDSCAPS_BACKBUFFER))
            s->mLost = true;
}

// Puts the settings, counters and armed failures back to their defaults. Existing surfaces stay
// registered and keep their pixels; forgetting the handed part makes the next present count every
// row as new.
void DirectDrawDevice::Reset()
{
    MakeWaitingCopy();
    std::lock_guard<std::mutex> g(mutex);
    mFailures.clear();
    mFailuresArmed = false;
    config = DesktopConfig();
    modeWidth = modeHeight = modeDepth = 0;
    cooperativeLevel = 0;
    cooperativeWindow = 0;
    presents = 0;
    blts = 0;
    lastBltSource = lastBltDest = DDRect();
    lastBltFlags = 0;
    mHandedPart = HandedPart();
}

DDPixelFormat DirectDrawDevice::DesktopFormat() const
{
    DDPixelFormat f;
    f.flags = DDPF_RGB;
    // A display mode that has been set wins over the desktop's configured depth. Depths other than
    // 8 and 16 share the 8-8-8 masks, and no case sets an alpha mask.
    int depth = modeDepth ? modeDepth : config.bitDepth;
    f.rgbBitCount = uint32_t(depth);
    switch (depth) {
    case 8:
        f.flags = DDPF_RGB | DDPF_PALETTEINDEXED8;
        break;
    case 16:
        if (config.rgb555) {
            f.rBitMask = 0x7C00; f.gBitMask = 0x03E0; f.bBitMask = 0x001F;
        } else {
            f.rBitMask = 0xF800; f.gBitMask = 0x07E0; f.bBitMask = 0x001F;
        }
        break;
    default:
        f.rBitMask = 0xFF0000; f.gBitMask = 0x00FF00; f.bBitMask = 0x0000FF;
        break;
    }
    return f;
}

namespace {

// The primary's memory and that of a copy waiting to be made into it: the
// rows a present reads and writes.
class PrimaryRows {
public:
    PrimaryRows(uint8_t* primary, int pitch, int bytes, const uint8_t* source, int sourcePitch,
                const DirectDrawDevice::PrimaryCopy* copy)
        : mPrimary(primary), mPitch(pitch), mBytes(bytes), mSource(source), mSourcePitch(sourcePitch), mCopy(copy)
    {
    }

    const DirectDrawDevice::PrimaryCopy* Copy() const { return mCopy; }
    uint8_t* Row(int r) const { return mPrimary + size_t(r) * size_t(mPitch); }
    // The copy's row that row r of the primary takes.
    const uint8_t* SourceRow(int r) const
    {
        // Rows map by their distance from the top of each rectangle: with to.top 40 and from.top
        // 10, primary row 45 takes source row 15.
        return mSource + size_t(mCopy->from.top + r - mCopy->to.top) * size_t(mSourcePitch);
    }
    // Columns [from, to) of row r of the primary take their part of the copy
    // (if it has one).
    void CopyPart(int r, int from, int to) const
    {
        // Rows outside the copy and empty column ranges do nothing, which lets callers pass whole
        // row ranges and leftover edges without testing them. The columns must lie within the
        // copy's target, as the source address is worked out from them.
        if (!mCopy || r < mCopy->to.top || r >= mCopy->to.bottom || from >= to)
            return;
        memcpy(Row(r) + size_t(from) * size_t(mBytes),
               SourceRow(r) + size_t(mCopy->from.left + from - mCopy->to.left) * size_t(mBytes),
               size_t(to - from) * size_t(mBytes));
    }
    // Row r of the primary takes the copy across its width.
    void CopyRow(int r) const
    {
        if (mCopy)
            CopyPart(r, mCopy->to.left, mCopy->to.right);
    }
    void CopyRows(int from, int to) const
    {
        for (int r = from; r < to; ++r)
            CopyRow(r);
    }

private:
    uint8_t* mPrimary;
    int mPitch, mBytes;
    const uint8_t* mSource; // null without a copy
    int mSourcePitch;
    const DirectDrawDevice::PrimaryCopy* mCopy;
};

// The part of the primary a window shows: all of it for an exclusive
// (full-screen) owner, else the window's client area over it. False when
// none of it shows.
bool VisiblePart(WindowSystem* windows, WindowHandle window, bool exclusive, int width, int height, int& x0,
                 int& y0, int& w, int& h)
{
    x0 = 0;
    y0 = 0;
    w = width;
    h = height;
    if (!exclusive) {
        windows->ClientOrigin(window, x0, y0);
        windows->ClientSize(window, w, h);
    }
    // Cuts the client area at the primary's right and bottom edges: on a primary 800 wide, a
    // window at 700 with 300 columns shows 100. One wholly beyond the edge gives a negative size,
    // which becomes 0 and makes the result false.
    w = std::max(0, std::min(w, width - x0));
    h = std::max(0, std::min(h, height - y0));
    return w > 0 && h > 0;
}

// How pixels of the primary's layout become opaque ARGB words of the frame.
struct FrameLayout {
    // Keeps a reference to the format, so the surface description it comes from must outlive this
    // object. The 32-bit test leaves the alpha mask out because alpha is forced to 255 in the
    // frame; the 16-bit test needs it empty.
    explicit FrameLayout(const DDPixelFormat& f)
        : format(f), expand(f),
          plain32(f.rgbBitCount == 32 && f.rBitMask == 0xFF0000 && f.gBitMask == 0xFF00 && f.bBitMask == 0xFF),
          plain16(f.rgbBitCount == 16 && f.alphaBitMask == 0 && f.bBitMask == 0x001F &&
                  ((f.rBitMask == 0xF800 && f.gBitMask == 0x07E0) || (f.rBitMask == 0x7C00 && f.gBitMask == 0x03E0)))
    {
    }

    // n pixels of a plain layout from column x of row; with `into`, the same
    // pixels unchanged into that row from its column intoX, in the same pass.
    void PlainRow(uint32_t* out, const uint8_t* row, int x, int n, uint8_t* into = nullptr, int intoX = 0) const
    {
        // Meant for plain32 or plain16 layouts alone: whatever fails the first two tests is
        // treated as 5-5-5. The callers check the flags before coming here.
        if (plain32)
            OpaqueRow32(out, reinterpret_cast<const uint32_t*>(row) + x, n,
                        into ? reinterpret_cast<uint32_t*>(into) + intoX : nullptr);
        else if (format.gBitMask == 0x07E0)
            ExpandRow16<false>(out, reinterpret_cast<const uint16_t*>(row) + x, n,
                               into ? reinterpret_cast<uint16_t*>(into) + intoX : nullptr);
        else
            ExpandRow16<true>(out, reinterpret_cast<const uint16_t*>(row) + x, n,
                              into ? reinterpret_cast<uint16_t*>(into) + intoX : nullptr);
    }
    // n pixels of any layout from column x of row: the plain ones by their
    // rows, other 16-bit ones through table16 (all 65536 values), the rest
    // one by one.
    void Row(uint32_t* out, const uint8_t* row, int x, int n, const std::vector<uint32_t>& table16) const
    {
        if (plain32 || plain16) {
            PlainRow(out, row, x, n);
        } else if (format.rgbBitCount == 16) {
            const uint16_t* p = reinterpret_cast<const uint16_t*>(row) + x;
            for (int i = 0; i < n; ++i)
                out[i] = table16[p[i]];
        } else {
            for (int i = 0; i < n; ++i)
                out[i] = expand(ReadPixel(row, x + i, format.rgbBitCount)) | 0xFF000000u;
        }
    }

    const DDPixelFormat& format;
    const ARGBExpand expand;
    const bool plain32, plain16;
};

// Rows of the visible part of the primary, converted into the window's
// frame. Where the copy covers a visible row, the row is read from the copy
// and taken into the primary on the way: a plain row in the same pass as
// its conversion, so each copied row is read once while it is in cache.
class VisibleRows {
public:
    // Rows can be read straight from the copy's source when the copy spans all visible columns. A
    // narrower copy leaves part of the row to the primary's own pixels, so such rows are copied
    // first and then read back from the primary.
    VisibleRows(const PrimaryRows& rows, const FrameLayout& layout, const std::vector<uint32_t>& table16, int x0,
                int y0, int w)
        : mRows(rows), mLayout(layout), mTable16(table16), mX0(x0), mY0(y0), mW(w),
          mFromSource(rows.Copy() && rows.Copy()->to.left <= x0 && rows.Copy()->to.right >= x0 + w)
    {
    }

    // Rows [from, to) of the visible part, in its columns [left, right), into
    // the frame's rows and columns of the same numbers (w pixels a row).
    // The copy's pixels of those rows outside the columns are taken into the
    // primary all the same.
    void Convert(uint32_t* frame, int from, int to, int left, int right) const
    {
        // Keeps the asked columns within the frame and in order, so n in ConvertRow cannot be
        // negative.
        left = std::clamp(left, 0, mW);
        right = std::clamp(right, left, mW);
        for (int y = from; y < to; ++y)
            ConvertRow(frame + size_t(y) * size_t(mW), mY0 + y, left, right);
    }

private:
    // Columns [left, right) of the visible part of row r of the primary into
    // out's columns of the same numbers.
    void ConvertRow(uint32_t* out, int r, int left, int right) const
    {
        const DirectDrawDevice::PrimaryCopy* copy = mRows.Copy();
        const bool copied = mFromSource && r >= copy->to.top && r < copy->to.bottom;
        const int n = right - left;
        if (!copied) {
            // The copy must come before the conversion, which reads the primary's row. For a row
            // that the copy does not touch, this does nothing.
            mRows.CopyRow(r);
            mLayout.Row(out + left, mRows.Row(r), mX0 + left, n, mTable16);
            return;
        }
        // The source column shown at the window's left edge: with from.left 5, to.left 0 and the
        // window at column 100, it is 105.
        const int sourceX0 = copy->from.left + mX0 - copy->to.left;
        if (mLayout.plain32 || mLayout.plain16) {
            // The single pass below takes the visible columns into the primary, so only the edges
            // are copied here. For a copy over columns 0 to 800 and visible columns 100 to 300,
            // that is [0, 100) and [300, 800).
            mRows.CopyPart(r, copy->to.left, mX0 + left);
            mRows.CopyPart(r, mX0 + right, copy->to.right);
            mLayout.PlainRow(out + left, mRows.SourceRow(r), sourceX0 + left, n, mRows.Row(r), mX0 + left);
            return;
        }
        // The other layouts have no combined pass. The row is copied whole, then converted from
        // the source, whose pixels are the same.
        mRows.CopyRow(r);
        mLayout.Row(out + left, mRows.SourceRow(r), sourceX0 + left, n, mTable16);
    }

    const PrimaryRows& mRows;
    const FrameLayout& mLayout;
    const std::vector<uint32_t>& mTable16;
    const int mX0, mY0, mW;
    const bool mFromSource; // the copy spans every visible column
};

// Hands the changed rows [changedTop, changedBottom) of the primary that the
// window shows (it shows h rows from row y0, w columns from column x0), in
// the primary's columns [left, right), to the window, converted as it asks
// for them; it asks for more when it has no frame of this size yet. Changed
// rows it does not ask for are copied into the primary all the same.
void HandOverRows(WindowSystem* windows, WindowHandle window, const VisibleRows& visible, const PrimaryRows& rows,
                  int x0, int y0, int w, int h, int changedTop, int changedBottom, int left, int right)
{
    // Turns the primary's rows into rows of the window, cut to those it shows. Changed rows 100 to
    // 200 in a window that shows 100 rows from row 50 become 50 to 100. Using first as the lower
    // bound for last keeps the range from turning inside out.
    const int first = std::clamp(changedTop - y0, 0, h), last = std::clamp(changedBottom - y0, first, h);
    const int from = std::clamp(left - x0, 0, w), to = std::clamp(right - x0, from, w);
    // Starts empty, so if the window does not ask for any rows, the check after PresentRows copies
    // all the changed ones.
    int askedFirst = first, askedLast = first;
    windows->PresentRows(window, w, h, first, last, from, to, [&](uint32_t* frame, int top, int bottom, int l, int r) {
        askedFirst = top;
        askedLast = bottom;
        visible.Convert(frame, top, bottom, l, r);
    });
    if (askedFirst > first || askedLast < last) {
        for (int y = first; y < last; ++y)
            if (y < askedFirst || y >= askedLast)
                rows.CopyRow(y0 + y);
    }
}

} // namespace

void DirectDrawDevice::PrimaryChanged(DDSurface* primary, const PrimaryCopy* copy)
{
    // A copy limits the possible changes to its own rows, which are then compared with what the
    // window already holds. Without a copy nothing is known about the change, so every row counts.
    if (copy)
        PrimaryChanged(primary, copy, std::max(copy->to.top, 0), std::min(copy->to.bottom, primary->Height()), true);
    else
        PrimaryChanged(primary, nullptr, 0, primary->Height());
}

// Completes the copy, if there is one, and shows the changed rows. narrowCopy means the changed
// rows are the copy's own and may still be cut down by comparison; Flip passes false because it
// has compared the pages already.
void DirectDrawDevice::PrimaryChanged(DDSurface* primary, const PrimaryCopy* copy, int changedTop,
                                      int changedBottom, bool narrowCopy)
{
    const int bytes = int(primary->mDesc.pixelFormat.rgbBitCount + 7) / 8;
    const PrimaryRows rows(primary->mMemory.data(), primary->Pitch(), bytes,
                           copy ? copy->source->mMemory.data() : nullptr, copy ? copy->source->Pitch() : 0, copy);
    // A desktop of width zero counts as having no window system, and the primary is then only
    // updated in memory.
    WindowSystem* windows = Get().config.width ? plat::Get().windows : nullptr;
    WindowHandle window = cooperativeWindow;
    int x0 = 0, y0 = 0, w = 0, h = 0;
    if (!windows || !window ||
        !VisiblePart(windows, window, (cooperativeLevel & DDSCL_EXCLUSIVE) != 0, primary->Width(), primary->Height(),
                     x0, y0, w, h)) {
        // With nothing visible, the copy still has to reach the primary. Forgetting the handed
        // part makes a later present treat the window as holding none of these pixels.
        rows.CopyRows(0, primary->Height());
        mHandedPart = HandedPart();
        return;
    }
    // The window holds the primary's pixels of the part it was last given.
    const HandedPart part{window, x0, y0, w, h};
    // Comparing the copy with the primary is valid only while the window shows the same part as
    // last time. After a move or a resize, rows equal to the primary may still be missing from the
    // window.
    if (narrowCopy && copy && part == mHandedPart)
        NarrowToNewRows(*primary, *primary, copy, changedTop, changedBottom);
    mHandedPart = part;
    // The copy's rows that show nothing new, and the changed rows the window
    // does not show, are copied here; rows the copy was found not to change
    // need no copy.
    if (copy && !narrowCopy) {
        // Rows of the copy outside the changed range, above it and below it. They show nothing
        // new, but after a flip the primary's memory is the old back page and still lacks them.
        rows.CopyRows(std::max(copy->to.top, 0), std::min(changedTop, copy->to.bottom));
        rows.CopyRows(std::max(changedBottom, copy->to.top), std::min(copy->to.bottom, primary->Height()));
    }
    rows.CopyRows(changedTop, std::min(changedBottom, y0));
    rows.CopyRows(std::max(changedTop, y0 + h), changedBottom);

    const FrameLayout layout(primary->mDesc.pixelFormat);
    if (layout.format.rgbBitCount == 16 && !layout.plain16)
        KeepTable16(layout.format);
    // The VisibleRows temporary holds references to rows, layout and the table; it lives until
    // HandOverRows returns, by which time the window must have finished asking for rows.
    HandOverRows(windows, window, VisibleRows(rows, layout, mTable16, x0, y0, w), rows, x0, y0, w, h, changedTop,
                 changedBottom, x0, x0 + w);
    ++presents;
}

// The present for rows the caller has named itself, with no comparison of pixels. The spans must
// be sorted and must not overlap, as SetNewRows leaves them, because the gaps between them are
// found in one walk.
void DirectDrawDevice::PrimaryRowsChanged(DDSurface* primary, const PrimaryCopy* copy,
                                          std::vector<std::pair<int, int>> changed, int left, int right)
{
    const int height = primary->Height();
    const int bytes = int(primary->mDesc.pixelFormat.rgbBitCount + 7) / 8;
    const PrimaryRows rows(primary->mMemory.data(), primary->Pitch(), bytes,
                           copy ? copy->source->mMemory.data() : nullptr, copy ? copy->source->Pitch() : 0, copy);
    WindowSystem* windows = Get().config.width ? plat::Get().windows : nullptr;
    WindowHandle window = cooperativeWindow;
    int x0 = 0, y0 = 0, w = 0, h = 0;
    if (!windows || !window ||
        !VisiblePart(windows, window, (cooperativeLevel & DDSCL_EXCLUSIVE) != 0, primary->Width(), height, x0, y0,
                     w, h)) {
        rows.CopyRows(0, height);
        mHandedPart = HandedPart();
        return;
    }
    const HandedPart part{window, x0, y0, w, h};
    // The caller's rows are relative to the last present. If the window has since moved, changed
    // size or been replaced, it lacks the other pixels too, so the whole primary counts as
    // changed.
    if (!(part == mHandedPart)) {
        changed.assign(1, {0, height});
        left = 0;
        right = primary->Width();
    }
    mHandedPart = part;
    // The copy's rows that show nothing new are made into the primary only.
    if (copy) {
        // Copies the gaps between the spans. For a copy of rows 0 to 100 and spans [10, 20) and
        // [50, 60), these are 0 to 10, 20 to 50 and 60 to 100; the spans themselves are copied as
        // they are handed over.
        int at = std::max(copy->to.top, 0);
        const int end = std::min(copy->to.bottom, height);
        for (const auto& span : changed) {
            rows.CopyRows(at, std::min(span.first, end));
            at = std::max(at, span.second);
        }
        rows.CopyRows(at, end);
    }
    const FrameLayout layout(primary->mDesc.pixelFormat);
    if (layout.format.rgbBitCount == 16 && !layout.plain16)
        KeepTable16(layout.format);
    const VisibleRows visible(rows, layout, mTable16, x0, y0, w);
    for (const auto& span : changed) {
        const int top = std::clamp(span.first, 0, height), bottom = std::clamp(span.second, top, height);
        // The changed rows the window does not show are copied here.
        rows.CopyRows(top, std::min(bottom, y0));
        rows.CopyRows(std::max(top, y0 + h), bottom);
        HandOverRows(windows, window, visible, rows, x0, y0, w, h, top, bottom, left, right);
    }
    // Counted once per present, however many spans it had.
    ++presents;
}

void DirectDrawDevice::NarrowToNewRows(const DDSurface& shown, const DDSurface& behind, const PrimaryCopy* copy,
                                       int& top, int& bottom) const
{
    // On an 8-bit surface equal indices do not mean equal colours, since the palette may have
    // changed in between, so the range is left as it is.
    if (top >= bottom || shown.BitCount() == 8)
        return;
    const int bytes = int(shown.BitCount() + 7) / 8;
    const size_t rowBytes = size_t(shown.Width()) * size_t(bytes);
    // Whether row r will look the same as before. The copy has not been made yet, so inside its
    // rows the source's pixels stand in for those of the shown page.
    auto same = [&](int r) {
        const uint8_t* now = shown.mMemory.data() + size_t(r) * size_t(shown.Pitch());
        const uint8_t* was = behind.mMemory.data() + size_t(r) * size_t(behind.Pitch());
        if (!copy || r < copy->to.top || r >= copy->to.bottom)
            return std::memcmp(now, was, rowBytes) == 0;
        // The copy's columns take the source's pixels; the rest of the row
        // is the page's own.
        const size_t left = size_t(copy->to.left) * size_t(bytes);
        const size_t width = size_t(copy->to.right - copy->to.left) * size_t(bytes);
        const uint8_t* brought = copy->source->mMemory.data() +
                                 size_t(copy->from.top + r - copy->to.top) * size_t(copy->source->Pitch()) +
                                 size_t(copy->from.left) * size_t(bytes);
        if (std::memcmp(brought, was + left, width) != 0)
            return false;
        // For a direct copy, shown and behind are the same surface and the columns beside the copy
        // cannot differ. For a flip, the parts left and right of it are compared as well.
        return &shown == &behind || (std::memcmp(now, was, left) == 0 &&
                                     std::memcmp(now + left + width, was + left + width, rowBytes - left - width) == 0);
    };
    // Trims equal rows from both ends and leaves the middle uncompared. If only rows 3 and 9 of 0
    // to 20 differ, the result is 3 to 10; if none does, top meets bottom and the range is empty.
    while (top < bottom && same(top))
        ++top;
    while (bottom > top && same(bottom - 1))
        --bottom;
}

void DirectDrawDevice::KeepTable16(const DDPixelFormat& f)
{
    // The table is kept between presents and rebuilt when a colour mask changes. Alpha is not
    // compared, because every entry is made opaque.
    if (!mTable16.empty() && mTable16Masks[0] == f.rBitMask && mTable16Masks[1] == f.gBitMask &&
        mTable16Masks[2] == f.bBitMask)
        return;
    const ARGBExpand expand(f);
    mTable16.resize(65536);
    for (uint32_t v = 0; v < 65536; ++v)
        mTable16[v] = expand(v) | 0xFF000000u;
    mTable16Masks[0] = f.rBitMask;
    mTable16Masks[1] = f.gBitMask;
    mTable16Masks[2] = f.bBitMask;
}

// ---- surfaces ----

DDSurface::DDSurface(DirectDrawDevice* device, const DDSurfaceDesc& desc, bool clear) : mDevice(device), mDesc(desc)
{
    // The pitch is the row's bytes rounded up to 16, plus 16 more: 101 pixels of 16 bits take 202
    // bytes, rounded to 208, for a pitch of 224. Code that walks the pixels has to step by the
    // pitch, not by the width.
    const int bytes = int(mDesc.pixelFormat.rgbBitCount + 7) / 8;
    // Rows are padded beyond their pixels on purpose: nothing may assume packed rows.
    mDesc.pitch = ((mDesc.width * bytes + 15) & ~15) + 16;
    const size_t size = size_t(mDesc.pitch) * size_t(std::max(mDesc.height, 0));
    // Fresh memory that the clearing below, or the caller, writes whole: its
    // pages come in one request, not a fault each.
    mMemory.reserve(size);
    // The reserve before this fixes the buffer's address, and the assign or resize that follows
    // fits its capacity, so the pages prepared here are the ones used.
    PrefaultForWriting(mMemory.data(), size);
    if (clear)
        mMemory.assign(size, 0);
    else if (device->config.unclearedFill >= 0)
        mMemory.assign(size, uint8_t(device->config.unclearedFill));
    else
        mMemory.resize(size);
    // The stored description carries no pixel pointer; Lock puts one into the caller's copy alone.
    mDesc.surface = nullptr;
    mDesc.flags |= DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_CAPS;
    Touch();
}

// Counts every row as changed, for changes that cannot be tied to particular rows.
void DDSurface::Touch() { Changed(0, mDesc.height); }

// Records which rows and columns the caller says will be new at the next Blt or Flip. Spans are
// cut to the surface, sorted and joined where they overlap or touch, so [5, 10), [8, 12) and [12,
// 15) become [5, 15). An empty list is still a statement, that nothing is new, hence the separate
// flag.
void DDSurface::SetNewRows(std::vector<std::pair<int, int>> rows, int left, int right)
{
    mNewLeft = std::clamp(left, 0, mDesc.width);
    mNewRight = std::clamp(right, mNewLeft, mDesc.width);
    std::sort(rows.begin(), rows.end());
    mNewRows.clear();
    for (const auto& span : rows) {
        const int first = std::clamp(span.first, 0, mDesc.height), last = std::clamp(span.second, first, mDesc.height);
        if (first >= last)
            continue;
        if (!mNewRows.empty() && first <= mNewRows.back().second)
            mNewRows.back().second = std::max(mNewRows.back().second, last);
        else
            mNewRows.emplace_back(first, last);
    }
    mNewRowsSet = true;
}

// Hands the recorded rows over and forgets them, so they serve one present. An 8-bit surface
// returns false, as its colours can change through the palette without any row being written.
bool DDSurface::TakeNewRows(std::vector<std::pair<int, int>>& rows, int& left, int& right)
{
    left = mNewLeft;
    right = mNewRight;
    const bool set = mNewRowsSet && mDesc.pixelFormat.rgbBitCount != 8;
    mNewRowsSet = false;
    rows.swap(mNewRows);
    mNewRows.clear();
    return set;
}

// Notes that rows [top, bottom) were written: the new version makes cached views stale, and the
// front page's band of differing rows grows to include them. That band is what lets Flip compare
// fewer rows.
void DDSurface::Changed(int top, int bottom)
{
    mVersion = NewVersion();
    DDSurface* front = ChainFront();
    top = std::max(top, 0);
    bottom = std::min(bottom, mDesc.height);
    if (!front || top >= bottom)
        return;
    // An empty band is replaced, not extended: joining an empty [0, 0) with [50, 60) would give
    // [0, 60) and claim 50 rows too many.
    if (front->mPagesDifferTop >= front->mPagesDifferBottom) {
        front->mPagesDifferTop = top;
        front->mPagesDifferBottom = bottom;
    } else {
        front->mPagesDifferTop = std::min(front->mPagesDifferTop, top);
        front->mPagesDifferBottom = std::max(front->mPagesDifferBottom, bottom);
    }
}

// The surface that keeps the band for a flip chain: the one that owns a back buffer, or the front
// of a back buffer. A surface outside a chain gives null.
DDSurface* DDSurface::ChainFront() { return mBackBuffer ? this : mFrontBuffer; }

const DDSurface* DDSurface::ChainFront() const { return mBackBuffer ? this : mFrontBuffer; }

void DDSurface::PagesDiffer(int& top, int& bottom) const
{
    const DDSurface* front = ChainFront();
    // A flip to a foreign page stores a bottom of INT32_MAX, which the clamp brings down to the
    // height. Without a chain nothing is known, so all rows are reported.
    top = front ? std::clamp(front->mPagesDifferTop, 0, mDesc.height) : 0;
    bottom = front ? std::clamp(front->mPagesDifferBottom, top, mDesc.height) : mDesc.height;
}

uint8_t* DDSurface::Memory()
{
    // The caller will read or write through the pointer, so a pending copy from or to this surface
    // has to be made first.
    mDevice->MakeWaitingCopy();
    return mMemory.data();
}

void DDSurface::Release()
{
    // Only the last reference goes on to tear the surface down.
    if (--mRefs > 0)
        return;
    // It may be the waiting copy's source or target.
    mDevice->MakeWaitingCopy();
    {
        // The lock covers just the list and the count. It must be gone before the back buffer is
        // released, since that Release takes the same mutex.
        std::lock_guard<std::mutex> g(mDevice->mutex);
        auto& list = mDevice->mSurfaces;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        --mDevice->liveSurfaces;
    }
    if (mBackBuffer)
        mBackBuffer->Release();
    if (mPalette)
        mPalette->Release();
    delete this;
}

int32_t DDSurface::GetSurfaceDesc(DDSurfaceDesc& desc) const
{
    desc = mDesc;
    desc.surface = nullptr;
    return DD_OK;
}

bool DDSurface::Inside(const DDRect& r) const
{
    // Rectangles of zero width or height pass; ones that are turned inside out or reach past an
    // edge do not.
    return r.left >= 0 && r.top >= 0 && r.right <= mDesc.width && r.bottom <= mDesc.height && r.left <= r.right &&
           r.top <= r.bottom;
}

int32_t DDSurface::IsLost() const { return mLost ? DDERR_SURFACELOST : DD_OK; }

int32_t DDSurface::Restore()
{
    if (int32_t f = mDevice->TakeFailure("Restore"))
        return f;
    // Made before the memory is filled, since this surface may be the source or the target of the
    // waiting copy.
    mDevice->MakeWaitingCopy();
    if (mLost) {
        mLost = false;
        // The pixels of a restored surface are whatever the device had there.
        std::fill(mMemory.begin(), mMemory.end(), uint8_t(0xCD));
        Touch();
    }
    return DD_OK;
}

// Gives direct access to the pixels of a rectangle, or of the whole surface when rect is null. One
// lock is held at a time, whatever its rectangle, and Blt refuses the surface until Unlock.
int32_t DDSurface::Lock(const DDRect* rect, DDSurfaceDesc& desc, uint32_t flags)
{
    if (int32_t f = mDevice->TakeFailure("Lock"))
        return f;
    if (mLost)
        return DDERR_SURFACELOST;
    mDevice->MakeWaitingCopy();
    DDRect r = rect ? *rect : DDRect{0, 0, mDesc.width, mDesc.height};
    if (!Inside(r))
        return DDERR_INVALIDRECT;
    if (mLocks > 0)
        return DDERR_SURFACEBUSY;
    ++mLocks;
    // Unlock reports these rows as changed, so a caller that locks only the rows it writes keeps
    // the next flip's comparison short.
    mLockTop = r.top;
    mLockBottom = r.bottom;
    desc = mDesc;
    const int bytes = int(mDesc.pixelFormat.rgbBitCount + 7) / 8;
    // Points at the rectangle's top left pixel, while the pitch remains that of the whole surface.
    // At 32 bits, a rectangle at left 10, top 2 starts 2 pitches and 40 bytes in.
    desc.surface = mMemory.data() + size_t(r.top) * size_t(mDesc.pitch) + size_t(r.left) * size_t(bytes);
    desc.flags |= DDSD_LPSURFACE;
    return DD_OK;
}

int32_t DDSurface::Unlock()
{
    if (int32_t f = mDevice->TakeFailure("Unlock"))
        return f;
    if (mLocks <= 0)
        return DDERR_NOTLOCKED;
    --mLocks;
    // The pixels were written through a bare pointer, so the whole locked range is taken as
    // changed. On the primary, ending the lock is also what shows the result.
    Changed(mLockTop, mLockBottom);
    if (mLocks == 0 && IsPrimary())
        mDevice->PrimaryChanged(this);
    return DD_OK;
}

int32_t DDSurface::GetDC(TextTarget& target)
{
    if (int32_t f = mDevice->TakeFailure("GetDC"))
        return f;
    if (mLost)
        return DDERR_SURFACELOST;
    // Tested before the lock count, because an open DC holds a lock itself and a second request
    // would otherwise be answered with busy.
    if (mDCOut)
        return DDERR_DCALREADYCREATED;
    if (mLocks > 0)
        return DDERR_SURFACEBUSY;
    const uint32_t bits = mDesc.pixelFormat.rgbBitCount;
    if (bits != 16 && bits != 32)
        return DDERR_CANTCREATEDC;
    mDevice->MakeWaitingCopy();
    // An open DC counts as a lock of every row, so ReleaseDC can end it through Unlock, with the
    // same change tracking and present.
    ++mLocks;
    mLockTop = 0;
    mLockBottom = mDesc.height;
    mDCOut = true;
    target = TextTarget();
    target.pixels = mMemory.data();
    target.pitch = mDesc.pitch;
    target.width = mDesc.width;
    target.height = mDesc.height;
    target.bitDepth = int(bits);
    target.redMask = mDesc.pixelFormat.rBitMask;
    target.greenMask = mDesc.pixelFormat.gBitMask;
    target.blueMask = mDesc.pixelFormat.bBitMask;
    target.clipLeft = target.clipTop = 0;
    target.clipRight = mDesc.width;
    target.clipBottom = mDesc.height;
    return DD_OK;
}

int32_t DDSurface::ReleaseDC()
{
    if (!mDCOut)
        return DDERR_NODC;
    // Cleared first, so that by the time Unlock presents the primary the DC is no longer counted
    // as open.
    mDCOut = false;
    return Unlock();
}

// Fills or copies a rectangle in one of five ways: a colour fill, a present straight to the
// primary, a copy left waiting for a flip, a plain row copy, or a scaled or colour-keyed copy. The
// two presenting ways return early; the others end in Changed and, on the primary, a present.
int32_t DDSurface::Blt(const DDRect* dstIn, DDSurface* src, const DDRect* srcIn, uint32_t flags, const DDBltFx* fx)
{
    // Rows said to be new are for this present alone, whatever becomes of it.
    std::vector<std::pair<int, int>> fresh;
    int freshLeft = 0, freshRight = 0;
    const bool vouched = TakeNewRows(fresh, freshLeft, freshRight);
    if (int32_t f = mDevice->TakeFailure("Blt"))
        return f;
    if (mLost || (src && src->mLost))
        return DDERR_SURFACELOST;
    if (mLocks > 0 || (src && src->mLocks > 0))
        return DDERR_SURFACEBUSY;
    DDRect dst = dstIn ? *dstIn : DDRect{0, 0, mDesc.width, mDesc.height};
    if (!Inside(dst))
        return DDERR_INVALIDRECT;
    // Comes before any pixel is touched, since either surface may take part in an earlier waiting
    // copy. It also empties the single slot that the flip path below may fill again.
    mDevice->MakeWaitingCopy();
    const uint32_t bits = mDesc.pixelFormat.rgbBitCount;
    if (flags & DDBLT_COLORFILL) {
        const uint32_t color = fx ? fx->fillColor : 0;
        for (int y = dst.top; y < dst.bottom; ++y) {
            uint8_t* row = mMemory.data() + size_t(y) * size_t(mDesc.pitch);
            for (int x = dst.left; x < dst.right; ++x)
                WritePixel(row, x, bits, color);
        }
    } else {
        if (!src)
            return DDERR_INVALIDPARAMS;
        DDRect s = srcIn ? *srcIn : DDRect{0, 0, src->mDesc.width, src->mDesc.height};
        if (!src->Inside(s))
            return DDERR_INVALIDRECT;
        // No path here converts between depths; pixels are moved as raw values, so the bit counts
        // have to agree.
        if (src->mDesc.pixelFormat.rgbBitCount != bits)
            return DDERR_INVALIDPIXELFORMAT;
        const int dw = dst.Width(), dh = dst.Height(), sw = s.Width(), sh = s.Height();
        ++mDevice->blts;
        mDevice->lastBltSource = s;
        mDevice->lastBltDest = dst;
        mDevice->lastBltFlags = flags;
        const bool keyed = (flags & DDBLT_KEYSRC) && src->mHasColorKey;
        const int bytes = int(bits + 7) / 8;
        if (dw > 0 && dh > 0 && dw == sw && dh == sh && !keyed && IsPrimary() && src != this) {
            // The present: the copy is made as the rows are handed to the window.
            const DirectDrawDevice::PrimaryCopy copy{src, s, dst};
            Changed(dst.top, dst.bottom);
            if (vouched) {
                for (auto& span : fresh) {
                    // This blit changes only the rows in dst, so spans are cut to it; one that
                    // lies wholly outside becomes empty. Clamping keeps them in order for
                    // PrimaryRowsChanged.
                    span.first = std::clamp(span.first, int(dst.top), int(dst.bottom));
                    span.second = std::clamp(span.second, span.first, int(dst.bottom));
                }
                mDevice->PrimaryRowsChanged(this, &copy, std::move(fresh), freshLeft, freshRight);
            } else {
                mDevice->PrimaryChanged(this, &copy);
            }
            return DD_OK;
        }
        if (dw > 0 && dh > 0 && dw == sw && dh == sh && !keyed && mFrontBuffer && mFrontBuffer->IsPrimary() &&
            src != this && src != mFrontBuffer) {
            // The full-screen present: the copy waits for the flip.
            {
                std::lock_guard<std::mutex> g(mDevice->mWaitingLock);
                // Only pointers and rectangles are recorded, not pixels. The source must keep its
                // pixels until the flip, which holds because Lock, Memory, Blt, Restore and
                // Release make the copy before they go on. The target is stored last, since it
                // marks the record as valid.
                mDevice->mWaiting = DirectDrawDevice::PrimaryCopy{src, s, dst};
                mDevice->mWaitingTarget.store(this, std::memory_order_release);
            }
            // Recorded now although the pixels move later, so the flip looks at these rows and
            // cached views count as stale.
            Changed(dst.top, dst.bottom);
            return DD_OK;
        }
        if (dw > 0 && dh > 0 && dw == sw && dh == sh && !keyed) {
            // A plain copy, row by row (memmove: a blit within one surface may overlap).
            const bool upwards = src == this && dst.top > s.top;
            // When a surface is copied downwards within itself, the last row goes first: moving
            // rows 0-9 to 5-14 from the top would overwrite rows 5-9 before they were read.
            // memmove takes care of overlap within a row.
            for (int i = 0; i < dh; ++i) {
                const int y = upwards ? dh - 1 - i : i;
                memmove(mMemory.data() + size_t(dst.top + y) * size_t(mDesc.pitch) + size_t(dst.left) * size_t(bytes),
                        src->mMemory.data() + size_t(s.top + y) * size_t(src->mDesc.pitch) + size_t(s.left) * size_t(bytes),
                        size_t(dw) * size_t(bytes));
            }
        } else if (dw > 0 && dh > 0 && sw > 0 && sh > 0) {
            // Only the colour bits take part in the key comparison.
            const DDPixelFormat& sf = src->mDesc.pixelFormat;
            const uint32_t colorBits = sf.rBitMask | sf.gBitMask | sf.bBitMask;
            // The key's bounds are reduced to the colour bits as the pixels are, so alpha or
            // unused bits in either cannot spoil a match. The masked value is compared as one
            // number, not channel by channel.
            const uint32_t keyLow = src->mColorKey.low & colorBits, keyHigh = src->mColorKey.high & colorBits;
            // Copy through a temporary so a blit within one surface reads the old pixels.
            std::vector<uint32_t> pixels(size_t(dw) * size_t(dh));
            for (int y = 0; y < dh; ++y) {
                // Takes the nearest source row at or above: 100 source rows into 50 make row 10
                // read row 20. The 64-bit product keeps large sizes from overflowing, and y < dh
                // keeps the result below sh.
                const int sy = s.top + int(int64_t(y) * sh / dh);
                const uint8_t* srow = src->mMemory.data() + size_t(sy) * size_t(src->mDesc.pitch);
                for (int x = 0; x < dw; ++x)
                    pixels[size_t(y) * size_t(dw) + size_t(x)] = ReadPixel(srow, s.left + int(int64_t(x) * sw / dw), bits);
            }
            for (int y = 0; y < dh; ++y) {
                uint8_t* row = mMemory.data() + size_t(dst.top + y) * size_t(mDesc.pitch);
                for (int x = 0; x < dw; ++x) {
                    const uint32_t p = pixels[size_t(y) * size_t(dw) + size_t(x)];
                    // A pixel within the key's range is transparent, and the target keeps what it
                    // had.
                    if (keyed && (p & colorBits) >= keyLow && (p & colorBits) <= keyHigh)
                        continue;
                    WritePixel(row, dst.left + x, bits, p);
                }
            }
        }
    }
    Changed(dst.top, dst.bottom);
    if (IsPrimary() && mLocks == 0)
        mDevice->PrimaryChanged(this);
    return DD_OK;
}

// Shows the back buffer, or override in its place, by exchanging the two surfaces' memory. The
// waiting copy is settled first, then the refresh is awaited, the pages are swapped, and the rows
// that may differ are handed to the window.
int32_t DDSurface::Flip(DDSurface* override, uint32_t flags)
{
    // Rows said to be new are for this present alone, whatever becomes of it.
    std::vector<std::pair<int, int>> fresh;
    int freshLeft = 0, freshRight = 0;
    // The caller's rows describe the chain's own back buffer, so they are ignored when another
    // page is shown. They are taken before the comparison with override, so they do not survive
    // into a later flip.
    const bool vouched = TakeNewRows(fresh, freshLeft, freshRight) && (!override || override == mBackBuffer);
    if (int32_t f = mDevice->TakeFailure("Flip"))
        return f;
    if (mLost)
        return DDERR_SURFACELOST;
    DDSurface* back = override ? override : mBackBuffer;
    if (!back)
        return DDERR_NOTFLIPPABLE;
    if (back->mLost)
        return DDERR_SURFACELOST;
    // A copy waiting for this flip is made into the primary as its rows are
    // handed over: the back buffer's pixels outside it are its own.
    bool waited = false;
    DirectDrawDevice::PrimaryCopy copy{};
    {
        std::lock_guard<std::mutex> g(mDevice->mWaitingLock);
        // Takes the record over, so no one else makes the copy. A copy that reads from this
        // surface is left for MakeWaitingCopy below, because the swap would put other pixels
        // behind its source.
        if (mDevice->mWaitingTarget.load(std::memory_order_relaxed) == back && mDevice->mWaiting.source != this) {
            copy = mDevice->mWaiting;
            mDevice->mWaitingTarget.store(nullptr, std::memory_order_release);
            waited = true;
        }
    }
    // A copy aimed at some other page, or reading from this one, has to be finished while each
    // memory block still belongs to its surface.
    if (!waited)
        mDevice->MakeWaitingCopy();
    // The swap shows at the next refresh.
    mDevice->WaitForRefresh();
    // Only rows where the pages differed can show anything new; a page from
    // outside the chain may differ anywhere.
    int top = 0, bottom = mDesc.height;
    if (back == mBackBuffer)
        PagesDiffer(top, bottom);
    // Exchanges the buffers without moving a pixel. From here on this surface holds the new page
    // and back holds the one shown before; both get new versions because both now have other
    // contents.
    std::swap(mMemory, back->mMemory);
    mVersion = NewVersion();
    back->mVersion = NewVersion();
    if (vouched) {
        // The caller said where the page shown now differs from the one
        // before: no row is compared.
        mPagesDifferTop = fresh.empty() ? 0 : fresh.front().first;
        mPagesDifferBottom = fresh.empty() ? 0 : fresh.back().second;
        mDevice->PrimaryRowsChanged(this, waited ? &copy : nullptr, std::move(fresh), freshLeft, freshRight);
        return DD_OK;
    }
    // After the swap, *this is the page to show and *back the one the window last showed, which is
    // the order the comparison expects.
    mDevice->NarrowToNewRows(*this, *back, waited ? &copy : nullptr, top, bottom);
    // The old page now behind differs from the one shown in those rows at
    // most; the chain's own back buffer, when another page was shown, anywhere.
    mPagesDifferTop = back == mBackBuffer ? top : 0;
    mPagesDifferBottom = back == mBackBuffer ? bottom : INT32_MAX;
    mDevice->PrimaryChanged(this, waited ? &copy : nullptr, top, bottom);
    return DD_OK;
}

int32_t DDSurface::GetAttachedSurface(uint32_t caps, DDSurface** out)
{
    if (int32_t f = mDevice->TakeFailure("GetAttachedSurface"))
        return f;
    if (!(caps & DDSCAPS_BACKBUFFER) || !mBackBuffer)
        return DDERR_NOTFOUND;
    // The caller gets a reference of its own and must release it; the one the front surface holds
    // is separate.
    mBackBuffer->AddRef();
    *out = mBackBuffer;
    return DD_OK;
}

int32_t DDSurface::SetColorKey(uint32_t flags, const DDColorKey& key)
{
    if (!(flags & DDCKEY_SRCBLT))
        return DDERR_INVALIDPARAMS;
    mHasColorKey = true;
    mColorKey = key;
    return DD_OK;
}

int32_t DDSurface::GetColorKey(uint32_t flags, DDColorKey& key) const
{
    if (!(flags & DDCKEY_SRCBLT))
        return DDERR_INVALIDPARAMS;
    if (!mHasColorKey)
        return DDERR_NOCOLORKEY;
    key = mColorKey;
    return DD_OK;
}

int32_t DDSurface::SetClipper(DDClipper* clipper)
{
    mClipper = clipper;
    return DD_OK;
}

int32_t DDSurface::SetPalette(DDPalette* palette)
{
    if (int32_t f = mDevice->TakeFailure("SetPalette"))
        return f;
    if (palette && mDesc.pixelFormat.rgbBitCount != 8)
        return DDERR_NOTPALETTIZED;
    // The new palette gains its reference before the old one loses its own, so attaching the
    // palette that is already attached cannot delete it. Null detaches.
    if (palette)
        palette->AddRef();
    if (mPalette)
        mPalette->Release();
    mPalette = palette;
    // The pixels are the same, but their colours are not, so all rows count as changed.
    Touch();
    return DD_OK;
}

int32_t DDSurface::GetPalette(DDPalette** out)
{
    *out = nullptr;
    if (!mPalette)
        return DDERR_NOPALETTEATTACHED;
    mPalette->AddRef();
    *out = mPalette;
    return DD_OK;
}

// Tells whether every pixel has alpha 255. Formats other than 8-bit without an alpha mask are
// answered at once; the rest are scanned, and the answer is kept until the surface's or the
// palette's version moves on.
bool DDSurface::Opaque()
{
    mDevice->MakeWaitingCopy();
    const DDPixelFormat& f = mDesc.pixelFormat;
    if (f.rgbBitCount != 8 && f.alphaBitMask == 0)
        return true;
    const uint64_t paletteVersion = mPalette ? mPalette->Version() : 0;
    if (mOpaqueKnown && mOpaqueVersion == mVersion && mOpaquePaletteVersion == paletteVersion)
        return mOpaque;
    int pitch = 0;
    const uint32_t* view = ARGBView(pitch);
    // ANDing pixels together leaves the top byte at 0xFF only if every one had 255. A single alpha
    // of 128 turns it into 0x80, and the scan stops after that row.
    uint32_t all = 0xFF000000u;
    for (int y = 0; y < mDesc.height && all == 0xFF000000u; ++y) {
        const uint32_t* row = view + size_t(y) * size_t(pitch);
        for (int x = 0; x < mDesc.width; ++x)
            all &= row[x];
        all &= 0xFF000000u;
    }
    mOpaque = all == 0xFF000000u;
    mOpaqueKnown = true;
    mOpaqueVersion = mVersion;
    mOpaquePaletteVersion = paletteVersion;
    return mOpaque;
}

// The surface's pixels as ARGB words, with pitchPixels set to the step between rows in pixels. A
// surface already in that layout gives a pointer to its own memory and its padded pitch; any other
// is converted into mView, whose rows are packed at the surface's width.
const uint32_t* DDSurface::ARGBView(int& pitchPixels)
{
    mDevice->MakeWaitingCopy();
    const DDPixelFormat& f = mDesc.pixelFormat;
    const uint64_t paletteVersion = mPalette ? mPalette->Version() : 0;
    pitchPixels = mDesc.width;
    if (f.rgbBitCount == 32 && f.alphaBitMask == 0xFF000000u && f.rBitMask == 0xFF0000u && f.gBitMask == 0xFF00u &&
        f.bBitMask == 0xFFu) {
        pitchPixels = mDesc.pitch / 4;
        return reinterpret_cast<const uint32_t*>(mMemory.data());
    }
    // The converted view is reused until the pixels or the palette change. Changing palette
    // entries leaves the surface's own version alone, which is why both numbers are compared.
    if (mViewVersion == mVersion && mViewPaletteVersion == paletteVersion && !mView.empty())
        return mView.data();
    const int w = mDesc.width, h = mDesc.height;
    mView.resize(size_t(std::max(w, 1)) * size_t(std::max(h, 1)));
    if (f.rgbBitCount == 8) {
        // Each index read through the palette's colours, worked out once
        // (all black without a palette).
        uint32_t colours[256] = {};
        if (mPalette) {
            const bool alpha = (mPalette->Caps() & DDPCAPS_ALPHA) != 0;
            for (int i = 0; i < 256; ++i) {
                const PaletteEntry& e = mPalette->mEntries[i];
                // A palette made with the alpha capability keeps alpha in the entry's flags byte;
                // otherwise the entry is opaque.
                const uint32_t a = alpha ? e.flags : 255;
                colours[i] = a << 24 | uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
            }
        }
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = mMemory.data() + size_t(y) * size_t(mDesc.pitch);
            uint32_t* out = mView.data() + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x)
                out[x] = colours[row[x]];
        }
    } else {
        // Channels of fewer than 8 bits widen by repeating their top bits, as
        // the 3D hardware does.
        auto widen = [](uint32_t v, int bits) -> uint32_t {
            if (bits >= 8)
                return v >> (bits - 8);
            // Puts the value at the top of eight bits and repeats it downwards: four bits of 10
            // give 0xA0 | 0x0A = 0xAA, and five bits of 31 give 0xF8 | 0x07 = 0xFF. The bit count
            // must not be zero, or the loop would not advance; channel sees to that by testing the
            // mask.
            uint32_t out = 0;
            for (int filled = 0; filled < 8; filled += bits)
                out |= (v << 8 >> bits) >> filled;
            return out & 0xFF;
        };
        // BitCount is qualified because inside this class the plain name means the surface's own
        // member.
        auto channel = [&](uint32_t p, uint32_t mask) -> uint32_t {
            return mask ? widen((p & mask) >> LowBit(mask), plat::BitCount(mask)) : 0;
        };
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = mMemory.data() + size_t(y) * size_t(mDesc.pitch);
            uint32_t* out = mView.data() + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x) {
                const uint32_t p = ReadPixel(row, x, f.rgbBitCount);
                const uint32_t a = f.alphaBitMask ? channel(p, f.alphaBitMask) : 255;
                out[x] = a << 24 | channel(p, f.rBitMask) << 16 | channel(p, f.gBitMask) << 8 | channel(p, f.bBitMask);
            }
        }
    }
    mViewVersion = mVersion;
    mViewPaletteVersion = paletteVersion;
    return mView.data();
}

uint32_t DDSurface::PixelARGB(int x, int y) const
{
    // A position outside the surface gives 0, whose alpha is 0 as well.
    if (x < 0 || y < 0 || x >= mDesc.width || y >= mDesc.height)
        return 0;
    mDevice->MakeWaitingCopy();
    const uint8_t* row = mMemory.data() + size_t(y) * size_t(mDesc.pitch);
    return ToARGB(ReadPixel(row, x, mDesc.pixelFormat.rgbBitCount), mDesc.pixelFormat);
}

int32_t DDClipper::SetHWnd(uint32_t flags, WindowHandle window)
{
    if (int32_t f = DirectDrawDevice::Get().TakeFailure("SetHWnd"))
        return f;
    mWindow = window;
    return DD_OK;
}

// ---- DirectDraw objects ----

bool HasDirectDrawCreate()
{
    // Without a module service the configuration decides alone; with one, ddraw.dll has to load
    // too.
    Modules* m = plat::Get().modules;
    return DirectDrawDevice::Get().config.hasCreate && (!m || m->Load("ddraw.dll"));
}

bool HasDirectDrawCreateEx()
{
    Modules* m = plat::Get().modules;
    return DirectDrawDevice::Get().config.hasCreateEx && (!m || m->Load("ddraw.dll"));
}

int32_t DirectDrawCreate(DirectDraw** out)
{
    *out = nullptr;
    if (int32_t f = DirectDrawDevice::Get().TakeFailure("DirectDrawCreate"))
        return f;
    *out = new DirectDraw();
    return DD_OK;
}

int32_t DirectDrawCreateEx(DirectDraw** out)
{
    *out = nullptr;
    if (int32_t f = DirectDrawDevice::Get().TakeFailure("DirectDrawCreateEx"))
        return f;
    *out = new DirectDraw();
    return DD_OK;
}

void DirectDraw::Release()
{
    if (--mRefs <= 0)
        delete this;
}

int32_t DirectDraw::SetCooperativeLevel(WindowHandle window, uint32_t flags)
{
    DirectDrawDevice& d = DirectDrawDevice::Get();
    if (int32_t f = d.TakeFailure("SetCooperativeLevel"))
        return f;
    d.cooperativeLevel = flags;
    d.cooperativeWindow = window;
    // A display mode belongs to exclusive use, so leaving it brings back the desktop's size and
    // depth.
    if (!(flags & DDSCL_EXCLUSIVE))
        d.modeWidth = d.modeHeight = d.modeDepth = 0;
    return DD_OK;
}

int32_t DirectDraw::SetDisplayMode(int width, int height, int bitDepth)
{
    DirectDrawDevice& d = DirectDrawDevice::Get();
    if (int32_t f = d.TakeFailure("SetDisplayMode"))
        return f;
    // Needs SetCooperativeLevel with the exclusive flag first. The mode is only recorded here;
    // surfaces that already exist keep their size, and a primary created later takes it.
    if (!(d.cooperativeLevel & DDSCL_EXCLUSIVE))
        return DDERR_NOEXCLUSIVEMODE;
    if (width <= 0 || height <= 0 || (bitDepth != 16 && bitDepth != 32))
        return DDERR_INVALIDMODE;
    d.modeWidth = width;
    d.modeHeight = height;
    d.modeDepth = bitDepth;
    return DD_OK;
}

int32_t DirectDraw::RestoreDisplayMode()
{
    DirectDrawDevice& d = DirectDrawDevice::Get();
    d.modeWidth = d.modeHeight = d.modeDepth = 0;
    return DD_OK;
}

int32_t DirectDraw::CreateSurface(const DDSurfaceDesc& in, DDSurface** out) { return MakeSurface(in, out, true); }

// For a caller that will write every pixel itself: the new surface's memory is not cleared, and
// what it holds until then is not to be relied on.
int32_t DirectDraw::CreateSurfaceToFill(const DDSurfaceDesc& in, DDSurface** out)
{
    return MakeSurface(in, out, false);
}

int32_t DirectDraw::MakeSurface(const DDSurfaceDesc& in, DDSurface** out, bool clear)
{
    DirectDrawDevice& d = DirectDrawDevice::Get();
    *out = nullptr;
    if (int32_t f = d.TakeFailure("CreateSurface"))
        return f;
    DDSurfaceDesc desc = in;
    const DDPixelFormat desktop = d.DesktopFormat();
    // Surfaces can be made only on a 16-bit or 32-bit desktop, even where the surface itself would
    // have another depth.
    if (desktop.rgbBitCount != 16 && desktop.rgbBitCount != 32)
        return DDERR_INVALIDPIXELFORMAT;
    if (desc.caps & DDSCAPS_PRIMARYSURFACE) {
        const bool exclusive = (d.cooperativeLevel & DDSCL_EXCLUSIVE) != 0;
        // A primary takes its size and format from the screen, and whatever the caller asked for
        // is overwritten.
        desc.width = exclusive && d.modeWidth ? d.modeWidth : d.config.width;
        desc.height = exclusive && d.modeHeight ? d.modeHeight : d.config.height;
        desc.pixelFormat = desktop;
    } else {
        if (!(desc.flags & DDSD_WIDTH) || !(desc.flags & DDSD_HEIGHT) || desc.width <= 0 || desc.height <= 0)
            return DDERR_INVALIDPARAMS;
        if (desc.width > 16384 || desc.height > 16384)
            return DDERR_TOOBIGSIZE;
        if (!(desc.flags & DDSD_PIXELFORMAT))
            desc.pixelFormat = desktop;
        const uint32_t bits = desc.pixelFormat.rgbBitCount;
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return DDERR_INVALIDPIXELFORMAT;
    }
    // Managed textures are kept by the runtime in system memory and survive
    // a lost device; everything else defaults to video memory.
    if (!(desc.caps & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY)))
        desc.caps |= (desc.caps2 & DDSCAPS2_D3DTEXTUREMANAGE) ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY;
    DDSurface* s = new DDSurface(&d, desc, clear);
    DDSurface* back = nullptr;
    if ((desc.caps & DDSCAPS_FLIP) && (desc.flags & DDSD_BACKBUFFERCOUNT) && desc.backBufferCount > 0) {
        // The back buffer copies the front's final description, so both pages have the same size,
        // format and pitch, as the memory swap in Flip needs. One is made whatever the count asked
        // for, and it belongs to the front, whose Release lets it go.
        DDSurfaceDesc bd = s->mDesc;
        bd.caps = (desc.caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER)) | DDSCAPS_BACKBUFFER;
        back = new DDSurface(&d, bd);
        s->mBackBuffer = back;
        back->mFrontBuffer = s;
    }
    {
        // Listed once both are complete and linked, so LoseSurfaces does not meet a half-built
        // pair. Release takes each one out again.
        std::lock_guard<std::mutex> g(d.mutex);
        d.mSurfaces.push_back(s);
        ++d.liveSurfaces;
        if (back) {
            d.mSurfaces.push_back(back);
            ++d.liveSurfaces;
        }
    }
    *out = s;
    return DD_OK;
}

int32_t DirectDraw::CreateClipper(uint32_t flags, DDClipper** out)
{
    *out = nullptr;
    if (int32_t f = DirectDrawDevice::Get().TakeFailure("CreateClipper"))
        return f;
    *out = new DDClipper();
    return DD_OK;
}

int32_t DirectDraw::GetMonitorFrequency(uint32_t* hz)
{
    DirectDrawDevice& d = DirectDrawDevice::Get();
    if (int32_t f = d.TakeFailure("GetMonitorFrequency"))
        return f;
    // A rate of zero or less means it is not known; WaitForRefresh does not wait in that case.
    if (d.config.refreshRate <= 0)
        return DDERR_UNSUPPORTED;
    *hz = uint32_t(d.config.refreshRate);
    return DD_OK;
}

int32_t DirectDraw::GetScanLine(uint32_t* line)
{
    // Not known on this desktop: the split present falls back to waiting.
    return DDERR_UNSUPPORTED;
}

int32_t DirectDraw::WaitForVerticalBlank(uint32_t flags)
{
    DirectDrawDevice& d = DirectDrawDevice::Get();
    if (int32_t f = d.TakeFailure("WaitForVerticalBlank"))
        return f;
    d.WaitForRefresh();
    return DD_OK;
}

// Sleeps until the next multiple of the refresh period, counted on the millisecond clock. At 60 Hz
// and time 1000, the next refresh is number 61, due at 61000 / 60 rounded up to 1017, so it sleeps
// 17 ms. Rounding up keeps the wake-up from falling before the refresh.
void DirectDrawDevice::WaitForRefresh()
{
    const int rate = config.refreshRate;
    if (rate <= 0)
        return;
    const uint64_t now = plat::TimeGetTime();
    const uint64_t next = now * uint64_t(rate) / 1000 + 1;
    const uint64_t boundary = (next * 1000 + uint64_t(rate) - 1) / uint64_t(rate);
    if (boundary > now)
        plat::Sleep(uint32_t(boundary - now));
}

int32_t DirectDraw::FlipToGDISurface() { return DD_OK; }

int32_t DirectDraw::QueryInterface(DirectDraw** out)
{
    *out = nullptr;
    if (int32_t f = DirectDrawDevice::Get().TakeFailure("QueryInterface"))
        return f;
    // The same object serves as the other interface, so the caller gets a further reference to it
    // and must release both.
    AddRef();
    *out = this;
    return DD_OK;
}

int32_t DirectDraw::GetAvailableVidMem(uint32_t caps, uint32_t* total, uint32_t* free)
{
    DirectDrawDevice& d = DirectDrawDevice::Get();
    if (int32_t f = d.TakeFailure("GetAvailableVidMem"))
        return f;
    // Either pointer may be null. Both report the configured amount, whatever surfaces are alive.
    if (total)
        *total = d.config.videoMemory;
    if (free)
        *free = d.config.videoMemory;
    return DD_OK;
}

int32_t DirectDraw::CreatePalette(uint32_t flags, const PaletteEntry* entries, DDPalette** out)
{
    *out = nullptr;
    if (int32_t f = DirectDrawDevice::Get().TakeFailure("CreatePalette"))
        return f;
    // The array must hold 256 entries, since the palette's constructor copies that many without
    // being told a length.
    if (!(flags & DDPCAPS_8BIT) || !entries)
        return DDERR_INVALIDPARAMS;
    *out = new DDPalette(flags, entries);
    return DD_OK;
}

int32_t DirectDraw::GetDeviceIdentifier(uint32_t flags, DeviceIdentifier& out)
{
    DirectDrawDevice& d = DirectDrawDevice::Get();
    if (int32_t f = d.TakeFailure("GetDeviceIdentifier"))
        return f;
    out.driver = d.config.adapter.driver;
    out.description = d.config.adapter.description;
    std::copy(d.config.adapter.guid, d.config.adapter.guid + 16, out.guid);
    return DD_OK;
}

void GetScreenDeviceCaps(int& width, int& height, int& bitsPerPixel)
{
    DirectDrawDevice& d = DirectDrawDevice::Get();
    const bool exclusive = (d.cooperativeLevel & DDSCL_EXCLUSIVE) != 0;
    width = exclusive && d.modeWidth ? d.modeWidth : d.config.width;
    height = exclusive && d.modeHeight ? d.modeHeight : d.config.height;
    // Needs no test for exclusive use, as SetCooperativeLevel sets the mode's depth back to zero
    // when that ends.
    bitsPerPixel = d.modeDepth ? d.modeDepth : d.config.bitDepth;
}

std::string GetSystemDirectory() { return DirectDrawDevice::Get().config.systemFolder; }

} // namespace plat
