#pragma once
// The office world as the effect callbacks see it (installed with the
// office world).
#include "game/effects/EffectWorld.h"

class OfficeEffectWorld : public EffectWorld {
public:
    bool GetPartOwner(ObjectPart* part, std::string& name, std::string& skin) override;
    // Through FindWorkerByNamePrefix in the owner's world and
    // Worker::GetTransformTo.
    bool FindWorkerTransformTo(ObjectPart* part, const std::string& prefix, std::string& code) override;
    // From OfficeWorld::productTints of the owner's world.
    bool FindProductTint(ObjectPart* part, const std::string& code, ProductTint& tint) override;
};
