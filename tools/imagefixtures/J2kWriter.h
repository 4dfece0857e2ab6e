#pragma once
#include <openjpeg.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Writes a lossless, opaque JPEG-2000 file (a bare J2K codestream or the JP2
// box format) of width x height pixels given as 0x..RRGGBB. False when
// OpenJPEG fails (a partial file may remain).
namespace fixtures {

bool WriteJ2k(const std::string& path, OPJ_CODEC_FORMAT format, int width, int height,
              const std::function<uint32_t(int x, int y)>& pixel);

// One component of a lossless JPEG-2000 file: its subsampling, precision and
// sign, and its sample at each point of its own grid (width / dx by height /
// dy, rounded up).
struct J2kComponent {
    unsigned dx = 1, dy = 1, prec = 8;
    bool sgnd = false;
    std::function<int(unsigned x, unsigned y)> sample;
};

// The same with components given one by one (grey for fewer than three,
// sRGB otherwise), none combined into another.
bool WriteJ2kComponents(const std::string& path, OPJ_CODEC_FORMAT format, unsigned width, unsigned height,
                        const std::vector<J2kComponent>& components);

} // namespace fixtures
