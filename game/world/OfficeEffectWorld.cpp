/*
 * Answers effect lookups by going from the given part to its owner and, where needed, the owner's
 * world, so one instance can serve several worlds. Each lookup returns false and leaves its output
 * arguments untouched when the part or its owner is null, or when the worker or tint it wants
 * isn't found.
 */
#include "game/world/OfficeEffectWorld.h"

#include "game/world/ObjectPart.h"
#include "game/world/OfficeWorld.h"
#include "game/world/SceneObject.h"
#include "game/world/Worker.h"

bool OfficeEffectWorld::GetPartOwner(ObjectPart* part, std::string& name, std::string& skin)
{
    if (!part || !part->GetOwner())
        return false;
    name = part->GetOwner()->GetName();
    skin = part->GetOwner()->GetSkin();
    return true;
}

bool OfficeEffectWorld::FindWorkerTransformTo(ObjectPart* part, const std::string& prefix, std::string& code)
{
    if (!part || !part->GetOwner())
        return false;
    Worker* worker = FindWorkerByNamePrefix(part->GetOwner()->GetWorld(), prefix);
    if (!worker)
        return false;
    code = worker->GetTransformTo();
    return true;
}

bool OfficeEffectWorld::FindProductTint(ObjectPart* part, const std::string& code, ProductTint& tint)
{
    if (!part || !part->GetOwner())
        return false;
    const std::map<std::string, ProductTint>& tints = part->GetOwner()->GetWorld().productTints;
    const auto found = tints.find(code);
    if (found == tints.end())
        return false;
    tint = found->second;
    return true;
}
