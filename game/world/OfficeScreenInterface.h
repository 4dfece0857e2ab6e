#pragma once
// What the office's objects need of the day that runs their office, reached
// through their world (OfficeWorld::Screen). The day (OfficeDay) answers each;
// a world no day runs has NullOfficeScreen's answers (NoOfficeScreen).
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
    virtual bool IsSurvival() const = 0;
    // Changes every object of the change's name, blinking from the old look
    // to the new one.
    virtual void ChangeObjects(const StageObject& change) = 0;
    // The object the last hover update chose, or null.
    virtual SceneObject* GetHoveredObject() const = 0;
    // A game event for the tutorial rules.
    virtual void SendTutorialEvent(TutorialEvent event) = 0;
    // Whether the tutorial allows the action.
    virtual bool IsTutorialActionAllowed(TutorialAction action) const = 0;
    // Money earned (negative: lost) during the day; answers the change the
    // day's money took, which a floor or a ceiling can make smaller.
    virtual int32_t AddDayMoney(int32_t amount) = 0;
    // Survival: a life less.
    virtual void LoseDayLife() = 0;
    // The rush bonus hears of a staff action at the target.
    virtual void AdvanceRushBonus(RushKind kind, SceneObject* target) = 0;
    // An object is being deleted: the screen keeps no pointer to it.
    virtual void ForgetObject(const SceneObject* gone) = 0;

    // The services the day lends its office's objects: the sound effects they play, the fonts their texts are
    // written in, the player's figure word (the boss's look) and the
    // registry of the particle systems their effects start.
    virtual SfxManager* GetSfxManager() const = 0;
    virtual Zelk::Font* GetFont(const std::string& name) const = 0;
    virtual std::string GetPlayerFigure() const = 0;
    virtual ParticleRegistry* GetParticleRegistry() const = 0;
};

// The answers of a world no day runs: a career day with no hovered object
// and every action allowed; object changes are not made, no money or life
// counts, nothing is heard, drawn in a font or told; no figure, no services.
// Test days derive from it and give only what they need.
class NullOfficeScreen : public OfficeScreenInterface {
public:
    bool IsSurvival() const override { return false; }
    void ChangeObjects(const StageObject&) override {}
    SceneObject* GetHoveredObject() const override { return nullptr; }
    void SendTutorialEvent(TutorialEvent) override {}
    bool IsTutorialActionAllowed(TutorialAction) const override { return true; }
    int32_t AddDayMoney(int32_t) override { return 0; }
    void LoseDayLife() override {}
    void AdvanceRushBonus(RushKind, SceneObject*) override {}
    void ForgetObject(const SceneObject*) override {}
    SfxManager* GetSfxManager() const override { return nullptr; }
    Zelk::Font* GetFont(const std::string&) const override { return nullptr; }
    std::string GetPlayerFigure() const override { return std::string(); }
    ParticleRegistry* GetParticleRegistry() const override { return nullptr; }
};

// The one null screen of every world no day runs.
OfficeScreenInterface& NoOfficeScreen();
