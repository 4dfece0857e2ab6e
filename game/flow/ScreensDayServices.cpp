/*
 * Answers a day's requests by forwarding each to the application the adapter was made with.
 * Nothing is cached, so a call gives whatever the application returns at that moment.
 */
#include "game/flow/ScreensDayServices.h"

#include "game/flow/GameScreens.h"

ProfileRecord* ScreensDayServices::GetCurrentProfile() { return mApp.GetCurrentProfile(); }

HiscoreTables* ScreensDayServices::GetHiscoreTables() { return mApp.GetHiscoreTables(); }

CursorManager* ScreensDayServices::GetCursorManager() { return mApp.GetCursorManager(); }

SfxManager* ScreensDayServices::GetSfxManager() { return mApp.GetSfxManager(); }

StringTable* ScreensDayServices::GetStringTable() { return mApp.GetStringTable(); }

LocTable* ScreensDayServices::GetLocTable() { return mApp.GetLocTable(); }

ParticleRegistry* ScreensDayServices::GetParticleRegistry() { return mApp.GetParticleRegistry(); }

Zelk::Font* ScreensDayServices::GetFont(const std::string& name) { return mApp.GetFont(name); }

// The application's own result goes back to the day unchanged.
bool ScreensDayServices::SavePrefs() { return mApp.SavePrefs(); }

// Read anew on each call, so a changed period is seen at once.
int32_t ScreensDayServices::GetUpdatePeriod() const { return int32_t(mApp.mUpdatePeriod); }
