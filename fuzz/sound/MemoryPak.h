/*
 * Serve sets the name and bytes of the single entry, and FOpen hands out handles that each carry
 * their own position in it. The bytes are not copied, so the caller's buffer must outlive every
 * read. Seeking, reading and stepping back keep a position between 0 and the entry's size, and
 * FRead relies on that when it subtracts.
 */
#pragma once
// An archive layer that serves one file from memory: the fuzz input.
#include "framework/base/PakInterface.h"
#include "framework/base/PakLineReader.h"

#include <algorithm>
#include <cstring>
#include <string>

struct PakRecord {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

class MemoryPak : public PakInterfaceBase {
public:
    void Serve(const std::string& name, const uint8_t* data, size_t size)
    {
        mName = name;
        mRecord.data = data;
        mRecord.size = size;
    }
    PakFile* FOpen(const char* name, const char* mode) override
    {
        // The match is exact, including case and backslashes; the mode is ignored.
        if (mName != name)
            return nullptr;
        PakFile* f = new PakFile;
        f->record = &mRecord;
        return f;
    }
    int FClose(PakFile* file) override
    {
        delete file;
        return 0;
    }
    int FSeek(PakFile* file, long offset, int origin) override
    {
        long base = origin == SEEK_CUR ? file->position : origin == SEEK_END ? long(mRecord.size) : 0;
        // Out-of-range seeks are clamped and still return 0: in a 10-byte entry, 5 past the end
        // gives 10 and -20 from the current position gives 0.
        long pos = std::clamp<long>(base + offset, 0, long(mRecord.size));
        file->position = int32_t(pos);
        return 0;
    }
    long FTell(PakFile* file) override { return file->position; }
    size_t FRead(void* buffer, size_t size, size_t count, PakFile* file) override
    {
        if (size == 0 || count == 0)
            return 0;
        size_t left = mRecord.size - size_t(file->position);
        // Whole elements only: with 10 bytes left, size 4 and count 5, n is 2, and the last 2
        // bytes stay unread.
        size_t n = std::min(left / size, count);
        std::memcpy(buffer, mRecord.data + file->position, n * size);
        file->position += int32_t(n * size);
        return n;
    }
    int FGetC(PakFile* file) override
    {
        return size_t(file->position) < mRecord.size ? mRecord.data[file->position++] : -1;
    }
    int FGetWC(PakFile* file) override
    {
        // The declarators run in order, so the low byte is read first. A lone last byte is
        // consumed and gives 0xFFFF.
        int lo = FGetC(file), hi = FGetC(file);
        return lo < 0 || hi < 0 ? 0xFFFF : lo | hi << 8;
    }
    int UngetC(int c, PakFile* file) override
    {
        // The character is not stored; the next read returns the entry's own byte again.
        if (file->position > 0)
            --file->position;
        return c;
    }
    char* FGetS(char* buffer, int n, PakFile* file) override
    {
        return ReadPakLine(buffer, n, [&] { return FGetC(file); });
    }
    PakFindData* FindFirstFile(const char*, plat::FindData*) override { return nullptr; }
    bool FindNextFile(PakFindData*, plat::FindData*) override { return false; }
    bool FindClose(PakFindData* find) override
    {
        delete find;
        return true;
    }
    bool FEof(PakFile* file) override { return size_t(file->position) >= mRecord.size; }

private:
    std::string mName;
    PakRecord mRecord;
};
