/*
 * Serves files to the code under test from memory, and from disk for names or modes it does not
 * hold. Add scrambles plain bytes into the entry map; FOpen gives a handle that borrows either
 * such an entry or a disk stream, and the later calls branch on which of the two it carries. Reads
 * descramble on the way out and move the handle's own position, which seeks keep between 0 and the
 * entry's size. The fake must outlive the handles opened on its entries.
 */
#include "tests/framework/resources/FakePakInterface.h"
#include "framework/base/PakLineReader.h"

#include "framework/base/StringUtil.h"
#include "platform/files/DiskFiles.h"

#include <algorithm>

FakePakInterface::~FakePakInterface()
{
    // Done for a fake that was never published as well, since Publish is a separate call.
    WithdrawPakInterface(this);
}

// Either slash becomes a backslash, a run of slashes becomes one, and the rest goes to upper case:
// "images//a.png" gives "IMAGES\A.PNG". A leading slash stays, and "." or ".." parts are not
// resolved.
std::string FakePakInterface::Normalise(const std::string& name)
{
    std::string out;
    for (char c : name) {
        if (c == '/' || c == '\\') {
            if (!out.empty() && out.back() == '\\')
                continue;
            c = '\\';
        }
        out += c;
    }
    return Zelk::StringToUpper(out);
}

void FakePakInterface::Add(const std::string& name, const std::string& bytes)
{
    // Adding a name again replaces the bytes in the same record, which lets a test reuse one name
    // for many versions of a file.
    PakRecord& rec = mEntries[Normalise(name)];
    rec.stored.assign(bytes.begin(), bytes.end());
    for (uint8_t& b : rec.stored)
        b ^= mKey;
}

PakFile* FakePakInterface::FOpen(const char* name, const char* mode)
{
    ++operations;
    // Noted with the caller's spelling and before the lookup, so names that fail to open are
    // listed too.
    opened.push_back(name);
    std::string m = Zelk::StringToLower(mode);
    // Other modes, such as "wb" or "r+", go to the disk even when an entry has that name.
    if (m == "r" || m == "rb" || m == "rt") {
        auto it = mEntries.find(Normalise(name));
        if (it != mEntries.end()) {
            PakFile* file = new PakFile;
            // The map keeps a record at its address while other names are added, so this pointer
            // stays good.
            file->record = &it->second;
            ++openHandles;
            return file;
        }
    }
    FILE* stream = plat::OpenFile(name, mode);
    if (!stream)
        return nullptr;
    PakFile* file = new PakFile;
    file->file = stream;
    ++openHandles;
    return file;
}

int FakePakInterface::FClose(PakFile* file)
{
    ++operations;
    if (file->file)
        fclose(file->file);
    delete file;
    --openHandles;
    return 0;
}

int FakePakInterface::FSeek(PakFile* file, long offset, int origin)
{
    ++operations;
    if (!file->record)
        return fseek(file->file, offset, origin);
    int64_t size = int64_t(file->record->stored.size());
    int64_t pos = file->position;
    if (origin == SEEK_SET)
        pos = offset;
    else if (origin == SEEK_CUR)
        pos += offset;
    else if (origin == SEEK_END)
        pos = size + offset;
    // In an entry of 10 bytes, SEEK_END with 5 gives 10 and SEEK_SET with -3 gives 0. FRead needs
    // this: it subtracts the position from the size without a check.
    file->position = int32_t(std::clamp<int64_t>(pos, 0, size));
    return 0;
}

long FakePakInterface::FTell(PakFile* file)
{
    ++operations;
    return file->record ? file->position : ftell(file->file);
}

size_t FakePakInterface::FRead(void* buffer, size_t size, size_t count, PakFile* file)
{
    ++operations;
    if (!file->record)
        return fread(buffer, size, count, file->file);
    if (size == 0 || count == 0)
        return 0;
    const std::vector<uint8_t>& data = file->record->stored;
    uint64_t left = data.size() - size_t(file->position);
    uint64_t want = uint64_t(size) * count;
    // The division finds a product that wrapped round in 64 bits; such a request is cut to what is
    // left, like one that is merely too large.
    if (want / size != count || want > left)
        want = left;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    const uint8_t* in = data.data() + file->position;
    for (uint64_t i = 0; i < want; ++i)
        out[i] = in[i] ^ mKey;
    file->position += int32_t(want);
    // As with fread, a partial last item is copied and passed over but not counted: with 10 bytes
    // left, three items of 4 copy 10 bytes and return 2.
    return size_t(want / size);
}

int FakePakInterface::FGetC(PakFile* file)
{
    ++operations;
    if (!file->record)
        return fgetc(file->file);
    const std::vector<uint8_t>& data = file->record->stored;
    while (size_t(file->position) < data.size()) {
        int c = data[size_t(file->position++)] ^ mKey;
        if (c != 13)
            return c;
    }
    return -1;
}

char* FakePakInterface::FGetS(char* buffer, int n, PakFile* file)
{
    ++operations;
    if (!file->record)
        return n < 1 ? nullptr : fgets(buffer, n, file->file);
    const std::vector<uint8_t>& data = file->record->stored;
    // The callback hands over carriage returns too, unlike FGetC, and gives -1 at the end.
    return ReadPakLine(buffer, n, [&] {
        return size_t(file->position) < data.size() ? data[size_t(file->position++)] ^ mKey : -1;
    });
}

int FakePakInterface::FGetWC(PakFile* file)
{
    ++operations;
    if (!file->record)
        return plat::ReadWideChar(file->file);
    const std::vector<uint8_t>& data = file->record->stored;
    // Characters are two bytes, the low one first: 41 00 gives 0x41. A single byte left at the end
    // is not read.
    while (size_t(file->position) + 2 <= data.size()) {
        int c = (data[size_t(file->position)] ^ mKey) | (data[size_t(file->position) + 1] ^ mKey) << 8;
        file->position += 2;
        if (c != 13)
            return c;
    }
    return 0xFFFF;
}

int FakePakInterface::UngetC(int c, PakFile* file)
{
    ++operations;
    if (!file->record)
        return ungetc(c, file->file);
    // Just the position moves back; c is not stored, so the next read gives the entry's own byte.
    if (file->position > 0)
        --file->position;
    return c;
}

bool FakePakInterface::FEof(PakFile* file)
{
    ++operations;
    if (!file->record)
        return feof(file->file) != 0;
    // True as soon as the last byte is taken, while feof on a disk stream waits for a read that
    // fails.
    return size_t(file->position) >= file->record->stored.size();
}
