#pragma once
#include "game/world/OfficeScreenInterface.h"

namespace worldtest {

// A day that lends its world's objects only a particle registry.
class ParticleScreen : public OfficeScreenInterface {
public:
    explicit ParticleScreen(ParticleRegistry* particles) : mParticles(particles) {}
    bool IsSurvival() const override { return false; }
    void ChangeObjects(const StageObject&) override {}
    SceneObject* GetHoveredObject() const override { return nullptr; }
    ParticleRegistry* GetParticleRegistry() const override { return mParticles; }

private:
    ParticleRegistry* mParticles;
};

} // namespace worldtest
