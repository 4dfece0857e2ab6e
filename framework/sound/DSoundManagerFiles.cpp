// The sound manager's files: where a sound name is looked for, the readers
// that decode each kind into a buffer, and the cache of decoded sounds.
#include "framework/base/PakFileAccess.h"
#include "framework/base/PathUtil.h"
#include "framework/sound/DSoundManager.h"
#include "framework/sound/FmodInstance.h"
#include "framework/sound/MuLaw.h"
#include "framework/sound/PakByteSource.h"
#include "framework/sound/WaveBytes.h"
#include "platform/audio/OggDecoder.h"
#include "platform/audio/WaveReader.h"
#include "platform/debug/DebugSink.h"
#include "platform/dsound/DirectSound.h"
#include "platform/files/DiskFiles.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Zelk {

namespace {

// XOR with the same byte scrambles and restores, so the key written in the "xor " chunk is enough
// to undo it.
constexpr uint8_t kCacheKey = 0x5D;

// The bytes 00 00 01 02 give 258. Each byte is widened to unsigned before the shift, because a
// promoted int would overflow at 24 bits. On a short read v is left alone.
bool ReadU32BigEndian(plat::ByteSource& f, uint32_t& v)
{
    uint8_t b[4];
    if (!f.ReadExact(b, 4))
        return false;
    v = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
    return true;
}

bool PcmShapeOk(uint16_t channels, uint32_t rate, uint16_t bits)
{
    return channels != 0 && rate != 0 && (bits == 8 || bits == 16);
}

// Relative names are cached; absolute ones, and names that climb out of the
// cache folder, are not.
bool IsCacheable(const std::string& name)
{
    return name.size() > 2 && IsPathInsideFolder(name);
}

} // namespace

// Tries the cached wave, then .wav, .mp3 when FMOD is in use, .ogg and .au; the first that loads
// wins. The name comes without an extension. The slot's old sound is released first, so it is gone
// even when loading fails. Without a device the call succeeds and stores nothing.
bool DSoundManager::LoadSound(unsigned int id, const std::string& fileName)
{
    if (id >= unsigned(kMaxSounds))
        return false;
    ReleaseSound(id);
    if (!mDirectSound)
        return true;
    mSourceFileNames[id] = fileName;

    std::string cachePath;
    if (IsCacheable(fileName)) {
        // A name such as sfx\beep is cached as cached\sfx\beep.wav below the application data
        // folder. For other names cachePath stays empty, which makes WriteCachedWave do nothing.
        cachePath = GetAppDataFolder() + "cached\\" + fileName + ".wav";
        if (ReadWaveFile(id, cachePath))
            return true;
        // The folder is made now, on a cache miss, so that WriteCachedWave can open its file
        // later.
        CreateDirectories(GetFileDir(cachePath));
    }
    if (ReadWaveFile(id, fileName + ".wav"))
        return true;

    std::string source;
    if (mLoadMp3s && DecodeMp3(id, fileName + ".mp3"))
        source = fileName + ".mp3";
    else if (DecodeOgg(id, fileName + ".ogg"))
        source = fileName + ".ogg";
    else if (ReadAuFile(id, fileName + ".au"))
        source = fileName + ".au";
    else
        return false;
    // The result is ignored because the sound is already loaded; without a cache file it is merely
    // decoded again next time.
    WriteCachedWave(id, cachePath, source);
    return true;
}

bool DSoundManager::GetFileTime(const std::string& path, uint64_t& fileTime)
{
    fileTime = 0;
    std::string native = plat::ResolvePath(path);
    if (native.empty())
        return false;
    // O_NONBLOCK keeps the open from hanging when the path names a pipe without a writer. A
    // directory can be opened for reading too, hence the S_ISDIR test below.
    int fd = open(native.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    close(fd);
    if (!ok)
        return false;
    // Windows file times count 100 ns units from 1601, which is 11644473600 seconds before the
    // Unix epoch. One second after that epoch gives 116444736010000000.
    fileTime = (uint64_t(st.st_mtim.tv_sec) + 11644473600ull) * 10000000ull + uint64_t(st.st_mtim.tv_nsec) / 100;
    return true;
}

// Shared last step of the readers: they work out the shape and byte count, and fill writes the
// samples into the locked memory. The id ends up with a complete buffer or with none.
bool DSoundManager::FillNewBuffer(unsigned int id, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t bytes,
                                  const std::function<bool(uint8_t* data, uint32_t bytes)>& fill)
{
    plat::SoundBuffer* buffer = CreateSoundBuffer(id, channels, rate, bits, bytes);
    if (!buffer)
        return false;
    void* data = nullptr;
    uint32_t locked = 0;
    if (plat::Failed(buffer->Lock(0, bytes, &data, &locked))) {
        DropBuffer(id);
        return false;
    }
    bool filled = fill(static_cast<uint8_t*>(data), locked);
    // Unlock stands first in the condition, so it runs even when fill has failed.
    bool ok = !plat::Failed(buffer->Unlock(data, locked)) && filled;
    if (!ok)
        DropBuffer(id);
    return ok;
}

PakFile* DSoundManager::OpenSoundFile(unsigned int id, const std::string& path)
{
    if (id >= unsigned(kMaxSounds) || !mDirectSound)
        return nullptr;
    return PakFOpen(path, "rb");
}

bool DSoundManager::ReadWaveFile(unsigned int id, const std::string& path)
{
    PakFile* f = OpenSoundFile(id, path);
    if (!f)
        return false;
    PakByteSource src(f);
    plat::WaveHeader header;
    // Compares the time stored in a cached wave with that of its source now. The result of
    // GetFileTime is ignored on purpose: a source that cannot be opened on disk gives 0 both when
    // the cache is written and here, so its cache entry still matches.
    auto current = [](const std::string& name, uint64_t storedTime) {
        uint64_t currentTime;
        GetFileTime(name, currentTime);
        return storedTime == currentTime;
    };
    if (!plat::WaveReader::ReadHeader(src, header, current))
        return false;
    return FillNewBuffer(id, header.channels, header.rate, header.bits, header.dataSize,
                         [&](uint8_t* data, uint32_t) { return plat::WaveReader::ReadData(src, header, data); });
}

bool DSoundManager::DecodeOgg(unsigned int id, const std::string& path)
{
    PakFile* f = OpenSoundFile(id, path);
    if (!f)
        return false;
    PakByteSource src(f);
    plat::OggDecoder ogg;
    // Only a file that exists but does not decode is reported. A missing one is normal, since
    // LoadSound probes one extension after another.
    if (!ogg.Open(src)) {
        plat::OutputNotice(path + ": " + ogg.Error() + "\n");
        return false;
    }
    // Checked while the count still has its full width, before the cast to 32 bits below.
    if (ogg.Bytes() > plat::DSBSIZE_MAX)
        return false;
    return FillNewBuffer(id, ogg.Channels(), ogg.Rate(), 16, uint32_t(ogg.Bytes()),
                         [&](uint8_t* data, uint32_t n) { return ogg.Read(data, n); });
}

// The header is 24 bytes: the magic and five big-endian words. The samples start at the offset the
// header gives, which may lie further on.
bool DSoundManager::ReadAuFile(unsigned int id, const std::string& path)
{
    PakFile* f = OpenSoundFile(id, path);
    if (!f)
        return false;
    PakByteSource src(f);

    char magic[4];
    uint32_t offset, size, encoding, rate, channels;
    if (!src.ReadExact(magic, 4) || std::memcmp(magic, ".snd", 4) != 0)
        return false;
    if (!ReadU32BigEndian(src, offset) || !ReadU32BigEndian(src, size) || !ReadU32BigEndian(src, encoding) ||
        !ReadU32BigEndian(src, rate) || !ReadU32BigEndian(src, channels))
        return false;
    // Where long has 32 bits this stops offsets above 0x7FFFFFFF. Where it has 64, the cast gives
    // 0xFFFFFFFF and the decision is left to Seek.
    if (offset > uint32_t(LONG_MAX) || src.Seek(offset, SEEK_SET) != 0)
        return false;

    uint16_t bits;
    if (encoding == 1)
        bits = 16; // 8-bit mu-law, widened
    else if (encoding == 2)
        bits = 8; // 8-bit linear
    else
        return false;
    // The range test comes before the cast to 16 bits, which would turn 0x10001 channels into 1.
    if (channels == 0 || channels > 0xFFFF || !PcmShapeOk(uint16_t(channels), rate, bits))
        return false;
    // The size is outside input: 0xFFFFFFFF means "unknown" (read to the end),
    // and no size may claim more than the file holds.
    uint64_t left = src.BytesLeft();
    if (size == 0xFFFFFFFFu)
        size = uint32_t(std::min<uint64_t>(left, 0xFFFFFFFEu));
    else if (size > left)
        return false;
    // Mu-law doubles in size: 1000 input bytes become 2000. The product is taken in 64 bits, as a
    // size of 0x10000000 times 16 would wrap to 0 in 32.
    uint64_t bytes = uint64_t(size) * bits / 8;
    if (bytes > plat::DSBSIZE_MAX)
        return false;

    return FillNewBuffer(id, uint16_t(channels), rate, bits, uint32_t(bytes), [&](uint8_t* data, uint32_t) {
        std::vector<uint8_t> raw(size);
        size_t got = src.Read(raw.data(), size);
        // Flipping the top bit moves the range: -128 (0x80) becomes 0, 0 becomes 128 and 127
        // becomes 255.
        if (encoding == 2) {
            // .au linear bytes are signed; the buffer's 8-bit samples are
            // unsigned around 128.
            for (uint32_t i = 0; i < size; ++i)
                data[i] = uint8_t(raw[i] ^ 0x80);
        } else {
            for (uint32_t i = 0; i < size; ++i) {
                int16_t sample = MuLawToLinear(raw[i]);
                // Input byte i fills output bytes 2i and 2i + 1.
                std::memcpy(data + 2 * i, &sample, 2);
            }
        }
        // A short read fails the fill, and FillNewBuffer then drops the buffer.
        return got == size;
    });
}

bool DSoundManager::DecodeMp3(unsigned int id, const std::string& path)
{
    // Uses the FMOD instance only if one exists already and never creates it. The path goes
    // straight to FMOD, not through OpenSoundFile.
    FMOD_INSTANCE* fmod = PeekFmodInstance();
    if (id >= unsigned(kMaxSounds) || !mDirectSound || !mLoadMp3s || !fmod)
        return false;
    FSoundSample* sample = fmod->FSOUND_Sample_Load(-1, path.c_str(), 0, 0);
    if (!sample)
        return false;
    unsigned int mode = fmod->FSOUND_Sample_GetMode(sample);
    uint16_t channels = (mode & FSOUND_MONO) ? 1 : 2;
    uint16_t bits = (mode & FSOUND_8BITS) ? 8 : 16;
    int frequency = 0;
    fmod->FSOUND_Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr);
    // FMOD gives the length in sample frames, so 1000 frames of 16-bit stereo are 4000 bytes.
    uint64_t bytes = uint64_t(fmod->FSOUND_Sample_GetLength(sample)) * (channels * bits / 8);
    // Succeeds also when the library's lock fails: the sound is then silent.
    bool ok = frequency > 0 && bytes <= plat::DSBSIZE_MAX &&
              FillNewBuffer(id, channels, uint32_t(frequency), bits, uint32_t(bytes), [&](uint8_t* data, uint32_t n) {
                  void* ptr1 = nullptr;
                  void* ptr2 = nullptr;
                  unsigned int len1 = 0, len2 = 0;
                  if (fmod->FSOUND_Sample_Lock(sample, 0, int(n), &ptr1, &ptr2, &len1, &len2)) {
                      if (ptr1)
                          std::memcpy(data, ptr1, std::min<uint32_t>(len1, n));
                      fmod->FSOUND_Sample_Unlock(sample, ptr1, ptr2, len1, len2);
                  }
                  return true;
              });
    // Reached on success and on failure alike; the buffer has its own copy of the samples by now.
    fmod->FSOUND_Sample_Free(sample);
    return ok;
}

// Writes the format, the source's name and time, the XOR key and then the samples. ReadWaveFile
// gets name and time back to tell whether the entry is out of date.
bool DSoundManager::WriteCachedWave(unsigned int id, const std::string& cachePath, const std::string& sourcePath)
{
    if (cachePath.empty() || id >= unsigned(kMaxSounds) || !mSourceSounds[id])
        return false;
    plat::SoundBuffer* buffer = mSourceSounds[id].get();
    uint32_t length = mSourceDataSizes[id];
    void* data = nullptr;
    uint32_t locked = 0;
    if (plat::Failed(buffer->Lock(0, length, &data, &locked)))
        return false;
    FILE* f = plat::OpenFile(cachePath, "wb");
    if (!f) {
        buffer->Unlock(data, locked);
        return false;
    }
    uint32_t formatSize = 0;
    plat::WaveFormat format;
    // Asked twice: first for the size of the format, then for the format itself.
    buffer->GetFormat(nullptr, 0, &formatSize);
    buffer->GetFormat(&format, formatSize, nullptr);
    uint64_t sourceTime = 0;
    GetFileTime(sourcePath, sourceTime);
    uint16_t blockAlign = uint16_t(format.bitsPerSample * format.channels / 8);

    WaveBytes out;
    out.Tag("RIFF").U32(length + 36).Tag("WAVE");
    out.Tag("fmt ").U32(16).U16(1).U16(format.channels).U32(format.samplesPerSec);
    out.U32(uint32_t(blockAlign) * format.samplesPerSec).U16(blockAlign).U16(format.bitsPerSample);
    // The chunk holds a 2-byte length, the name and an 8-byte time, hence the 10: beep.ogg with
    // its 8 letters gives 18.
    out.Tag("dep ").U32(uint32_t(sourcePath.size()) + 10).U16(uint16_t(sourcePath.size())).Str(sourcePath);
    out.U64(sourceTime);
    out.Tag("xor ").U32(1).U8(kCacheKey);
    out.Tag("data").U32(length);
    // The samples are scrambled in a copy: the buffer may be playing.
    size_t header = out.bytes.size();
    out.Raw(data, length);
    for (size_t i = header; i < out.bytes.size(); ++i)
        out.bytes[i] ^= kCacheKey;
    fwrite(out.bytes.data(), 1, out.bytes.size(), f);
    fclose(f);
    return !plat::Failed(buffer->Unlock(data, locked));
}

} // namespace Zelk
