/*
 * Keeps pref.dat and the application's state in step through references to that state, so a change
 * here is at once the application's. Each operation reads the file afresh through ReadFile; those
 * that change it build the whole new file in memory, pass it to Replace, and move the index in
 * memory only after that succeeds. Save rebuilds the file from parsed values, while
 * WriteCurrentProfile and DeleteProfile splice the bytes on disk. A refused slot returns false
 * without setting mError.
 */
#include "game/core/PrefStore.h"

#include "game/core/PrefFile.h"
#include "platform/Platform.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/WholeFile.h"
#include "platform/folders/Folders.h"

#include <cstring>
#include <utility>

PrefStore::PrefStore(std::string path, PrefHeader& header, ProfileRecord& current, bool& profileValid,
                     HiscoreTables& tables)
    : mPath(std::move(path)), mHeader(header), mCurrent(current), mProfileValid(profileValid), mTables(tables)
{
}

// A missing file is a successful read of no bytes, so Save can create the first one; only a
// missing path or a failed read returns false.
bool PrefStore::ReadFile(std::string& bytes, bool& existed) const
{
    existed = false;
    bytes.clear();
    if (mPath.empty()) {
        mError = "it has no folder";
        return false;
    }
    switch (plat::ReadWholeFile(mPath, bytes)) {
    case plat::WholeFileRead::Ok:
        existed = true;
        return true;
    case plat::WholeFileRead::Missing:
        return true;
    case plat::WholeFileRead::Failed:
        break;
    }
    mError = "cannot read it";
    return false;
}

bool PrefStore::Replace(const std::string& oldBytes, bool keepAside, const std::string& newBytes) const
{
    // An empty result stops the replacement, which would otherwise destroy the damaged bytes with
    // no copy kept.
    if (keepAside && plat::KeepFileAside(mPath, oldBytes.data(), oldBytes.size()).empty()) {
        mError = "cannot keep the damaged file aside";
        return false;
    }
    return plat::WriteFileAtomically(mPath, newBytes.data(), newBytes.size(), &mError);
}

bool PrefStore::Load()
{
    // The first read of a run: saves that a killed process left half way go.
    if (!mPath.empty())
        plat::RemoveLeftoverTemporaries(mPath);
    // Defaults go in before the read, so a missing, unreadable or foreign file still leaves a
    // usable header.
    mHeader.SetDefaults();
    mProfileValid = false;
    std::string bytes;
    bool existed = false;
    const bool read = ReadFile(bytes, existed);
    if (read && existed) {
        PrefFile::Contents contents = PrefFile::Read(bytes, &mTables);
        if (contents.headerValid) {
            mHeader = contents.header;
            const int32_t index = mHeader.mCurrentIndex;
            // An index of -1, or one past the slots, leaves the profile invalid and the
            // placeholder is set below.
            if (index >= 0 && size_t(index) < contents.slots.size()) {
                mCurrent = contents.slots[size_t(index)];
                mProfileValid = true;
            }
        }
    }
    if (!mProfileValid)
        mCurrent.Init(L"unknown", "woman");
    return read;
}

bool PrefStore::Save()
{
    std::string bytes;
    bool existed = false;
    if (!ReadFile(bytes, existed))
        return false;
    // No tables are passed: the ones in memory are to be written, and reading would overwrite them
    // with the file's.
    PrefFile::Contents contents = PrefFile::Read(bytes, nullptr);
    std::vector<ProfileRecord>& slots = contents.slots;
    int32_t index = mHeader.mCurrentIndex;
    if (mProfileValid) {
        if (index >= 0 && size_t(index) < slots.size()) {
            slots[size_t(index)] = mCurrent;
        } else {
            // With 3 slots on disk and index -1, the profile becomes slot 3.
            index = int32_t(slots.size());
            slots.push_back(mCurrent);
        }
    }
    PrefHeader header = mHeader;
    header.mCurrentIndex = index;
    // A missing file parses as damaged, having no header, but there is nothing to keep aside,
    // hence the test of existed.
    if (!Replace(bytes, existed && contents.damaged, PrefFile::Write(header, mTables, slots)))
        return false;
    mHeader.mCurrentIndex = index;
    return true;
}

bool PrefStore::SelectProfile(int slot)
{
    std::string bytes;
    bool existed = false;
    if (slot < 0 || !ReadFile(bytes, existed))
        return false;
    PrefFile::Contents contents = PrefFile::Read(bytes, nullptr);
    if (size_t(slot) >= contents.slots.size())
        return false;
    mCurrent = contents.slots[size_t(slot)];
    mHeader.mCurrentIndex = slot;
    return true;
}

bool PrefStore::WriteCurrentProfile()
{
    std::string bytes;
    bool existed = false;
    if (!mProfileValid || !ReadFile(bytes, existed))
        return false;
    PrefFile::Contents contents = PrefFile::Read(bytes, nullptr);
    if (!contents.headerValid || bytes.size() < PrefFile::kSlotsOffset)
        return false;
    const size_t count = contents.slots.size();
    size_t slot = mHeader.mCurrentIndex >= 0 && size_t(mHeader.mCurrentIndex) < count ? size_t(mHeader.mCurrentIndex) : count;
    // Copies the header, tables and whole slots as they are, dropping a partial slot at the end;
    // appending needs one slot more. With 2 slots and index -1, slot is 2, the size becomes 13604
    // and the record goes to 12576.
    std::string out = bytes.substr(0, PrefFile::SlotOffset(std::max(count, slot + 1)));
    out.resize(PrefFile::SlotOffset(std::max(count, slot + 1)), '\0');
    PrefFile::WriteRecord(mCurrent, reinterpret_cast<uint8_t*>(out.data()) + PrefFile::SlotOffset(slot));
    if (!Replace(bytes, contents.damaged, out))
        return false;
    mHeader.mCurrentIndex = int32_t(slot);
    return true;
}

void PrefStore::ListProfiles(std::vector<ProfileRecord>& profiles)
{
    std::string bytes;
    bool existed = false;
    if (!ReadFile(bytes, existed) || !existed)
        return;
    PrefFile::Contents contents = PrefFile::Read(bytes, nullptr);
    profiles.insert(profiles.end(), contents.slots.begin(), contents.slots.end());
}

bool PrefStore::DeleteProfile(int slot)
{
    std::string bytes;
    bool existed = false;
    if (slot < 0 || slot == mHeader.mCurrentIndex || !ReadFile(bytes, existed) || !existed)
        return false;
    PrefFile::Contents contents = PrefFile::Read(bytes, nullptr);
    const size_t count = contents.slots.size();
    if (!contents.headerValid || bytes.size() < PrefFile::kSlotsOffset || size_t(slot) >= count)
        return false;
    const size_t at = PrefFile::SlotOffset(size_t(slot));
    // Joins what lies before the slot to the whole slots after it. Deleting slot 1 of 3 cuts bytes
    // 11548 to 12575 and moves slot 2 down to 11548.
    std::string out = bytes.substr(0, at) + bytes.substr(at + PrefFile::kSlotSize, PrefFile::SlotOffset(count) - at - PrefFile::kSlotSize);
    int32_t index = mHeader.mCurrentIndex;
    // The file's own index may differ from the current profile's (a choice
    // not saved yet); when it named the slot that goes, or one past the new
    // end, the file would name the wrong profile or none (damage at the next
    // start), so the header is written then too.
    const int32_t onDisk = contents.header.mCurrentIndex;
    const bool diskIndexGone = onDisk == slot || onDisk >= int32_t(count) - 1;
    if (slot < index || diskIndexGone) {
        // Starts from the header in memory, so its volumes and screen mode reach the file along
        // with the index.
        PrefHeader header = mHeader;
        if (slot < index)
            --index;
        header.mCurrentIndex = index;
        PrefFile::WriteHeader(header, reinterpret_cast<uint8_t*>(out.data()));
    }
    if (!Replace(bytes, contents.damaged, out))
        return false;
    mHeader.mCurrentIndex = index;
    return true;
}

bool PrefStore::AsksForWindowed() const
{
    std::string bytes;
    bool existed = false;
    PrefHeader header;
    header.SetDefaults();
    if (ReadFile(bytes, existed) && existed)
        header = PrefFile::Read(bytes, nullptr).header;
    return header.mWindowed != 0;
}

bool GetPrefsPath(std::string& path)
{
    path.clear();
    plat::Folders* folders = plat::Get().folders;
    if (!folders)
        return false;
    std::string folder = folders->DocumentsFolder();
    if (folder.empty())
        return false;
    // The outer folder is made first, as the inner one goes inside it.
    for (const char* sub : {"/Tarnwick Games", "/Quillmore"}) {
        folder += sub;
        if (!plat::MakeFolder(folder))
            return false;
    }
    path = folder + "/pref.dat";
    return true;
}
