/*
 * Turns a Picture, whose pixels are 32-bit words with alpha in the top byte above red, green and
 * blue, into the bytes of an image file. TGA bytes are laid down by hand and GIF and small-palette
 * PNG bytes come from the fixtures' writers in memory, while JPEG, JP2 and many-coloured PNG go
 * through a scratch file that is read back. A writer that reports failure ends in a
 * std::runtime_error.
 */
#include "assets/ImageFiles.h"

#include "assets/Scratch.h"
#include "framework/resources/ImageLib.h"
#include "tools/imagefixtures/GifWriter.h"
#include "tools/imagefixtures/J2kWriter.h"
#include "tools/imagefixtures/PngWriter.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

namespace contentgen {

// Overwrites, alpha included, without blending. Pixels that land outside are skipped: at x = -2
// the first two source columns are lost.
void Picture::Put(const Picture& src, int x, int y)
{
    for (int sy = 0; sy < src.height; ++sy)
        for (int sx = 0; sx < src.width; ++sx) {
            int dx = x + sx, dy = y + sy;
            if (dx >= 0 && dy >= 0 && dx < width && dy < height)
                At(dx, dy) = src.At(sx, sy);
        }
}

namespace {

using Writer = bool (*)(const std::string&, const ImageLib::Image*);

// Copies the picture into the framework's image, has it written to a scratch path and returns the
// bytes of that file.
std::vector<uint8_t> ThroughWriter(const Picture& p, Writer write, const char* suffix)
{
    ImageLib::Image image;
    if (!image.Create(p.width, p.height))
        throw std::runtime_error("a picture of " + std::to_string(p.width) + " x " + std::to_string(p.height) +
                                 " is too large to write");
    // One straight copy, so both sides must hold width x height pixels in the same row order
    // without padding.
    std::copy(p.pixels.begin(), p.pixels.end(), image.GetBits());
    std::string path = ScratchPath(suffix);
    if (!write(path, &image))
        throw std::runtime_error(std::string("the framework's ") + suffix + " writer failed");
    return TakeScratchFile(path);
}

// Squared distance in RGB, alpha ignored; at most 3 * 255 * 255 = 195075, so an int holds it.
int Distance(uint32_t a, uint32_t b)
{
    int dr = int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF);
    int dg = int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF);
    int db = int(a & 0xFF) - int(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// A picture of at most 256 colours (alpha counted) as an indexed PNG, its
// transparency in the palette: the same pixels in a quarter of the samples,
// which the game decodes in well under half the time (the font sheets).
// False for a picture of more colours.
bool EncodeIndexedPng(const Picture& p, std::vector<uint8_t>& out)
{
    std::map<uint32_t, uint8_t> index;
    // The size is tested after a new colour went in, so the 257th distinct one ends the attempt.
    for (uint32_t px : p.pixels)
        if (index.emplace(px, 0).second && index.size() > 256)
            return false;
    if (index.empty())
        return false;
    std::vector<png_color> colours;
    std::vector<uint8_t> alphas;
    // The map is sorted, so numbering follows the pixel value and not the order in the picture. At
    // most 256 entries keep the index within a byte.
    for (auto& entry : index) {
        entry.second = uint8_t(colours.size());
        const uint32_t c = entry.first;
        colours.push_back(png_color{png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
        alphas.push_back(uint8_t(c >> 24));
    }
    std::vector<std::vector<uint8_t>> rows(size_t(p.height), std::vector<uint8_t>(size_t(p.width)));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            rows[size_t(y)][size_t(x)] = index[p.At(x, y)];
    const std::string bytes =
        fixtures::PngBytes(p.width, p.height, PNG_COLOR_TYPE_PALETTE, 8, false, rows, colours, alphas, 9);
    if (bytes.empty())
        throw std::runtime_error("libpng could not write a picture");
    out.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace

// Tries the palette form first. A 16 x 16 picture has 256 pixels, so it can never have too many
// colours for it.
std::vector<uint8_t> EncodePng(const Picture& p)
{
    std::vector<uint8_t> indexed;
    if (EncodeIndexedPng(p, indexed))
        return indexed;
    return ThroughWriter(p, &ImageLib::WritePngImage, ".png");
}

std::vector<uint8_t> EncodeJpeg(const Picture& p)
{
    Picture opaque = p;
    for (uint32_t& px : opaque.pixels)
        px |= 0xFF000000u;
    return ThroughWriter(opaque, &ImageLib::WriteJpegImage, ".jpg");
}

// An 18-byte header, then blue, green, red, alpha per pixel. Sides are stored low byte first: 800
// is 0x20, 0x03. They must fit 16 bits.
std::vector<uint8_t> EncodeTga(const Picture& p)
{
    std::vector<uint8_t> out(18, 0);
    out[2] = 2; // uncompressed true colour
    out[12] = uint8_t(p.width);
    out[13] = uint8_t(p.width >> 8);
    out[14] = uint8_t(p.height);
    out[15] = uint8_t(p.height >> 8);
    out[16] = 32;
    out[17] = 0x28; // 8 alpha bits, rows from the top
    for (uint32_t px : p.pixels) {
        out.push_back(uint8_t(px));
        out.push_back(uint8_t(px >> 8));
        out.push_back(uint8_t(px >> 16));
        out.push_back(uint8_t(px >> 24));
    }
    return out;
}

std::vector<uint8_t> EncodeGif(const Picture& p)
{
    // The palette: the most used opaque colours (ties by value), index 0 transparent.
    std::map<uint32_t, int> counts;
    for (uint32_t px : p.pixels)
        if (px >> 24 >= 0x80)
            ++counts[px & 0xFFFFFF];
    std::vector<std::pair<int, uint32_t>> byUse;
    // Counts are negated so that the ascending sort puts the most used colour first.
    for (const auto& c : counts)
        byUse.push_back({-c.second, c.first});
    std::sort(byUse.begin(), byUse.end());
    fixtures::GifFile gif;
    gif.screenWidth = p.width;
    gif.screenHeight = p.height;
    gif.palette.push_back(0);
    // 255 colours and the transparent slot make 256, the most a byte can index.
    for (size_t i = 0; i < byUse.size() && i < 255; ++i)
        gif.palette.push_back(byUse[i].second);
    // A fully transparent picture leaves one entry, and a GIF colour table has at least two.
    while (gif.palette.size() < 2)
        gif.palette.push_back(0);
    fixtures::GifFrame frame;
    frame.width = p.width;
    frame.height = p.height;
    frame.transparent = 0;
    std::map<uint32_t, uint8_t> nearest;
    for (uint32_t px : p.pixels) {
        if (px >> 24 < 0x80) {
            frame.indices.push_back(0);
            continue;
        }
        uint32_t rgb = px & 0xFFFFFF;
        auto it = nearest.find(rgb);
        if (it == nearest.end()) {
            // Starts at 1 so that an opaque pixel never becomes transparent; on a tie the more
            // used colour wins.
            size_t best = 1;
            for (size_t i = 2; i < gif.palette.size(); ++i)
                if (Distance(gif.palette[i], rgb) < Distance(gif.palette[best], rgb))
                    best = i;
            it = nearest.emplace(rgb, uint8_t(best)).first;
        }
        frame.indices.push_back(it->second);
    }
    gif.frames.push_back(frame);
    std::string bytes = fixtures::EncodeGif(gif);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> EncodeJp2(const Picture& p)
{
    std::string path = ScratchPath(".jp2");
    if (!fixtures::WriteJ2k(path, OPJ_CODEC_JP2, p.width, p.height, [&](int x, int y) { return p.At(x, y); }))
        throw std::runtime_error("OpenJPEG (libopenjp2-7-dev) failed to encode a picture");
    return TakeScratchFile(path);
}

// Alpha 0x80 becomes the opaque grey 0xFF808080. There are at most 256 greys, so the PNG comes out
// indexed.
std::vector<uint8_t> EncodeAlphaMask(const Picture& p)
{
    Picture mask(p.width, p.height);
    for (size_t i = 0; i < p.pixels.size(); ++i) {
        uint32_t a = p.pixels[i] >> 24;
        mask.pixels[i] = 0xFF000000u | a << 16 | a << 8 | a;
    }
    return EncodePng(mask);
}

} // namespace contentgen
