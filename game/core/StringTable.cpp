/*
 * Keeps named texts under one lock and counts their changes, so that readers can tell cheaply
 * whether anything is new.
 */
#include "game/core/StringTable.h"

#include "framework/widgets/WidgetContainer.h"

#include <cstdint>

void StringTable::SetText(const std::string& name, const std::wstring& value)
{
    std::lock_guard<std::mutex> guard(mLock);
    std::wstring& held = mValues[name];
    // Setting an equal text is no change: the count stays and no widget is woken.
    if (held != value) {
        held = value;
        mChanges.fetch_add(1, std::memory_order_release);
        // The texts that show it are updated again even while they rest.
        Zelk::WidgetContainer::WakeRestingWalks();
    }
}

void StringTable::SetNumber(const std::string& name, int value)
{
    int64_t n = value;
    // Negated in 64 bits, because -2147483648 has no positive counterpart in an int.
    uint64_t magnitude = uint64_t(n < 0 ? -n : n);
    std::wstring digits;
    // Runs at least once, so that 0 gives "0".
    do {
        digits.insert(digits.begin(), wchar_t(L'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude);
    if (n < 0)
        digits.insert(digits.begin(), L'-');
    SetText(name, digits);
}

std::wstring StringTable::Get(const std::string& name)
{
    std::lock_guard<std::mutex> guard(mLock);
    return mValues[name];
}
