/*
 * Starts, draws and stops the particle systems that an effect keeps under parameters 0x102 to
 * 0x105. The start callbacks build a configuration and pass it to Ensure, which creates the system
 * once and stores its pointer in the effect; the registry owns the object. From then on
 * RenderPSFunc, StopPSFunc and ShowsParticles find the systems through those parameters. Stopping
 * ends the emission but leaves the living particles, so drawing has to go on for a while
 * afterwards.
 */
#include "game/effects/ParticleCallbacks.h"

#include "game/effects/AnimRecords.h"
#include "game/effects/Effect.h"
#include "game/effects/ParticleEmitterConfig.h"
#include "game/effects/ParticleRegistry.h"
#include "game/effects/ParticleSystem.h"

#include <cstring>
#include <initializer_list>
#include <string>

namespace {

constexpr int32_t kParamFirstSystem = 0x102;
constexpr int32_t kParamLastSystem = 0x105;
constexpr int32_t kParamGraphics = 0x106;
constexpr int32_t kParamX = 0x107;
constexpr int32_t kParamY = 0x108;
constexpr int32_t kParamOrientation = 0x109;
constexpr int32_t kParamMirror = 0x10a;

// Replaces the keys from index 0. The list must fit the array of eight, as the loop does not test
// for it.
void SetKeys(ParticleEmitterConfig& config, std::initializer_list<ParticleColorKey> keys)
{
    config.colorKeyCount = 0;
    for (const ParticleColorKey& key : keys)
        config.colorKeys[config.colorKeyCount++] = key;
}

ParticleSystem* System(Effect* effect, int32_t id) { return static_cast<ParticleSystem*>(effect->GetParam(id)); }

// The system under the id, made from the configuration when there is none
// (and the effect has a registry to file it in; null otherwise).
ParticleSystem* Ensure(Effect* effect, int32_t id, const ParticleEmitterConfig& config)
{
    // A system that exists is returned as it is and the configuration is ignored, so a second
    // start changes neither its position nor its direction.
    ParticleSystem* system = System(effect, id);
    if (!system && effect->GetParticleRegistry()) {
        system = ParticleSystem::Create(config, effect);
        effect->SetParam(id, system);
    }
    return system;
}

} // namespace

ParticleEmitterConfig GoalStarsConfig(bool big)
{
    ParticleEmitterConfig config;
    config.imageName = big ? "fx_goal_star_big" : "fx_goal_star_small";
    config.rate = 30;
    config.speed = big ? 300 : 400;
    config.startSize = 0.3f;
    config.endSize = 1.2f;
    config.life = big ? 0.8f : 1.0f;
    config.shape = PARTICLE_SHAPE_POINT;
    config.x = 400;
    config.y = 300;
    config.driftX = 0;
    config.driftY = big ? 50 : 20;
    config.direction = 0;
    config.spread = 360;
    config.speedFadeTime = 1.3f;
    // Varies a value by up to half of itself either way: a speed of 400 becomes 200 to 600.
    config.randomisation = 0.5f;
    // 15 sets the four random flags together: start size, end size, speed and life.
    config.randomFlags = 15;
    // The last age is 1.01 because ParticleSystem::Init refuses keys that do not end beyond 1.
    SetKeys(config, {{0, Zelk::Color(0x01FFFFFFu)}, {0.1f, Zelk::Color(0xFFFFFFFFu)}, {1.01f, Zelk::Color(0x01FFFFFFu)}});
    return config;
}

std::vector<std::string> ParticleTextureIds()
{
    // Only the image names are read here, so the other arguments of the configurations do not
    // matter.
    return {GoalStarsConfig(false).imageName, GoalStarsConfig(true).imageName,
            WorkSmokeConfig(nullptr, false, 0, 0).imageName};
}

ParticleEmitterConfig WorkSmokeConfig(const char* orientation, bool mirrored, float x, float y)
{
    // A word other than "tr" or "br", or a null one, keeps these zeros: the smoke then starts at
    // x, y itself. For "tr" without mirroring at 100, 50 it starts at 125, 45.
    float dx = 0, dy = 0, direction = 0;
    std::string word = orientation ? orientation : "";
    if (word == "tr") {
        dx = mirrored ? -25 : 25;
        dy = -5;
        direction = mirrored ? 139 : 228;
    } else if (word == "br") {
        dx = mirrored ? -24 : 24;
        dy = 2;
        direction = mirrored ? 20 : -60;
    }
    ParticleEmitterConfig config;
    config.imageName = "fx_work_smoke";
    config.rate = 5;
    config.speed = 30;
    config.startSize = 0.5f;
    config.endSize = 1.0f;
    config.life = 1.5f;
    config.shape = PARTICLE_SHAPE_POINT;
    config.x = x + dx;
    config.y = y + dy;
    config.direction = direction;
    config.spread = 180;
    config.speedFadeTime = 1.5f;
    config.randomisation = 0.5f;
    // 10 is 2 + 8: only the end size and the life vary, while the start size and the speed stay
    // fixed.
    config.randomFlags = 10;
    SetKeys(config, {{0, Zelk::Color(0x01FFFFFFu)},
                     {0.2f, Zelk::Color(0xFFFFFFFFu)},
                     {0.8f, Zelk::Color(0xFFFFFFFFu)},
                     {1.01f, Zelk::Color(0x01FFFFFFu)}});
    return config;
}

int32_t FuncOnGoalExpertPSEffect(void* argument)
{
    auto* args = static_cast<AnimCallbackArgs*>(argument);
    if (!args || !args->owner)
        return 1;
    Effect* effect = args->owner;
    // Acts on the two ends of the track and does nothing between them; the comparisons are exact,
    // so progress has to arrive as 0 and as 1.
    if (args->progress == 0) {
        // The first id gets the small stars and the second the big ones.
        for (int32_t id : {kParamFirstSystem, kParamFirstSystem + 1})
            if (ParticleSystem* system = Ensure(effect, id, GoalStarsConfig(id != kParamFirstSystem)))
                system->Start();
    } else if (args->progress == 1) {
        // Uses System rather than Ensure, so that stopping does not create a system that was never
        // started.
        for (int32_t id : {kParamFirstSystem, kParamFirstSystem + 1})
            if (ParticleSystem* system = System(effect, id))
                system->Stop();
    }
    return 1;
}

int32_t FuncOnWorkerWorkingPSEffect(void* argument)
{
    auto* effect = static_cast<Effect*>(argument);
    if (!effect)
        return 1;
    auto* word = static_cast<const std::string*>(effect->GetParam(kParamOrientation));
    auto* mirror = static_cast<const bool*>(effect->GetParam(kParamMirror));
    // Only an office part's effect has its orientation and mirror flag.
    if (!word || !mirror)
        return 1;
    // The parameter values are read as signed 32-bit integers before they become floats, so a
    // negative position keeps its sign.
    float x = float(int32_t(effect->GetParamValue(kParamX)));
    float y = float(int32_t(effect->GetParamValue(kParamY)));
    ParticleEmitterConfig config = WorkSmokeConfig(word->c_str(), *mirror, x, y);
    // The position and orientation count only when the system is created; later calls just switch
    // the emission on again.
    if (ParticleSystem* system = Ensure(effect, kParamFirstSystem, config))
        system->Start();
    return 1;
}

int32_t RenderPSFunc(void* argument)
{
    auto* effect = static_cast<Effect*>(argument);
    if (!effect)
        return 0;
    auto* g = static_cast<Zelk::Graphics*>(effect->GetParam(kParamGraphics));
    if (!g)
        return 0;
    for (int32_t id = kParamFirstSystem; id <= kParamLastSystem; ++id)
        if (ParticleSystem* system = System(effect, id))
            system->Render(g);
    return 1;
}

bool ShowsParticles(Effect* effect)
{
    ParticleRegistry* registry = effect ? effect->GetParticleRegistry() : nullptr;
    if (!registry)
        return false;
    // The systems update under this same lock, so the particle list cannot change while it is
    // looked at.
    Zelk::CritSectGuard guard(&registry->GetLock());
    for (int32_t id = kParamFirstSystem; id <= kParamLastSystem; ++id)
        if (ParticleSystem* system = System(effect, id))
            if (system->IsEmitting() || !system->GetParticles().empty())
                return true;
    return false;
}

int32_t StopPSFunc(void* argument)
{
    auto* effect = static_cast<Effect*>(argument);
    if (!effect)
        return 0;
    // Systems started before their part was ever drawn must stop too.
    for (int32_t id = kParamFirstSystem; id <= kParamLastSystem; ++id)
        if (ParticleSystem* system = System(effect, id))
            system->Stop();
    return effect->GetParam(kParamGraphics) ? 1 : 0;
}
