#pragma once
#include "ValidationContext.h"

namespace contentgen {

// The UI registry and layouts (cfg\ui.xml): textures name pictures of the
// set and every cut lies inside its picture; fonts have their descriptions
// and a glyph for every character of the texts drawn in them; widgets name
// textures, texts, fonts and effects that exist, with the children and
// sizes their type needs; then the panel, readability and presentation
// rules over the layouts.
void CheckUi(ValidationContext& ctx);

} // namespace contentgen
