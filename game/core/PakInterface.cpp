/*
 * Serves reads from archives held in memory and passes everything else to disk streams. A handle
 * carries either an archive record or a stream, and the calls on it branch on which; an archive
 * handle keeps just a byte position and descrambles as it reads. File names and search patterns go
 * through the same normalising, so that they meet the upper-case keys registered when an archive
 * is added. Handles point at records and records at their archive, so both must stay in place
 * while a handle is open.
 */
#include "game/core/PakInterface.h"

#include "framework/base/PakLineReader.h"
#include "framework/base/StringUtil.h"
#include "game/core/PakDirectory.h"
#include "platform/files/DiskFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Only plain reading may be served from an archive; a mode such as "r+" can write and goes to
// disk.
bool IsReadMode(const char* mode)
{
    std::string m = Zelk::StringToLower(mode);
    return m == "r" || m == "rb" || m == "rt";
}

std::string CurrentFolder()
{
    std::vector<char> buffer(PATH_MAX + 1);
    // A buffer that is too small is doubled and tried again; any other error gives an empty
    // string, which the caller takes as no prefix.
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// The length of the current folder plus separator at the start of name
// (letters and separators compared loosely), or 0.
size_t CurrentFolderPrefix(const std::string& name)
{
    if (name.empty() || !IsSeparator(name[0]))
        return 0;
    std::string folder = CurrentFolder();
    if (folder.empty())
        return 0;
    // With the separator added, the folder "/game" does not match the start of "/gamedata/x".
    if (!IsSeparator(folder.back()))
        folder += '/';
    if (name.size() < folder.size())
        return 0;
    for (size_t i = 0; i < folder.size(); ++i) {
        char a = name[i], b = folder[i];
        bool same = IsSeparator(a) ? IsSeparator(b) : Zelk::CharToUpper((unsigned char)a) == Zelk::CharToUpper((unsigned char)b);
        if (!same)
            return 0;
    }
    return folder.size();
}

// The bytes are still scrambled here; readers must apply the key themselves.
const uint8_t* EntryData(const PakRecord* record)
{
    return record->collection->view.Data() + record->offset;
}

} // namespace

PakInterface::PakInterface()
{
    PublishPakInterface(this);
}

PakInterface::~PakInterface()
{
    WithdrawPakInterface(this);
}

// For example, "a//b/../c.txt" grows to "A\B\", the ".." cuts it back to "A\", and the result is
// "A\C.TXT".
std::string PakInterface::NormaliseName(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    size_t i = CurrentFolderPrefix(name);
    while (i < name.size()) {
        char c = name[i];
        if (IsSeparator(c)) {
            while (i < name.size() && IsSeparator(name[i]))
                ++i;
            out += '\\';
            continue;
        }
        // Looks at the source name, not at out, so dots inside a name such as "a..b" are kept, and
        // so is a ".." that opens the name.
        bool afterSeparator = i > 0 && IsSeparator(name[i - 1]);
        if (c == '.' && afterSeparator && i + 1 < name.size() && name[i + 1] == '.') {
            // Back to just after the "\" before the folder that ends out.
            if (!out.empty() && out.back() == '\\')
                out.pop_back();
            size_t cut = out.rfind('\\');
            // With no separator left the whole of out goes: "a/../b" becomes "B".
            out.erase(cut == std::string::npos ? 0 : cut + 1);
            i += 2;
            while (i < name.size() && IsSeparator(name[i]))
                ++i;
            continue;
        }
        out += char(Zelk::CharToUpper((unsigned char)c));
        ++i;
    }
    return out;
}

bool PakInterface::AddPakFile(const std::string& path, std::string* why)
{
    auto collection = std::make_unique<PakCollection>();
    collection->path = path;
    if (!collection->view.Open(path)) {
        if (why)
            *why = plat::ResolvePath(path).empty() ? "not found" : "it cannot be read";
        return false;
    }
    std::vector<PakDirectoryEntry> entries;
    // Parsed completely before the first record is touched, so a refused archive leaves the map as
    // it was.
    if (!ParsePakDirectory(collection->view.Data(), collection->view.Size(), entries, why))
        return false;
    for (PakDirectoryEntry& entry : entries) {
        if (entry.name.empty())
            continue; // no name can look it up
        // An existing record is overwritten in place. A handle already open on it would switch to
        // the new data, so archives must be added before files are opened.
        PakRecord& record = mRecords[Zelk::StringToUpper(entry.name)];
        record.collection = collection.get();
        record.name = std::move(entry.name);
        record.fileTime = entry.fileTime;
        record.offset = entry.offset;
        record.size = entry.size;
    }
    // Moving the owning pointer does not move the collection, so the plain pointers in the records
    // stay valid.
    mCollections.push_back(std::move(collection));
    return true;
}

PakFile* PakInterface::FOpen(const char* name, const char* mode)
{
    if (!name || !mode)
        return nullptr;
    if (IsReadMode(mode)) {
        auto it = mRecords.find(NormaliseName(name));
        if (it != mRecords.end()) {
            PakFile* file = new PakFile;
            // Map nodes keep their address when others are added, so the handle can point straight
            // at the record.
            file->record = &it->second;
            return file;
        }
    }
    // The disk gets the name as the caller gave it, not the upper-case key.
    FILE* stream = plat::OpenFile(name, mode);
    if (!stream)
        return nullptr;
    PakFile* file = new PakFile;
    file->file = stream;
    return file;
}

int PakInterface::FClose(PakFile* file)
{
    if (!file)
        return EOF;
    if (file->file)
        fclose(file->file);
    delete file;
    return 0;
}

int PakInterface::FSeek(PakFile* file, long offset, int origin)
{
    if (!file)
        return -1;
    if (!file->record)
        return file->file ? fseek(file->file, offset, origin) : -1;
    const int64_t size = file->record->size;
    int64_t position = file->position;
    // Saturating, so that no offset overflows the sum.
    auto add = [](int64_t base, long delta) {
        int64_t sum;
        return __builtin_add_overflow(base, int64_t(delta), &sum) ? (delta < 0 ? INT64_MIN : INT64_MAX) : sum;
    };
    if (origin == SEEK_SET)
        position = offset;
    else if (origin == SEEK_CUR)
        position = add(position, offset);
    else if (origin == SEEK_END)
        position = add(size, offset);
    // A position outside the entry is pulled to its nearest end and still counts as success: with
    // size 100, SEEK_END and -150 give -50, then 0. The size is below 2 GiB, so the result fits 32
    // bits.
    file->position = int32_t(std::clamp<int64_t>(position, 0, size));
    return 0;
}

long PakInterface::FTell(PakFile* file)
{
    if (!file)
        return -1;
    if (!file->record)
        return file->file ? ftell(file->file) : -1;
    return file->position;
}

size_t PakInterface::FRead(void* buffer, size_t size, size_t count, PakFile* file)
{
    if (!file || !buffer || size == 0 || count == 0)
        return 0;
    if (!file->record)
        return file->file ? fread(buffer, size, count, file->file) : 0;
    uint64_t wanted;
    // A product too large for 64 bits becomes the maximum, which the minimum below cuts to what is
    // left.
    if (__builtin_mul_overflow(uint64_t(size), uint64_t(count), &wanted))
        wanted = UINT64_MAX;
    const uint64_t left = uint64_t(file->record->size) - uint64_t(file->position);
    const size_t n = size_t(std::min(wanted, left));
    DescramblePak(static_cast<uint8_t*>(buffer), EntryData(file->record) + file->position, n);
    file->position += int32_t(n);
    // Counts whole items only, though the position moves over all bytes copied: with 10 bytes left
    // and items of 4, 10 bytes are copied and 2 is returned.
    return n / size;
}

// Gives the next descrambled byte as 0 to 255, or -1 at the end without moving. Carriage returns
// come through; FGetC drops them itself.
int PakInterface::NextByte(PakFile* file)
{
    if (uint32_t(file->position) >= file->record->size)
        return -1;
    return EntryData(file->record)[file->position++] ^ kPakKey;
}

int PakInterface::FGetC(PakFile* file)
{
    if (!file)
        return EOF;
    if (!file->record)
        return file->file ? fgetc(file->file) : EOF;
    // Carriage returns are skipped wherever they stand, so a CR LF pair reads as one line feed.
    int c;
    do
        c = NextByte(file);
    while (c == 13);
    return c;
}

int PakInterface::FGetWC(PakFile* file)
{
    if (!file)
        return 0xFFFF;
    if (!file->record)
        return file->file ? plat::ReadWideChar(file->file) : 0xFFFF;
    for (;;) {
        // A single byte left over at the end is no unit: it counts as the end and is not consumed.
        if (uint64_t(file->position) + 2 > file->record->size)
            return 0xFFFF;
        const uint8_t* at = EntryData(file->record) + file->position;
        file->position += 2;
        // Low byte first: 41 00 after descrambling gives 0x41.
        int unit = (at[0] ^ kPakKey) | (at[1] ^ kPakKey) << 8;
        if (unit != 13)
            return unit;
    }
}

int PakInterface::UngetC(int c, PakFile* file)
{
    if (!file)
        return EOF;
    if (!file->record)
        return file->file ? ungetc(c, file->file) : EOF;
    // The archive is read-only, so c is not stored; stepping back one byte fits only the byte that
    // was just read.
    if (file->position > 0)
        --file->position;
    return c;
}

char* PakInterface::FGetS(char* buffer, int n, PakFile* file)
{
    if (!file || !buffer || n < 1)
        return nullptr;
    if (!file->record)
        return file->file ? fgets(buffer, n, file->file) : nullptr;
    return ReadPakLine(buffer, n, [file] { return NextByte(file); });
}

wchar_t* PakInterface::FGetWS(wchar_t* buffer, int n, PakFile* file)
{
    if (!file || !buffer || n < 1)
        return nullptr;
    if (!file->record) {
        if (!file->file)
            return nullptr;
        return ReadPakLine(buffer, n, [file] {
            int c = plat::ReadWideChar(file->file);
            // Turns the disk reader's end value into -1, the end mark the archive sources use too.
            return c == 0xFFFF ? -1 : c;
        });
    }
    return ReadPakLine(buffer, n, [file] {
        if (uint64_t(file->position) + 2 > file->record->size)
            return -1;
        const uint8_t* at = EntryData(file->record) + file->position;
        file->position += 2;
        return (at[0] ^ kPakKey) | (at[1] ^ kPakKey) << 8;
    });
}

bool PakInterface::FEof(PakFile* file)
{
    if (!file)
        return true;
    if (!file->record)
        return file->file ? feof(file->file) != 0 : true;
    // True as soon as the position reaches the end, so an empty entry is at its end from the
    // start; a disk stream reports it only after a read has run into the end.
    return uint32_t(file->position) >= file->record->size;
}

// Splits the pattern at its first star and walks the keys in order. "DATA\*.XML" takes keys that
// start with "DATA\" and end in ".XML", those in deeper folders included, because the star also
// spans separators.
bool PakInterface::NextArchiveMatch(PakFindData* find, plat::FindData* data) const
{
    const std::string& pattern = find->pattern;
    const size_t star = pattern.find('*');
    if (star == std::string::npos)
        return false;
    const std::string prefix = pattern.substr(0, star);
    const std::string suffix = pattern.substr(star + 1);
    // The search resumes from the last key given, not from a stored iterator. An empty key can
    // mean "start" because no record has an empty name.
    auto it = find->lastKey.empty() ? mRecords.begin() : mRecords.upper_bound(find->lastKey);
    for (; it != mRecords.end(); ++it) {
        const std::string& key = it->first;
        if (key.compare(0, prefix.size(), prefix) != 0 || key.size() < prefix.size())
            continue;
        // ".*" takes names without a dot too. The length test keeps prefix and suffix from
        // overlapping: "AB*BC" does not match "ABC".
        const bool tail = suffix.empty() || suffix == ".*" ||
                          (key.size() - prefix.size() >= suffix.size() &&
                           key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0);
        if (!tail)
            continue;
        const PakRecord& record = it->second;
        *data = plat::FindData();
        data->attributes = 0;
        const size_t slash = record.name.rfind('\\');
        data->fileName = slash == std::string::npos ? record.name : record.name.substr(slash + 1);
        data->creationTime = data->lastAccessTime = data->lastWriteTime = record.fileTime;
        data->sizeLow = record.size;
        find->lastKey = key;
        return true;
    }
    // Another call would now start over; FindNextFile avoids that by setting a disk search, which
    // it checks first.
    find->lastKey.clear();
    return false;
}

PakFindData* PakInterface::FindFirstFile(const char* pattern, plat::FindData* data)
{
    if (!pattern || !data)
        return nullptr;
    auto find = std::make_unique<PakFindData>();
    find->pattern = NormaliseName(pattern);
    // Ownership passes to the caller, who gives it back through FindClose; when nothing matches at
    // all, the unique_ptr frees it.
    if (NextArchiveMatch(find.get(), data))
        return find.release();
    find->search = plat::FolderSearch::First(find->pattern, *data);
    return find->search ? find.release() : nullptr;
}

bool PakInterface::FindNextFile(PakFindData* find, plat::FindData* data)
{
    if (!find || !data)
        return false;
    if (find->search)
        return find->search->Next(*data);
    if (NextArchiveMatch(find, data))
        return true;
    // The archives are used up, so the disk follows. Names already given from an archive are not
    // filtered out.
    find->search = plat::FolderSearch::First(find->pattern, *data);
    if (!find->search) {
        find->search = std::make_unique<plat::FolderSearch>(); // the disk had nothing: stay at the end
        return false;
    }
    return true;
}

bool PakInterface::FindClose(PakFindData* find)
{
    delete find;
    return true;
}
