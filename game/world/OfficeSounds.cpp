/*
 * Fetches the sound-effect manager through the world's screen on each call, so a world on
 * NullOfficeScreen stays silent without a check by the caller.
 */
#include "game/world/OfficeSounds.h"

#include "game/core/SfxManager.h"
#include "game/world/OfficeWorld.h"

void PlayOfficeSample(const OfficeWorld& world, const std::string& name)
{
    if (SfxManager* manager = world.Screen().GetSfxManager())
        manager->Play(name);
}

std::unique_ptr<SfxChannel> MakeOfficeChannel(const OfficeWorld& world, const std::string& name)
{
    SfxManager* manager = world.Screen().GetSfxManager();
    // The caller owns the channel; a null one can go straight to PlayChannel or StopChannel.
    return std::unique_ptr<SfxChannel>(manager ? manager->CreateChannel(name) : nullptr);
}

void PlayChannel(const std::unique_ptr<SfxChannel>& channel)
{
    if (channel)
        channel->Play();
}

void StopChannel(const std::unique_ptr<SfxChannel>& channel)
{
    if (channel)
        channel->Stop();
}
