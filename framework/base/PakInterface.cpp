/*
 * Keeps the published layer's address in a named atomic slot, whose name contains the process id.
 * Publishing and withdrawing are compare-and-exchange steps, so neither can displace another
 * layer.
 */
#include "framework/base/PakInterface.h"

#include "framework/base/StringUtil.h"
#include "platform/files/NamedSlots.h"

#include <unistd.h>

namespace {

std::atomic<void*>& PakSlot()
{
    static std::atomic<void*>& slot = plat::NamedSlot(Zelk::StrFormat("gPakInterfaceP_%d", int(getpid())));
    return slot;
}

} // namespace

PakInterfaceBase* GetPakInterface()
{
    return static_cast<PakInterfaceBase*>(PakSlot().load(std::memory_order_acquire));
}

bool PublishPakInterface(PakInterfaceBase* pak)
{
    void* expected = nullptr;
    if (PakSlot().compare_exchange_strong(expected, pak, std::memory_order_acq_rel))
        return true;
    // A failed exchange leaves the present layer in expected, so publishing the same layer twice
    // gives true.
    return expected == pak;
}

void WithdrawPakInterface(PakInterfaceBase* pak)
{
    void* expected = pak;
    PakSlot().compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}
