/*
 * Looks fonts up in the registry, which must already exist.
 */
#include "game/core/GameServices.h"

#include "game/core/FontRegistry.h"

Zelk::Font* GameServices::GetFont(const std::string& name) { return mFontRegistry->Get(name); }
