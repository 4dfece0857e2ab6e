#include "game/world/OfficeScreenInterface.h"

OfficeScreenInterface& NoOfficeScreen()
{
    static OfficeScreenInterface none;
    return none;
}
