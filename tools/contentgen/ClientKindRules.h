#pragma once
#include "ValidationContext.h"

// What a client kind needs of its own in a whole data set.
namespace contentgen {

// Every client kind office.xml lists (clients/client) has a figure of its
// own: its sheet images\anm\client_<kind> is there and is not another
// kind's picture (a kind drawn with another's look would pass every other
// rule and be a second clerk on screen). Only for a whole game folder: the
// fixture office draws every skin of a part in the same plain colours.
void CheckClientKinds(ValidationContext& ctx);

} // namespace contentgen
