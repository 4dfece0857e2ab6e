#include "BackdropRule.h"

#include "MediaRules.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace contentgen {

namespace {

// The pictures drawn as scenes behind the front end.
bool IsBackdrop(const std::string& path)
{
    return path == "images\\frontend\\background.jpg" || path == "images\\frontend\\loading.jpg" ||
           path == "images\\splash\\title.jpg" || path.rfind("images\\comic\\comix", 0) == 0;
}

constexpr int kBlock = 8;      // the JPEG block: a flat area decodes flat block by block
constexpr int kNoise = 4;      // a flat block's channels vary by no more than this
constexpr int kShadeStep = 4;  // blocks of one colour have means in one step of this

struct Block {
    bool flat = false;
    std::array<int, 3> mean{};
};

// The side of the largest square of flat blocks of one colour, and where it
// ends (its bottom right block); colours are compared in steps of kShadeStep,
// once more with the steps moved by half, so a colour on a step's edge is
// not split in two.
int LargestFlatSquare(const DecodedPicture& picture, int& endX, int& endY)
{
    const int columns = picture.width / kBlock;
    const int rows = picture.height / kBlock;
    std::vector<Block> blocks(size_t(columns) * size_t(rows));
    for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < columns; ++bx) {
            std::array<int, 3> low{255, 255, 255}, high{0, 0, 0}, sum{0, 0, 0};
            for (int y = by * kBlock; y < (by + 1) * kBlock; ++y)
                for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x) {
                    const uint32_t argb = picture.At(x, y);
                    for (int c = 0; c < 3; ++c) {
                        const int v = int((argb >> (16 - 8 * c)) & 0xFF);
                        low[c] = std::min(low[c], v);
                        high[c] = std::max(high[c], v);
                        sum[c] += v;
                    }
                }
            Block& block = blocks[size_t(by) * size_t(columns) + size_t(bx)];
            block.flat = true;
            for (int c = 0; c < 3; ++c) {
                block.flat = block.flat && high[c] - low[c] <= kNoise;
                block.mean[c] = sum[c] / (kBlock * kBlock);
            }
        }
    int best = 0;
    for (int shift : {0, kShadeStep / 2}) {
        auto key = [&](int bx, int by) {
            const Block& block = blocks[size_t(by) * size_t(columns) + size_t(bx)];
            if (!block.flat)
                return -1;
            int k = 0;
            for (int c = 0; c < 3; ++c)
                k = k * 256 + (block.mean[c] + shift) / kShadeStep;
            return k;
        };
        std::vector<int> side(blocks.size(), 0);
        for (int by = 0; by < rows; ++by)
            for (int bx = 0; bx < columns; ++bx) {
                const int k = key(bx, by);
                if (k < 0)
                    continue;
                int& here = side[size_t(by) * size_t(columns) + size_t(bx)];
                here = 1;
                if (bx > 0 && by > 0 && key(bx - 1, by) == k && key(bx, by - 1) == k && key(bx - 1, by - 1) == k)
                    here = 1 + std::min({side[size_t(by - 1) * size_t(columns) + size_t(bx)],
                                         side[size_t(by) * size_t(columns) + size_t(bx - 1)],
                                         side[size_t(by - 1) * size_t(columns) + size_t(bx - 1)]});
                if (here > best) {
                    best = here;
                    endX = bx;
                    endY = by;
                }
            }
    }
    return best * kBlock;
}

} // namespace

void CheckBackdropBlocks(const DataSet& data, std::vector<Finding>& findings)
{
    for (const auto& file : data.files) {
        if (!IsBackdrop(file.first))
            continue;
        DecodedPicture picture;
        if (!DecodePicture(file.first, file.second, picture))
            continue;  // the media rules report it
        int endX = 0, endY = 0;
        const int side = LargestFlatSquare(picture, endX, endY);
        if (side < kFlatBlockLimit)
            continue;
        char where[96];
        std::snprintf(where, sizeof where, "%d x %d at %d,%d", side, side, (endX + 1) * kBlock - side,
                      (endY + 1) * kBlock - side);
        findings.push_back({file.first, "(file)",
                            std::string("holds a plain block of one flat colour, ") + where +
                                ": the scene must be painted there (panels are drawn by the screens)"});
    }
}

} // namespace contentgen
