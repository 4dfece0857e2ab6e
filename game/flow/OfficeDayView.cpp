/*
 * Keeps one shared NullDayView, built on the first call.
 */
#include "game/flow/OfficeDayView.h"

OfficeDayView& NoDayView()
{
    static NullDayView none;
    return none;
}
