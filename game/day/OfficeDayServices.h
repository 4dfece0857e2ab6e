#pragma once
// What an office day takes from the application: the current profile and
// the hiscore tables it scores into, the cursor and sound effects of its
// clicks, the texts and UI variables it publishes, the fonts, sounds and
// particle registry it lends its office's objects, pref.dat written after a
// scored day, and the length of an update. A day without services (a test's)
// publishes, plays and saves nothing and steps by 10 ms.
#include <cstdint>
#include <string>

class CursorManager;
class HiscoreTables;
class LocTable;
class ParticleRegistry;
class SfxManager;
class StringTable;
struct ProfileRecord;

namespace Zelk {
class Font;
} // namespace Zelk

class OfficeDayServices {
public:
    virtual ~OfficeDayServices() = default;
    virtual ProfileRecord* GetCurrentProfile() = 0;
    virtual HiscoreTables* GetHiscoreTables() = 0;
    // Each may be null (the application has none).
    virtual CursorManager* GetCursorManager() = 0;
    virtual SfxManager* GetSfxManager() = 0;
    virtual StringTable* GetStringTable() = 0;
    virtual LocTable* GetLocTable() = 0;
    virtual ParticleRegistry* GetParticleRegistry() = 0;
    // The font of the name, or null.
    virtual Zelk::Font* GetFont(const std::string& name) = 0;
    // False when pref.dat could not be written.
    virtual bool SavePrefs() = 0;
    // The milliseconds of one update.
    virtual int32_t GetUpdatePeriod() const = 0;
};

