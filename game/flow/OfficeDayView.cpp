#include "game/flow/OfficeDayView.h"

OfficeDayView& NoDayView()
{
    static OfficeDayView none;
    return none;
}
