#pragma once
#include "ValidationContext.h"

// What the office's figures need of their own in a whole data set.
namespace contentgen {

// Every figure the office shows is told apart from every other by colour:
// the staff's (the sheets the animation files of the boss, the secretary, the
// engineer and the workers draw from) and every client kind's that office.xml
// lists (clients/client). Two figures differ in the colours of at least
// kLeastFigureDifference of their pixels, each pixel by the colour a player
// would name it. A client kind's figure is its sheet images\anm\client_<kind>:
// it is there, shows something (a kind with no look is drawn as nothing) and
// is not another kind's picture. Only for a whole game folder: the fixture
// office draws every skin of a part in the same plain colours.
void CheckClientKinds(ValidationContext& ctx);

constexpr double kLeastFigureDifference = 0.15;

} // namespace contentgen
