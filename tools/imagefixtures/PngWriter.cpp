/*
 * Encodes rows of samples as a PNG in memory with libpng. PngBytes creates the write and info
 * structs, gives libpng the string to fill, sets header, palette and options, then has the rows
 * written, while AppendBytes gathers the output as it comes. The failing paths free the structs
 * too and return an empty string.
 */
#include "tools/imagefixtures/PngWriter.h"

namespace fixtures {

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

} // namespace

std::string PngBytes(int width, int height, int colourType, int bitDepth, bool interlaced,
                     const std::vector<std::vector<uint8_t>>& rows, const std::vector<png_color>& palette,
                     const std::vector<uint8_t>& trns, int level)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return std::string();
    }
    std::vector<png_bytep> pointers;
    for (const auto& row : rows)
        pointers.push_back(const_cast<png_bytep>(row.data()));
    // An error in the libpng calls below jumps back here, so this one exit frees both structs. The
    // row pointers are filled beforehand, so no jump cuts through their building.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!trns.empty())
        png_set_tRNS(png, info, trns.data(), int(trns.size()), nullptr);
    if (level >= 0)
        png_set_compression_level(png, level);
    png_write_info(png, info);
    // Makes the seven Adam7 passes itself when interlacing is set, so callers give whole rows
    // either way.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace fixtures
