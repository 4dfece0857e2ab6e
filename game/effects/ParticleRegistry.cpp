/*
 * Owns the particle systems, filed by effect, and passes updates and clearing on to them. A system
 * is registered when it is created and lives until its effect is removed or the registry dies. The
 * calls into systems run under the registry's lock, which those systems enter again themselves, so
 * the lock must be re-entrant.
 */
#include "game/effects/ParticleRegistry.h"

#include "game/effects/Effect.h"
#include "game/effects/ParticleSystem.h"
#include "game/core/TextureRegistry.h"

#include <vector>

ParticleRegistry::ParticleRegistry(TextureRegistry* textures) : mTextures(textures) {}

ParticleRegistry::~ParticleRegistry()
{
    std::multimap<Effect*, ParticleSystem*> systems;
    {
        Zelk::CritSectGuard guard(mLock);
        systems.swap(mSystems);
    }
    // The systems go first, since their destructors give images back to the textures; the held
    // references are released after them.
    for (auto& entry : systems)
        delete entry.second;
    if (mTextures)
        for (const std::string& id : mHeldTextures)
            mTextures->Release(id);
}

void ParticleRegistry::HoldTextures(const std::vector<std::string>& ids)
{
    if (!mTextures)
        return;
    // The set lets an id through once, so each Get here is matched by one Release in the
    // destructor.
    for (const std::string& id : ids)
        if (mHeldTextures.insert(id).second)
            mTextures->Get(id);
}

void ParticleRegistry::Register(Effect* owner, ParticleSystem* system)
{
    // Marks the owner before the system is filed, since UpdateOwner skips an owner without the
    // mark.
    if (owner)
        owner->NoteParticleSystem();
    Zelk::CritSectGuard guard(mLock);
    // Equal keys keep their order of insertion in a multimap, which gives the update order.
    mSystems.emplace(owner, system);
}

void ParticleRegistry::UpdateOwner(Effect* owner, float seconds)
{
    if (owner && !owner->HasParticleSystems())
        return;
    Zelk::CritSectGuard guard(mLock);
    auto range = mSystems.equal_range(owner);
    for (auto it = range.first; it != range.second; ++it)
        it->second->Update(seconds);
}

void ParticleRegistry::ClearAll()
{
    Zelk::CritSectGuard guard(mLock);
    for (auto& entry : mSystems)
        entry.second->Clear();
}

void ParticleRegistry::ClearOwner(Effect* owner)
{
    Zelk::CritSectGuard guard(mLock);
    auto range = mSystems.equal_range(owner);
    for (auto it = range.first; it != range.second; ++it)
        it->second->Clear();
}

void ParticleRegistry::RemoveOwner(Effect* owner)
{
    std::vector<ParticleSystem*> dying;
    {
        Zelk::CritSectGuard guard(mLock);
        auto range = mSystems.equal_range(owner);
        for (auto it = range.first; it != range.second; ++it)
            dying.push_back(it->second);
        mSystems.erase(range.first, range.second);
    }
    // Their images go back outside the lock.
    for (ParticleSystem* system : dying)
        delete system;
}

size_t ParticleRegistry::GetSystemCount() const
{
    Zelk::CritSectGuard guard(mLock);
    return mSystems.size();
}
