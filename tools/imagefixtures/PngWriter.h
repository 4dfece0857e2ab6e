#pragma once
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// Rows of samples, each already in the file's sample layout, as the bytes of
// a PNG file, with a palette and its transparency when given; zlib's level
// (libpng's own choice for -1). Empty when libpng fails.
std::string PngBytes(int width, int height, int colourType, int bitDepth, bool interlaced,
                     const std::vector<std::vector<uint8_t>>& rows, const std::vector<png_color>& palette = {},
                     const std::vector<uint8_t>& trns = {}, int level = -1);

} // namespace fixtures
