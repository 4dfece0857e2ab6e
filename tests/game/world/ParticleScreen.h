#pragma once
#include "game/world/OfficeScreenInterface.h"

namespace worldtest {

// A day that lends its world's objects only a particle registry.
class ParticleScreen : public NullOfficeScreen {
public:
    explicit ParticleScreen(ParticleRegistry* particles) : mParticles(particles) {}
    ParticleRegistry* GetParticleRegistry() const override { return mParticles; }

private:
    ParticleRegistry* mParticles;
};

} // namespace worldtest
