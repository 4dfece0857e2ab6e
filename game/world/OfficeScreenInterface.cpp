/*
 * Hands out one shared NullOfficeScreen, built on the first call.
 */
#include "game/world/OfficeScreenInterface.h"

OfficeScreenInterface& NoOfficeScreen()
{
    static NullOfficeScreen none;
    return none;
}
