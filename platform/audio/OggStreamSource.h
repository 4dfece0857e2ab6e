#pragma once
#include "platform/audio/MemoryByteSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/OggDecoder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

// A long Ogg Vorbis track played from the window of one voice: the mix has
// it decode the file's bytes, held in memory, a chunk at a time just ahead
// of what it plays, lap after lap (the next lap from the file's start). A
// stream that breaks off leaves the rest of its lap silent. The decoder is
// opened with the source, on the caller's thread; the mix only decodes and
// goes back to the start, and makes nothing anew.
class OggStreamSource : public StreamSource {
public:
    using FileBytes = std::vector<uint8_t, SampleAllocator<uint8_t>>;
    // The frames decoded at one go.
    static constexpr uint32_t kChunkFrames = 2048;

    explicit OggStreamSource(std::shared_ptr<const FileBytes> file);
    void Fill(SampleData& window, uint64_t upTo) override;

private:
    std::shared_ptr<const FileBytes> mFile;
    MemoryByteSource mSource;
    OggDecoder mOgg; // after the source: closed before it goes
    bool mBroken = false;
};

} // namespace plat
