/*
 * Fills a voice's ring window with decoded samples, chunk by chunk, until the written count
 * reaches upTo or no room is left. The written and played counts only grow; their remainders give
 * the place in the lap and the slot in the ring.
 */
#include "platform/audio/OggStreamSource.h"

#include <algorithm>
#include <cstring>

namespace plat {

OggStreamSource::OggStreamSource(std::shared_ptr<const FileBytes> file)
    : mFile(std::move(file)), mSource(mFile->data(), mFile->size())
{
    mBroken = !mOgg.Open(mSource);
}

void OggStreamSource::Fill(SampleData& window, uint64_t upTo)
{
    const uint32_t align = window.BlockAlign();
    const uint32_t count = window.Frames();
    if (count == 0 || window.window == 0)
        return;
    for (;;) {
        const uint64_t written = window.written.load(std::memory_order_relaxed);
        if (written >= upTo)
            return;
        const uint64_t room = window.played.load(std::memory_order_acquire) + window.window - written;
        const uint32_t lapFrame = uint32_t(written % count);
        const uint32_t slot = uint32_t(written % window.window);
        // A chunk stops at the lap's end and the ring's end. With count 5000 and written 4000, at
        // most 1000 frames are decoded, so the rewind below falls exactly between laps.
        const uint64_t n = std::min<uint64_t>({room, kChunkFrames, count - lapFrame, window.window - slot});
        if (n == 0)
            return;
        uint8_t* at = window.bytes.data() + size_t(slot) * align;
        if (mBroken || !mOgg.Read(at, n * align)) {
            std::memset(at, 0, size_t(n * align));
            mBroken = true;
        }
        // Stored after the samples are in place: the release order lets a reader that acquires the
        // count see them.
        window.written.store(written + n, std::memory_order_release);
        if (lapFrame + n == count)
            mBroken = !mOgg.Rewind();
    }
}

} // namespace plat
