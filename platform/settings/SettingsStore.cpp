/*
 * Holds keys and their typed values in memory under folded names, beside the spelling they were
 * given. Mutators look up through Fold, edit mKeys and end in Changed, which commits at once or,
 * during a hold, only notes that a write is due at the last KeepChanges. A failed commit does not
 * undo the edit in memory; mBehind remembers it, so that even a repeated, otherwise needless
 * change tries the write again.
 */
#include "platform/settings/SettingsStore.h"
#include <cstring>

namespace plat {

// Makes the lookup form of key and value names: Software//Foo/ becomes SOFTWARE\FOO. Only ASCII
// letters change case, and a single leading separator stays.
std::string SettingsStore::Fold(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c == '/')
            c = '\\';
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c == '\\' && !out.empty() && out.back() == '\\')
            continue;
        out += char(c);
    }
    while (!out.empty() && out.back() == '\\')
        out.pop_back();
    return out;
}

bool SettingsStore::KeyExists(const std::string& key) const
{
    if (failOpen)
        return false;
    return mKeys.count(Fold(key)) != 0;
}

bool SettingsStore::Changed()
{
    if (mHolds > 0) {
        // The caller gets true before anything is written; a failure shows only in KeepChanges.
        mHeldChange = true;
        return true;
    }
    mBehind = !Commit();
    return !mBehind;
}

void SettingsStore::HoldChanges() { ++mHolds; }

bool SettingsStore::KeepChanges()
{
    // With two holds open, the first call takes the count from 2 to 1 and returns, and the second
    // reaches 0 and writes. A call without a hold does nothing.
    if (mHolds <= 0 || --mHolds > 0 || !mHeldChange)
        return true;
    mHeldChange = false;
    mBehind = !Commit();
    return !mBehind;
}

bool SettingsStore::CreateKey(const std::string& key)
{
    if (failCreate || key.empty())
        return false;
    auto& k = mKeys[Fold(key)];
    // An empty name marks a key just inserted, since empty keys are refused above.
    if (!k.name.empty())
        return mBehind ? Changed() : true;
    k.name = key;
    return Changed();
}

bool SettingsStore::SetValue(const std::string& key, const std::string& name, uint32_t type,
                             const void* data, uint32_t size)
{
    if (failWrite)
        return false;
    auto it = mKeys.find(Fold(key));
    // The key must exist already; this does not create it.
    if (it == mKeys.end())
        return false;
    SettingsValue v;
    v.type = type;
    // With size 0, data is not touched and may be null.
    if (size)
        v.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    auto& slot = it->second.values[Fold(name)];
    if (!slot.first.empty() && slot.second.type == v.type && slot.second.data == v.data)
        return mBehind ? Changed() : true;
    // An existing value keeps its first spelling.
    if (slot.first.empty())
        slot.first = name;
    slot.second = std::move(v);
    return Changed();
}

bool SettingsStore::QueryValue(const std::string& key, const std::string& name,
                               SettingsValue& out) const
{
    if (failOpen)
        return false;
    auto it = mKeys.find(Fold(key));
    if (it == mKeys.end())
        return false;
    auto v = it->second.values.find(Fold(name));
    if (v == it->second.values.end())
        return false;
    out = v->second.second;
    return true;
}

bool SettingsStore::DeleteValue(const std::string& key, const std::string& name)
{
    if (failWrite)
        return false;
    auto it = mKeys.find(Fold(key));
    if (it == mKeys.end())
        return false;
    if (it->second.values.erase(Fold(name)) == 0)
        return false;
    return Changed();
}

// Key and value are separate changes, so a new key commits twice unless the caller holds changes.
bool SettingsStore::SetDword(const std::string& key, const std::string& name, uint32_t value)
{
    uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return CreateKey(key) && SetValue(key, name, REG_DWORD, b, 4);
}

bool SettingsStore::SetString(const std::string& key, const std::string& name,
                              const std::string& value)
{
    return CreateKey(key) && SetValue(key, name, REG_SZ, value.data(), uint32_t(value.size()));
}

bool SettingsStore::GetDword(const std::string& key, const std::string& name, uint32_t& value) const
{
    SettingsValue v;
    // On a missing value, another type or a wrong length, the caller's value stays as it was.
    if (!QueryValue(key, name, v) || v.type != REG_DWORD || v.data.size() != 4)
        return false;
    value = uint32_t(v.data[0]) | uint32_t(v.data[1]) << 8 | uint32_t(v.data[2]) << 16 |
            uint32_t(v.data[3]) << 24;
    return true;
}

// Changes memory only: no commit follows.
void SettingsStore::Clear() { mKeys.clear(); }

size_t SettingsStore::ValueCount(const std::string& key) const
{
    auto it = mKeys.find(Fold(key));
    return it == mKeys.end() ? 0 : it->second.values.size();
}

} // namespace plat
