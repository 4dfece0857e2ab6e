#pragma once
// What the office's objects need of the day that runs their office, reached
// through their world (OfficeWorld::Screen). Each answer here is that of a
// world no day runs (NoOfficeScreen): a career day with no hovered object,
// object changes are not made, nothing is heard or told; the day
// (OfficeDay) gives its own.
#include "game/world/StageObject.h"
#include "game/world/TutorialEvents.h"

#include <cstdint>
#include <string>

class ParticleRegistry;
class SceneObject;
class SfxManager;

namespace Zelk {
class Font;
} // namespace Zelk

// What a staff action at an object tells the rush bonus.
enum class RushKind : int32_t {
    Failure = 0, // the chain breaks
    Success = 1, // one more link
};

class OfficeScreenInterface {
public:
    virtual ~OfficeScreenInterface() = default;
    // The mode of the current level: survival rather than career.
    virtual bool IsSurvival() const { return false; }
    // Changes every object of the change's name, blinking from the old look
    // to the new one.
    virtual void ChangeObjects(const StageObject& change) {}
    // The object the last hover update chose, or null.
    virtual SceneObject* GetHoveredObject() const { return nullptr; }
    // A game event for the tutorial rules (nothing without a screen).
    virtual void SendTutorialEvent(TutorialEvent event) {}
    // Whether the tutorial allows the action (always without a screen).
    virtual bool IsTutorialActionAllowed(TutorialAction action) const { return true; }
    // Money earned (negative: lost) during the day; answers the change the
    // day's money took, which a floor or a ceiling can make smaller (none
    // without a screen).
    virtual int32_t AddDayMoney(int32_t amount) { return 0; }
    // Survival: a life less (nothing without a screen).
    virtual void LoseDayLife() {}
    // The rush bonus hears of a staff action at the target (nothing without
    // a screen).
    virtual void AdvanceRushBonus(RushKind kind, SceneObject* target) {}
    // An object is being deleted: the screen keeps no pointer to it.
    virtual void ForgetObject(const SceneObject* gone) {}

    // The services the day lends its office's objects (none without a
    // screen): the sound effects they play, the fonts their texts are
    // written in, the player's figure word (the boss's look) and the
    // registry of the particle systems their effects start.
    virtual SfxManager* GetSfxManager() const { return nullptr; }
    virtual Zelk::Font* GetFont(const std::string& name) const { return nullptr; }
    virtual std::string GetPlayerFigure() const { return std::string(); }
    virtual ParticleRegistry* GetParticleRegistry() const { return nullptr; }
};

// The answers of a world no day runs.
OfficeScreenInterface& NoOfficeScreen();
