/*
 * Lets a day reach the application through the OfficeDayServices interface, without depending on
 * GameScreens itself.
 */
#pragma once
#include "game/day/OfficeDayServices.h"

class GameScreens;

// The game's screens' application as a day's services.
class ScreensDayServices final : public OfficeDayServices {
public:
    explicit ScreensDayServices(GameScreens& app) : mApp(app) {}
    ProfileRecord* GetCurrentProfile() override;
    HiscoreTables* GetHiscoreTables() override;
    CursorManager* GetCursorManager() override;
    SfxManager* GetSfxManager() override;
    StringTable* GetStringTable() override;
    LocTable* GetLocTable() override;
    ParticleRegistry* GetParticleRegistry() override;
    Zelk::Font* GetFont(const std::string& name) override;
    bool SavePrefs() override;
    int32_t GetUpdatePeriod() const override;

private:
    // Held by reference and not owned: the application has to outlive this object.
    GameScreens& mApp;
};
