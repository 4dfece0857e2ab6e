/*
 * Gives days without a screen one shared, stateless view object.
 */
#include "game/day/OfficeDayView.h"

OfficeDayView& NoDayView()
{
    static NullDayView none;
    return none;
}
