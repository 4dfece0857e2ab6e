#include "game/core/GameServices.h"

#include "game/core/FontRegistry.h"

GameServices* gGameServices = nullptr;

GameServices* GetGameServices() { return gGameServices; }

Zelk::Font* GameServices::GetFont(const std::string& name) { return mFontRegistry->Get(name); }
