/*
 * Stores test frames as PNG files, loads them again and describes where two frames differ. In
 * memory a pixel is one word with alpha in the top byte, then red, green and blue; the file
 * functions convert it to and from separate bytes through libpng's simplified interface.
 */
#include "PngFile.h"

#include <algorithm>
#include <cstdio>
#include <png.h>

namespace Zelk {
namespace test {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba;
    // The bytes go out as red, green, blue, alpha: 80FF0010 becomes FF, 00, 10, 80.
    for (uint32_t p : pixels) {
        rgba.push_back(uint8_t(p >> 16));
        rgba.push_back(uint8_t(p >> 8));
        rgba.push_back(uint8_t(p));
        rgba.push_back(uint8_t(p >> 24));
    }
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Set after the header is read, since that call fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return false;
    // The caller's values are touched only once the whole read has succeeded.
    width = int(image.width);
    height = int(image.height);
    pixels.clear();
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        pixels.push_back(uint32_t(rgba[i + 3]) << 24 | uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 |
                         rgba[i + 2]);
    return true;
}

std::string FrameDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width)
{
    // Also keeps a width of 0 away from the divisions below.
    if (a.size() != b.size() || width <= 0)
        return "frames of " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " pixels";
    size_t differing = 0;
    // The box starts inside out, so the first differing pixel sets all four sides. At width 4,
    // index 6 is x = 2, y = 1.
    int left = width, top = int(a.size() / size_t(width)), right = -1, bottom = -1;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        ++differing;
        const int x = int(i % size_t(width)), y = int(i / size_t(width));
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // An empty text means the frames are equal.
    if (!differing)
        return std::string();
    return std::to_string(differing) + " pixels differ, from " + std::to_string(left) + "," + std::to_string(top) +
           " to " + std::to_string(right) + "," + std::to_string(bottom);
}

} // namespace test
} // namespace Zelk
