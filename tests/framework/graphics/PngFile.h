#pragma once
// Reading and writing 8-bit RGBA PNG files for the golden images of the tests.
#include <cstdint>
#include <string>
#include <vector>

namespace Zelk {
namespace test {

// Pixels are 0xAARRGGBB.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);
bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels);

// Empty when the two frames of rows of width pixels are equal; else how many
// pixels differ and the rectangle they lie in.
std::string FrameDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width);

} // namespace test
} // namespace Zelk
