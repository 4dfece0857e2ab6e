// The application's settings in the settings store, under
// "SOFTWARE\" + registry key.
#include "framework/app/ZelkAppBase.h"
#include "framework/base/PathUtil.h"
#include "framework/base/StringUtil.h"
#include "platform/Platform.h"
#include "platform/settings/SettingsStore.h"

#include <cstring>

namespace Zelk {

namespace {
// Limits stored percentages after scaling: 150 becomes 1.5 and then 1.0, and a negative value
// becomes 0.
double ClampVolume(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }
} // namespace

// Returns the key and puts the bare value name in "name". With mRegKey "Maker\Game\", the value
// "Screen\Width" gives the key "SOFTWARE\Maker\Game\Screen" and the name "Width".
std::string ZelkAppBase::RegistryKeyPath(const std::string& valueName, std::string& name) const
{
    std::string key = "SOFTWARE\\" + RemoveTrailingSlash(mRegKey);
    // Splitting at the last backslash lets a value lie several keys deep: "A\B\C" is value "C"
    // under "A\B".
    size_t sep = valueName.rfind('\\');
    if (sep == std::string::npos) {
        name = valueName;
    } else {
        key += "\\" + valueName.substr(0, sep);
        name = valueName.substr(sep + 1);
    }
    return key;
}

bool ZelkAppBase::RegistryWrite(const std::string& valueName, uint32_t type, const void* data,
                                uint32_t size)
{
    if (mRegKey.empty())
        return false;
    if (mPlayingDemo)
        return ReplayRegistryWrite(); // the store is not touched
    plat::SettingsStore* store = plat::Get().settings;
    std::string name;
    std::string key = RegistryKeyPath(valueName, name);
    // A write the store could not keep is a failure, not a success. A key
    // made for the value goes to the file with it, in one write.
    bool written = false;
    if (store) {
        store->HoldChanges();
        written = (store->KeyExists(key) || store->CreateKey(key)) && store->SetValue(key, name, type, data, size);
        // KeepChanges stands first so that it runs even after a failed write; the other way round,
        // && would skip it and the changes would stay held.
        written = store->KeepChanges() && written;
    }
    // Failures are recorded too, including a missing store, so that playback can give the caller
    // the same answer.
    if (mRecordingDemo)
        RecordRegistryWrite(written);
    return written;
}

// The stored size leaves out the terminator, so readers must go by the size.
bool ZelkAppBase::WriteRegistryString(const std::string& valueName, const std::string& text)
{
    return RegistryWrite(valueName, plat::REG_SZ, text.data(), uint32_t(text.size()));
}

// "size" holds the buffer's capacity on entry and the value's length on success. With null "data"
// only the length is reported; with null "size" nothing is copied. A buffer that is too small
// fails with "type" already set.
bool ZelkAppBase::RegistryRead(const std::string& valueName, uint32_t* type, void* data, uint32_t* size)
{
    if (mRegKey.empty())
        return false;
    plat::SettingsValue value;
    if (mPlayingDemo) {
        // The value comes from the demo; the store is not touched.
        if (!ReplayRegistryRead(value))
            return false;
    } else {
        plat::SettingsStore* store = plat::Get().settings;
        std::string name;
        std::string key = RegistryKeyPath(valueName, name);
        const bool found = store && store->QueryValue(key, name, value);
        // A value that was not found is recorded as null, so a miss is replayed as a miss.
        if (mRecordingDemo)
            RecordRegistryRead(found ? &value : nullptr);
        if (!found)
            return false;
    }
    // The same checks for a live and a replayed value, so both runs answer alike.
    if (type)
        *type = value.type;
    if (size) {
        if (data) {
            if (value.data.size() > *size)
                return false; // the caller's buffer is too small
            // An empty vector may return a null pointer, which memcpy must not be given even for
            // zero bytes.
            if (!value.data.empty())
                memcpy(data, value.data.data(), value.data.size());
        }
        *size = uint32_t(value.data.size());
    }
    return true;
}

// Accepts only a four-byte REG_DWORD, lowest byte first: 64 00 00 00 in hex is 100. On failure
// "value" is untouched, so callers keep their defaults.
bool ZelkAppBase::RegistryReadInteger(const std::string& valueName, int32_t* value)
{
    uint32_t type = 0, size = 4;
    uint8_t buf[4] = {};
    if (!RegistryRead(valueName, &type, buf, &size) || type != plat::REG_DWORD || size != 4)
        return false;
    *value = int32_t(uint32_t(buf[0]) | uint32_t(buf[1]) << 8 | uint32_t(buf[2]) << 16 |
                     uint32_t(buf[3]) << 24);
    return true;
}

bool ZelkAppBase::RegistryReadBoolean(const std::string& valueName, bool* value)
{
    int32_t v = 0;
    if (!RegistryReadInteger(valueName, &v))
        return false;
    *value = v != 0;
    return true;
}

void ZelkAppBase::RegistryEraseValue(const std::wstring& valueName)
{
    plat::SettingsStore* store = plat::Get().settings;
    if (mRegKey.empty() || !store)
        return;
    std::string name;
    std::string key = RegistryKeyPath(WStringToString(valueName), name);
    store->DeleteValue(key, name);
}

// A setting that is missing or of the wrong type leaves its member as it was, so defaults must be
// in place before this call.
void ZelkAppBase::LoadSettings()
{
    mSettingsLoaded = true;
    // The string table may replace the registry key, so this comes before the first read, which
    // builds its path from mRegKey.
    mRegKey = WStringToString(GetString("RegistryKey", StringToWString(mRegKey)));
    if (mRegKey.empty())
        return;

    int32_t v = 0;
    if (RegistryReadInteger("MusicVolume", &v))
        mMusicVolume = ClampVolume(v * 0.01);
    if (RegistryReadInteger("SfxVolume", &v))
        mSfxVolume = ClampVolume(v * 0.01);
    // Only the total count is set, not the automatic one, so Unmute(true) cannot undo a stored
    // mute.
    if (RegistryReadInteger("Muted", &v))
        mMuteCount = v < 0 ? 0 : v;
    if (RegistryReadInteger("ScreenMode", &v))
        mWindowedWanted = v == 0;
    if (RegistryReadInteger("PreferredX", &v))
        mPreferredX = v;
    if (RegistryReadInteger("PreferredY", &v))
        mPreferredY = v;
    if (RegistryReadInteger("CustomCursors", &v)) {
        mCustomCursors = v != 0;
        UpdateCursor();
    }
    bool b = false;
    if (RegistryReadBoolean("WaitForVSync", &b))
        mWaitForVSync = b;
    // Must be read before the write below sets it to 1. SaveSettings puts it back to 0, so a 1
    // found here means the last run did not get that far.
    if (RegistryReadInteger("InProgress", &v))
        mLastRunEndedCleanly = v == 0;

    if (!mScreenSaverMode) {
        uint32_t one = 1;
        RegistryWrite("InProgress", plat::REG_DWORD, &one, 4);
    }
}

void ZelkAppBase::SaveSettings()
{
    if (mRegKey.empty())
        return;
    auto writeInt = [this](const char* name, int32_t value) {
        uint32_t v = uint32_t(value);
        RegistryWrite(name, plat::REG_DWORD, &v, 4);
    };
    // Volumes are stored as whole percent with the fraction dropped: 0.857 is kept as 85 and loads
    // as 0.85.
    writeInt("MusicVolume", int32_t(mMusicVolume * 100.0));
    writeInt("SfxVolume", int32_t(mSfxVolume * 100.0));
    // Automatic mutes are taken off first, so saving during one does not store it: counts 1 and 1
    // give 0, counts 2 and 1 give 1.
    writeInt("Muted", mMuteCount - mAutoMuteCount > 0 ? 1 : 0);
    writeInt("ScreenMode", mWindowedWanted ? 0 : 1);
    writeInt("PreferredX", mPreferredX);
    writeInt("PreferredY", mPreferredY);
    writeInt("CustomCursors", mCustomCursors ? 1 : 0);
    writeInt("InProgress", 0);
    writeInt("WaitForVSync", mWaitForVSync ? 1 : 0);
}

} // namespace Zelk
