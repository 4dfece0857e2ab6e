#include "platform/window/RealScaledPresent.h"

#include "platform/window/Letterbox.h"
#include "platform/cpu/CpuFeatures.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <numeric>

#if defined(__x86_64__) || defined(__i386__)
#include "platform/cpu/WideIntrinsics.h"
#define ZELK_STRETCH_X86 1
#endif

namespace plat {

void ChangedRows(const uint32_t* a, const uint32_t* b, int width, int height, int& first, int& last)
{
    const size_t rowBytes = size_t(width) * sizeof(uint32_t);
    auto same = [&](int y) { return std::memcmp(a + size_t(y) * size_t(width), b + size_t(y) * size_t(width), rowBytes) == 0; };
    first = 0;
    while (first < height && same(first))
        ++first;
    last = height;
    while (last > first && same(last - 1))
        --last;
}

void AlignRows(int sceneHeight, int boxHeight, int& first, int& last)
{
    if (sceneHeight <= 0 || boxHeight <= 0) {
        first = 0;
        last = std::max(sceneHeight, 0);
        return;
    }
    // Row r's top edge is at r x boxHeight / sceneHeight: whole for every
    // multiple of the period.
    const int period = sceneHeight / std::gcd(sceneHeight, boxHeight);
    first = std::clamp(first, 0, sceneHeight) / period * period;
    last = std::min(sceneHeight, (std::clamp(last, 0, sceneHeight) + period - 1) / period * period);
}

SDL_Texture* CreateFrameTexture(SDL_Renderer* renderer, int width, int height)
{
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return texture;
}

namespace {

// Runs sorted, those that meet or overlap taken as one, empty ones dropped.
std::vector<RowRun> Joined(std::vector<RowRun> runs)
{
    std::sort(runs.begin(), runs.end(), [](const RowRun& a, const RowRun& b) { return a.first < b.first; });
    std::vector<RowRun> joined;
    for (const RowRun& run : runs) {
        if (run.first >= run.last)
            continue;
        if (!joined.empty() && run.first <= joined.back().last)
            joined.back().last = std::max(joined.back().last, run.last);
        else
            joined.push_back(run);
    }
    return joined;
}


#if ZELK_STRETCH_X86
// Eight output pixels at a time where the scale enlarges (no two neighbouring
// output pixels more than one scene column apart): the eight scene pixels
// from the first one's column, put in place by one permute. Returns how many
// it did; the plain loop finishes the row.
ZELK_AVX2 int StretchRowAvx2(uint32_t* to, const uint32_t* from, int width,
                             const uint32_t* columns, int n, uint32_t opaque)
{
    const __m256i alpha = _mm256_set1_epi32(int32_t(opaque));
    int x = 0;
    for (; x + 8 <= n && int(columns[x]) + 8 <= width; x += 8) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + x));
        const __m256i near = _mm256_sub_epi32(at, _mm256_set1_epi32(int32_t(columns[x])));
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + columns[x]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x),
                            _mm256_or_si256(_mm256_permutevar8x32_epi32(pixels, near), alpha));
    }
    return x;
}
#endif

// One output row: each pixel the scene pixel of its column, with the alpha
// byte given.
void StretchRow(uint32_t* to, const uint32_t* from, int width, const uint32_t* columns, int n, uint32_t opaque,
                bool enlarges)
{
    int x = 0;
#if ZELK_STRETCH_X86
    if (enlarges && CpuHasAvx2())
        x = StretchRowAvx2(to, from, width, columns, n, opaque);
#endif
    for (; x < n; ++x)
        to[x] = from[columns[x]] | opaque;
}

} // namespace

std::vector<RowRun> UploadRows(SDL_Texture* texture, const uint32_t* frame, int width, int height, const Letterbox& box,
                              std::vector<RowRun> runs, bool whole)
{
    if (whole) {
        runs.assign(1, RowRun{0, height});
    } else {
        for (RowRun& run : runs)
            AlignRows(height, box.Height(), run.first, run.last);
        runs = Joined(std::move(runs));
    }
    for (const RowRun& run : runs) {
        const SDL_Rect rows{0, run.first, width, run.last - run.first};
        SDL_UpdateTexture(texture, &rows, frame + size_t(run.first) * size_t(width), width * 4);
    }
    return runs;
}

void ShowRows(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height, const Letterbox& box,
              const std::vector<RowRun>& uploaded, bool whole)
{
    if (uploaded.empty())
        return;
    if (whole) {
        int ww = 0, wh = 0;
        SDL_GetRendererOutputSize(renderer, &ww, &wh);
        // The bars are cleared only where there are any: a frame that fills
        // the output covers every pixel of it.
        if (box.X() > 0 || box.Y() > 0 || box.Width() < ww || box.Height() < wh) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
        }
        const SDL_Rect dst{box.X(), box.Y(), box.Width(), box.Height()};
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
    } else {
        for (const RowRun& run : uploaded) {
            const SDL_Rect rows{0, run.first, width, run.last - run.first};
            const int top = int(int64_t(run.first) * box.Height() / height);
            const int bottom = int(int64_t(run.last) * box.Height() / height);
            const SDL_Rect dst{box.X(), box.Y() + top, box.Width(), bottom - top};
            SDL_RenderCopy(renderer, texture, &rows, &dst);
        }
    }
    SDL_RenderPresent(renderer);
}

void OutputColumns(const Letterbox& box, int surfaceWidth, int width, int left, int right, int& x0, int& x1)
{
    const int boxWidth = std::max(std::min(box.Width(), surfaceWidth - box.X()), 0);
    if (width <= 0 || box.Width() <= 0) {
        x0 = x1 = 0;
        return;
    }
    left = std::clamp(left, 0, width);
    right = std::clamp(right, left, width);
    x0 = std::min(Letterbox::FirstBoxPixelOver(left, box.Width(), width), boxWidth);
    x1 = std::clamp(Letterbox::FirstBoxPixelOver(right, box.Width(), width), x0, boxWidth);
}

std::vector<RowRun> StretchRows(SDL_Surface* surface, const uint32_t* frame, int width, int height,
                                const Letterbox& box, std::vector<RowRun> runs, bool whole, int left, int right)
{
    std::vector<RowRun> written;
    if (!surface || width <= 0 || height <= 0 || box.Width() <= 0 || box.Height() <= 0)
        return written;
    const SDL_PixelFormat* format = surface->format;
    // Pixels of the frame's own layout (the alpha byte aside) are written
    // straight into the surface; any other layout through a converted row.
    const bool direct = format->BytesPerPixel == 4 && format->Rmask == 0x00FF0000u &&
                        format->Gmask == 0x0000FF00u && format->Bmask == 0x000000FFu;
    const uint32_t opaque = !direct || format->Amask == 0xFF000000u ? 0xFF000000u : 0u;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return written;

    const int boxWidth = std::min(box.Width(), surface->w - box.X());
    const int boxHeight = box.Height();
    // The output columns written: those of the scene's columns asked for.
    int x0 = 0, x1 = boxWidth;
    if (!whole)
        OutputColumns(box, surface->w, width, left, right, x0, x1);
    const int n = x1 - x0;
    if (n <= 0)
        runs.clear(); // no output column shows the columns asked for
    // The scene column each output column shows, as the letterbox maps
    // window points to scene pixels.
    std::vector<uint32_t> columns(size_t(std::max(boxWidth, 0)));
    for (int x = 0; x < boxWidth; ++x)
        columns[size_t(x)] = uint32_t(Letterbox::SceneAt(x, box.Width(), width));
    std::vector<uint32_t> scaled(direct ? 0 : columns.size());
    auto rowAt = [&](int y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch)) +
               (direct ? box.X() : 0);
    };

    if (whole) {
        runs.assign(1, RowRun{0, height});
        // The bars, black; the box is written whole below.
        const SDL_Rect bars[] = {{0, 0, surface->w, box.Y()},
                                 {0, box.Y() + boxHeight, surface->w, surface->h - box.Y() - boxHeight},
                                 {0, box.Y(), box.X(), boxHeight},
                                 {box.X() + box.Width(), box.Y(), surface->w - box.X() - box.Width(), boxHeight}};
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0)
                SDL_FillRect(surface, &bar, SDL_MapRGB(format, 0, 0, 0));
        written.push_back(RowRun{0, surface->h});
    } else {
        runs = Joined(std::move(runs));
    }

    for (const RowRun& run : runs) {
        const int first = std::clamp(run.first, 0, height), last = std::clamp(run.last, first, height);
        const int top = std::max(Letterbox::FirstBoxPixelOver(first, boxHeight, height) + box.Y(), 0);
        const int bottom = std::min(Letterbox::FirstBoxPixelOver(last, boxHeight, height) + box.Y(), surface->h);
        int previous = -1;
        for (int y = top; y < bottom; ++y) {
            const int sceneRow = Letterbox::SceneAt(y - box.Y(), boxHeight, height);
            if (sceneRow == previous && direct) {
                // A row shown twice over: the one just written again.
                std::memcpy(rowAt(y) + x0, rowAt(y - 1) + x0, size_t(n) * 4);
                continue;
            }
            previous = sceneRow;
            const uint32_t* from = frame + size_t(sceneRow) * size_t(width);
            uint32_t* to = direct ? rowAt(y) + x0 : scaled.data();
            if (boxWidth == width && !opaque)
                std::memcpy(to, from + x0, size_t(n) * 4);
            else
                StretchRow(to, from, width, columns.data() + x0, n, opaque, boxWidth >= width);
            if (!direct)
                SDL_ConvertPixels(n, 1, SDL_PIXELFORMAT_ARGB8888, scaled.data(), n * 4, format->format,
                                  static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch) +
                                      size_t(box.X() + x0) * format->BytesPerPixel,
                                  surface->pitch);
        }
        if (!whole && bottom > top)
            written.push_back(RowRun{top, bottom});
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return written;
}

} // namespace plat
