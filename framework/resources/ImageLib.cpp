/*
 * Turns a file name into one decoded Image by trying the readers in a table, and can merge a
 * second image into it as alpha. GetImage calls itself for the alpha file with that lookup
 * switched off, so the recursion goes one level deep. Image::Create gets its array from NewPixels
 * after SizeIsSane has accepted the size. The reason for a failed read is kept per thread.
 */
#include "framework/resources/ImageLib.h"

#include "framework/base/PathUtil.h"
#include "framework/base/StringUtil.h"
#include "framework/resources/ImageFile.h"
#include "platform/memory/Prefault.h"

#include <cstring>
#include <new>

namespace ImageLib {

bool gLoadAlphaImages = true;
uint32_t gAlphaImageColor = 0xFFFFFF;

Image::~Image()
{
    delete[] mBits;
}

bool SizeIsSane(int64_t width, int64_t height, int64_t maxPixels)
{
    // Each side is bounded before multiplying, so the product is at most 2^48 and cannot overflow.
    // 4096 x 4096 is exactly kMaxPixels and passes; 4097 x 4096 does not.
    if (width <= 0 || height <= 0 || width > kMaxPixels || height > kMaxPixels)
        return false;
    int64_t pixels = width * height;
    return pixels <= kMaxPixels && (maxPixels < 0 || pixels <= maxPixels);
}

uint32_t* NewPixels(size_t pixels)
{
    uint32_t* bits = new (std::nothrow) uint32_t[pixels + 1];
    if (!bits)
        return nullptr;
    // A large block is fresh memory that the decoder writes whole: its pages
    // are made present at once, then cleared as before.
    const size_t bytes = (pixels + 1) * sizeof(uint32_t);
    plat::PrefaultForWriting(bits, bytes);
    std::memset(bits, 0, bytes);
    return bits;
}

bool Image::Create(int width, int height)
{
    // The old pixels and size go first, so a failed Create leaves an empty 0 x 0 image.
    delete[] mBits;
    mBits = nullptr;
    mWidth = mHeight = 0;
    if (!SizeIsSane(width, height))
        return false;
    mBits = NewPixels(size_t(width) * size_t(height));
    if (!mBits)
        return false;
    mWidth = width;
    mHeight = height;
    return true;
}

namespace {

using Reader = Image* (*)(const std::string&);

struct Kind {
    const char* extension;
    Reader read;
};

const Kind kKinds[] = {
    {".tga", ReadTgaImage}, {".jpg", ReadJpegImage},     {".png", ReadPngImage},
    {".gif", ReadGifImage}, {".j2k", ReadJpeg2000Image}, {".jp2", ReadJpeg2000Image},
};

// Why the last GetImage of this thread gave no image for a file that is
// there.
thread_local std::string tLastReadProblem;

} // namespace

const std::string& LastReadProblem() { return tLastReadProblem; }

Image* GetImage(const std::string& fileName, bool lookForAlphaImage)
{
    if (!gLoadAlphaImages)
        lookForAlphaImage = false;

    // The extension is the last dot's part of the name after the folders.
    const std::string name = Zelk::GetFileName(fileName);
    const std::string folder = fileName.substr(0, fileName.size() - name.size());
    size_t dot = name.rfind('.');
    std::string base = fileName, extension;
    if (dot != std::string::npos) {
        extension = name.substr(dot);
        base = folder + name.substr(0, dot);
    }

    Image* image = nullptr;
    std::string problem;
    for (const Kind& kind : kKinds) {
        if (!extension.empty() && Zelk::StringToLower(extension) != kind.extension)
            continue;
        // A reader that returns null but raised this count did open its file, so the file is there
        // but unreadable. Only the first such problem is kept.
        const uint64_t opened = tImageFilesOpened;
        image = kind.read(base + kind.extension);
        if (image)
            break;
        if (problem.empty() && tImageFilesOpened != opened)
            problem = Zelk::StringToUpper(kind.extension + 1) +
                      " picture that cannot be read (damaged, or more than 4096 x 4096 pixels)";
    }
    tLastReadProblem = image ? std::string() : problem;
    if (!lookForAlphaImage)
        return image;

    Image* alpha = GetImage(folder + "_" + name, false);
    if (!alpha)
        alpha = GetImage(fileName + "_", false);
    // The calls for the alpha image overwrote the reason, so the colour image's own is put back.
    tLastReadProblem = image ? std::string() : problem;
    if (!alpha)
        return image;

    if (image) {
        if (alpha->mWidth == image->mWidth && alpha->mHeight == image->mHeight) {
            // An alpha image of another size is dropped. Otherwise its blue byte becomes the top
            // byte: colour 0xFF102030 with alpha pixel 0xFF808080 gives 0x80102030.
            size_t n = size_t(image->mWidth) * size_t(image->mHeight);
            for (size_t i = 0; i < n; ++i)
                image->mBits[i] = (image->mBits[i] & 0x00FFFFFF) | (alpha->mBits[i] << 24);
        }
        delete alpha;
        return image;
    }
    // The alpha image stands in for the colour image.
    tLastReadProblem.clear();
    uint32_t colour = gAlphaImageColor & 0x00FFFFFF;
    size_t n = size_t(alpha->mWidth) * size_t(alpha->mHeight);
    // With the default colour, an alpha pixel 0xFF404040 becomes 0x40FFFFFF.
    for (size_t i = 0; i < n; ++i)
        alpha->mBits[i] = (alpha->mBits[i] << 24) | colour;
    return alpha;
}

} // namespace ImageLib
