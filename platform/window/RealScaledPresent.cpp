#include "platform/window/RealScaledPresent.h"

#include "platform/window/Letterbox.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <numeric>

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

void PresentRows(SDL_Renderer* renderer, SDL_Texture* texture, const uint32_t* frame, int width, int height,
                 const Letterbox& box, std::vector<RowRun> runs, bool whole)
{
    if (whole) {
        runs.assign(1, RowRun{0, height});
    } else {
        for (RowRun& run : runs)
            AlignRows(height, box.Height(), run.first, run.last);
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
        runs.swap(joined);
    }
    if (runs.empty())
        return;
    if (whole) {
        const SDL_Rect rows{0, 0, width, height};
        SDL_UpdateTexture(texture, &rows, frame, width * 4);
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
        for (const RowRun& run : runs) {
            const SDL_Rect rows{0, run.first, width, run.last - run.first};
            SDL_UpdateTexture(texture, &rows, frame + size_t(run.first) * size_t(width), width * 4);
            const int top = int(int64_t(run.first) * box.Height() / height);
            const int bottom = int(int64_t(run.last) * box.Height() / height);
            const SDL_Rect dst{box.X(), box.Y() + top, box.Width(), bottom - top};
            SDL_RenderCopy(renderer, texture, &rows, &dst);
        }
    }
    SDL_RenderPresent(renderer);
}

} // namespace plat
