/*
 * Undoes the archive's XOR scrambling and turns its directory into a list of entries with their
 * data offsets. The parser takes numbers and names through a reader that checks the bytes left,
 * adds up the entry sizes on the way and shifts the offsets once the directory's length is known.
 * The caller's list is filled only after the whole directory has passed.
 */
#include "game/core/PakDirectory.h"

#include <cstring>

namespace {

// Reads the scrambled archive from the front; every read checks what is left.
class PakReader {
public:
    PakReader(const uint8_t* data, uint64_t size) : mData(data), mSize(size) {}

    bool Bytes(void* out, size_t n)
    {
        // mPos never exceeds mSize, so this subtraction cannot wrap, while mPos + n could.
        if (mSize - mPos < n)
            return false;
        DescramblePak(static_cast<uint8_t*>(out), mData + mPos, n);
        mPos += n;
        return true;
    }
    template <class T>
    bool Number(T& value)
    {
        uint8_t b[sizeof(T)];
        if (!Bytes(b, sizeof(T)))
            return false;
        value = 0;
        // Lowest byte first on any host: 01 02 00 00 gives 0x0201.
        for (size_t i = 0; i < sizeof(T); ++i)
            value |= T(b[i]) << (8 * i);
        return true;
    }
    uint64_t Position() const { return mPos; }

private:
    const uint8_t* mData;
    uint64_t mSize;
    uint64_t mPos = 0;
};

} // namespace

void DescramblePak(uint8_t* dst, const uint8_t* src, size_t n)
{
    // Sixteen-byte vectors, four at a time (unaligned loads and stores).
    typedef uint8_t Vec16 __attribute__((vector_size(16)));
    Vec16 key;
    std::memset(&key, kPakKey, sizeof key);
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        // A block is loaded whole before it is stored, which lets dst equal src. For 70 bytes, one
        // block runs here and the loop below does the last 6.
        Vec16 v[4];
        std::memcpy(v, src + i, sizeof v);
        v[0] ^= key;
        v[1] ^= key;
        v[2] ^= key;
        v[3] ^= key;
        std::memcpy(dst + i, v, sizeof v);
    }
    for (; i < n; ++i)
        dst[i] = uint8_t(src[i] ^ kPakKey);
}

bool ParsePakDirectory(const uint8_t* data, uint64_t size, std::vector<PakDirectoryEntry>& entries, std::string* why)
{
    entries.clear();
    auto refuse = [why](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (size > kPakMaxArchiveSize || (size > 0 && !data))
        return refuse("an archive of 2 GiB or more");
    PakReader reader(data, size);
    uint32_t magic = 0, version = 0;
    if (!reader.Number(magic) || magic != kPakMagic || !reader.Number(version) || version != kPakVersion)
        return refuse(size < 8 ? "cut short before its header ends" : "not an archive of this game (its header)");
    std::vector<PakDirectoryEntry> found;
    uint64_t dataSize = 0;
    for (;;) {
        uint8_t flags = 0;
        if (!reader.Number(flags))
            return refuse("cut short in its directory"); // the end byte is missing
        if (flags & kPakEndFlag)
            break;
        uint8_t length = 0;
        PakDirectoryEntry entry;
        if (!reader.Number(length))
            return refuse("cut short in its directory");
        entry.name.resize(length);
        if (!reader.Bytes(&entry.name[0], length) || !reader.Number(entry.size) || !reader.Number(entry.fileTime))
            return refuse("cut short in its directory");
        // Counted from the first data byte for now: entries of 10 and 20 bytes get 0 and 10, and
        // behind 60 bytes of header and directory they end up at 60 and 70.
        entry.offset = uint32_t(dataSize); // below the archive size, checked below
        dataSize += entry.size;
        if (dataSize > size)
            return refuse("cut short: its files reach past its end");
        found.push_back(std::move(entry));
    }
    const uint64_t directoryLength = reader.Position();
    if (directoryLength + dataSize > size)
        return refuse("cut short: its files reach past its end");
    for (PakDirectoryEntry& entry : found)
        entry.offset += uint32_t(directoryLength);
    entries = std::move(found);
    return true;
}
