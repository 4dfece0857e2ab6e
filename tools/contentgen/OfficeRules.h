#pragma once
#include "ValidationContext.h"

namespace contentgen {

// The office (cfg\office.xml): its sounds and music are in the set (and,
// for a whole set, every one the game plays), objects come after those they
// reference, parts name fonts and parents that exist, ground parts' base
// lines lie in the scene left to right and never cross, and every walker
// reaches its objects from its home; what the level rules need of the
// office is kept in the context.
void CheckOffice(ValidationContext& ctx);

} // namespace contentgen
