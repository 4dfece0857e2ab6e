/*
 * Picks the table for saturated adding: the host's while gGraphicsHost is set, otherwise a local
 * one built on the first call that needs it.
 */
#include "framework/graphics/SaturationTable.h"

#include "framework/graphics/GraphicsHost.h"

namespace Zelk {

namespace {

struct StandaloneTable {
    uint8_t entries[512];
    StandaloneTable()
    {
        for (int i = 0; i < 512; ++i)
            entries[i] = uint8_t(i < 256 ? i : 255);
    }
};

} // namespace

const uint8_t* GetSaturationTable()
{
    if (gGraphicsHost)
        return gGraphicsHost->mSaturationTable;
    static const StandaloneTable table;
    return table.entries;
}

} // namespace Zelk
