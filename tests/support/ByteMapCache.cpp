/*
 * Keeps a map of named byte strings in a file, so that later runs can read it instead of making it
 * again. CachedByteMap takes a file lock, tries Load, and on a miss calls make and then Store. The
 * file holds the magic text, the key, the number of entries and then each name with its bytes;
 * every length is a 64-bit number in the machine's own byte order, written before what it
 * measures. Load and Store must agree on this order.
 */
#include "ByteMapCache.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Written and compared without the terminating zero, hence sizeof kMagic - 1 in both places.
const char kMagic[] = "zelk byte map 1\n";

// A missing file gets a stamp too, so the key changes once the file appears. A file "a" of 10
// bytes changed at 5 s and 7 ns gives "a:10:5.7;".
std::string Stamp(const std::string& path)
{
    struct stat st{};
    if (stat(path.c_str(), &st) != 0)
        return path + ":missing;";
    return path + ":" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + ";";
}

// A short read sets the stream's fail state, so a file cut off early gives false.
bool ReadAll(std::istream& in, void* to, size_t size)
{
    return static_cast<bool>(in.read(static_cast<char*>(to), static_cast<std::streamsize>(size)));
}

// Fills a map of its own and moves it to out at the very end, so a refused or damaged file leaves
// out untouched.
bool Load(const std::string& path, const std::string& key, ByteMap& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string magic(sizeof kMagic - 1, '\0');
    uint64_t keySize = 0;
    // The key's length is compared before a string of that length is made, so a damaged length
    // allocates nothing.
    if (!ReadAll(in, magic.data(), magic.size()) || magic != kMagic || !ReadAll(in, &keySize, sizeof keySize) ||
        keySize != key.size())
        return false;
    std::string stored(keySize, '\0');
    uint64_t count = 0;
    if (!ReadAll(in, stored.data(), stored.size()) || stored != key || !ReadAll(in, &count, sizeof count))
        return false;
    ByteMap loaded;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t nameSize = 0, size = 0;
        // Bounds what a damaged length can ask for: 4096 bytes for a name and 4 GiB for its bytes.
        if (!ReadAll(in, &nameSize, sizeof nameSize) || nameSize > 4096)
            return false;
        std::string name(nameSize, '\0');
        if (!ReadAll(in, name.data(), name.size()) || !ReadAll(in, &size, sizeof size) || size > (1ull << 32))
            return false;
        std::vector<uint8_t> bytes(size);
        if (!ReadAll(in, bytes.data(), bytes.size()))
            return false;
        loaded.emplace(std::move(name), std::move(bytes));
    }
    out = std::move(loaded);
    return true;
}

void Store(const std::string& path, const std::string& key, const ByteMap& map)
{
    // Written beside the final file and then renamed over it, so a reader finds the old file or
    // the whole new one. The process id keeps the names of parallel writers apart.
    const std::string temporary = path + ".part" + std::to_string(getpid());
    {
        std::ofstream outFile(temporary, std::ios::binary | std::ios::trunc);
        const uint64_t keySize = key.size(), count = map.size();
        outFile.write(kMagic, sizeof kMagic - 1);
        outFile.write(reinterpret_cast<const char*>(&keySize), sizeof keySize);
        outFile.write(key.data(), static_cast<std::streamsize>(key.size()));
        outFile.write(reinterpret_cast<const char*>(&count), sizeof count);
        for (const auto& [name, bytes] : map) {
            const uint64_t nameSize = name.size(), size = bytes.size();
            outFile.write(reinterpret_cast<const char*>(&nameSize), sizeof nameSize);
            outFile.write(name.data(), static_cast<std::streamsize>(name.size()));
            outFile.write(reinterpret_cast<const char*>(&size), sizeof size);
            outFile.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        // Stream errors stick, so this one check also covers a failed open and all the writes
        // above.
        if (!outFile.flush()) {
            outFile.close();
            std::remove(temporary.c_str());
            return;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        std::remove(temporary.c_str());
}

std::string ProgramPath()
{
    char exe[4096];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    return length > 0 ? std::string(exe, static_cast<size_t>(length)) : std::string("/proc/self/exe");
}

} // namespace

std::string ProgramKey(const std::vector<std::string>& inputs)
{
    std::string key = Stamp(ProgramPath());
    for (const std::string& input : inputs)
        key += Stamp(input);
    return key;
}

bool CachedByteMap(const std::string& folder, const std::string& name, const std::string& key,
                   const std::function<bool(ByteMap&)>& make, ByteMap& out)
{
    if (folder.empty())
        return make(out);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // One file per test program: each has its own key.
    const std::string stem = folder + "/" + name + "-" + std::filesystem::path(ProgramPath()).filename().string();
    // The lock has a file of its own because Store replaces the .bin file by renaming, and a lock
    // on the replaced file would no longer hold others back. Only runs with the same folder, name
    // and program file name wait for each other.
    const int lock = open((stem + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        if (lock >= 0)
            close(lock);
        return make(out);
    }
    const std::string path = stem + ".bin";
    // Read under the lock: a process that waited here finds what the one before it stored.
    bool made = Load(path, key, out);
    if (!made) {
        out.clear();
        made = make(out);
        if (made)
            Store(path, key, out);
    }
    close(lock); // also lets the lock go
    return made;
}

} // namespace testsupport
