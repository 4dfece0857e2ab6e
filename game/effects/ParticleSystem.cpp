/*
 * Simulates and draws one particle system with a fixed pool of particles. Init allocates the pool
 * and lists its slots as free; Emit moves slots from the free list to the live list, and Update
 * ages and moves the live ones and returns the dead. Render draws the state the last Update left.
 * Init must come before Start has an effect, as without a pool nothing can be emitted. In a
 * registry, updating, drawing, starting, stopping and clearing share its lock.
 */
#include "game/effects/ParticleSystem.h"

#include "framework/app/Random.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/core/DebugTrace.h"
#include "game/core/TextureRegistry.h"
#include "game/effects/Effect.h"
#include "game/effects/ParticleRegistry.h"

#include <cmath>

namespace {

constexpr double kDegreesToRadians = 0.0174533;
constexpr double kPi = 3.14159265358979;

// The registry's lock when the system is filed in one, else none.
class SystemGuard {
public:
    // Without a registry there is no lock, and the caller has to keep threads apart.
    explicit SystemGuard(ParticleRegistry* registry) : mLock(registry ? &registry->GetLock() : nullptr)
    {
        if (mLock)
            mLock->Enter();
    }
    ~SystemGuard()
    {
        if (mLock)
            mLock->Leave();
    }

private:
    Zelk::CriticalSection* mLock;
};

// r / 32767 for one value of the program's generator.
double Uniform() { return double(Zelk::Rand()) / Zelk::RAND_MAX_VALUE; }

// Blends one colour channel: from 1 to 255 at f = 0.5 gives 1 + 127 = 128.
int Channel(int from, int to, float f) { return int(float(from) + float(to - from) * f); }

} // namespace

ParticleSystem* ParticleSystem::Create(const ParticleEmitterConfig& config, Effect* owner)
{
    ParticleRegistry* registry = owner ? owner->GetParticleRegistry() : nullptr;
    ParticleSystem* system = new ParticleSystem(registry ? registry->GetTextures() : nullptr, registry);
    // Init runs before the system is filed, so no other thread meets it half built. Its result is
    // not used: a refused configuration leaves an empty pool, and the system is filed but emits
    // nothing.
    system->Init(&config);
    if (registry)
        registry->Register(owner, system);
    return system;
}

ParticleSystem::ParticleSystem(TextureRegistry* textures, ParticleRegistry* registry)
    : mTextures(textures), mRegistry(registry)
{
}

ParticleSystem::~ParticleSystem() { DropState(); }

void ParticleSystem::DropState()
{
    // Both lists point into the pool, so they are emptied before it goes. The swap gives the
    // pool's memory back, which clear alone would not do.
    mLive.clear();
    mFree.clear();
    std::vector<Particle>().swap(mPool);
    if (mImage && mTextures)
        mTextures->ReleaseImage(mImage);
    mImage = nullptr;
}

bool ParticleSystem::Init(const ParticleEmitterConfig* config)
{
    // A null configuration counts as success and leaves the present state untouched.
    if (!config)
        return true;
    DropState();
    mEmissionTime = 0;
    mConfig = *config;
    mConfig.maxParticles = 0;

    int count = mConfig.colorKeyCount;
    // The first key must not begin after 0 and the last must lie beyond 1, so that for a life
    // fraction from 0 to 1 Update finds a key on either side. No keys at all means plain white.
    if (count != 0) {
        const char* fault = nullptr;
        if (count < 2)
            fault = "ERROR: [PS: ] age color count less than 2 !..";
        else if (count > kMaxParticleColorKeys)
            fault = "ERROR: [PS: ] age color count greater than 8 !..";
        else if (mConfig.colorKeys[0].age > 0)
            fault = "ERROR: [PS: ] first color age must be equal to 0!..";
        else if (mConfig.colorKeys[count - 1].age <= 1)
            fault = "ERROR: [PS: ] last color age must be greater than 1!..";
        if (fault) {
            DebugTrace("%s", fault);
            return false;
        }
    }

    // A rate or life of 0 or less emits nothing.
    if (mConfig.rate > 0 && mConfig.life > 0)
        mConfig.maxParticles = int32_t(std::ceil(double(mConfig.rate) * double(mConfig.life)));
    // At 5 particles per second living 1.5 seconds, the limit is ceil(7.5) = 8, which makes 9
    // slots.
    int slots = mConfig.maxParticles + 1;
    mLive.reserve(size_t(mConfig.maxParticles));
    // The pool keeps this size until the next Init; growing it would break the pointers in both
    // lists.
    mPool.resize(size_t(slots));
    mFree.reserve(size_t(slots));
    // Filled backwards, so that taking from the end hands out slot 0 first.
    for (int i = slots - 1; i >= 0; --i)
        mFree.push_back(&mPool[size_t(i)]);

    if (!mConfig.imageName.empty() && mTextures)
        mImage = mTextures->Get(mConfig.imageName);
    return true;
}

float ParticleSystem::Randomised(float value) const
{
    // The random factor lies between -1 and 1: with a value of 400 and a randomisation of 0.5 the
    // result is between 200 and 600.
    return float(value + (2.0 * Uniform() - 1.0) * (value * mConfig.randomisation));
}

void ParticleSystem::Update(float dt)
{
    SystemGuard guard(mRegistry);
    const ParticleEmitterConfig& c = mConfig;
    size_t i = 0;
    while (i < mLive.size()) {
        Particle* p = mLive[i];
        p->age += dt;
        // The test for a life of 0 or less also protects the division by the life below.
        if (p->age > p->life || p->life <= 0) {
            // The last particle takes the dead one's place and is handled next.
            mLive[i] = mLive.back();
            mLive.pop_back();
            mFree.push_back(p);
            continue;
        }
        // Counts down the seconds of own motion left, and stops at 0 so that the particle does not
        // turn back.
        p->speedFactor = std::max(0.0f, p->speedFactor - dt);
        float t = p->age / p->life;
        if (c.speedFadeTime > 0) {
            // The speed falls in a straight line over speedFadeTime. At 30 pixels per second and a
            // fade of 1.5 seconds, a particle with 1 second left moves at 20. With a fade time of
            // 0 only the drift moves it.
            double move = double(p->speedFactor / c.speedFadeTime) * double(p->speed);
            p->x += move * p->dirX * dt;
            p->y += move * p->dirY * dt;
        }
        p->x += double(dt) * c.driftX;
        p->y += double(dt) * c.driftY;

        if (c.colorKeyCount == 0) {
            p->color = Zelk::Color(255, 255, 255, 255);
        } else {
            // Looks for the first key later than t, starting from the one found last time, since t
            // only grows. The minimum of 1 is there because the blend needs the key before it.
            int k = std::max(1, int(p->keyIndex));
            while (k < c.colorKeyCount && !(c.colorKeys[k].age > t))
                ++k;
            if (k < c.colorKeyCount) {
                p->keyIndex = k;
                const ParticleColorKey& from = c.colorKeys[k - 1];
                const ParticleColorKey& to = c.colorKeys[k];
                // With keys at 0 and 0.2, t = 0.1 gives f = 0.5. The later key is beyond t and the
                // earlier one is not, so the divisor is above 0.
                float f = (t - from.age) / (to.age - from.age);
                p->color = Zelk::Color(Channel(from.color.GetRed(), to.color.GetRed(), f),
                                       Channel(from.color.GetGreen(), to.color.GetGreen(), f),
                                       Channel(from.color.GetBlue(), to.color.GetBlue(), f),
                                       Channel(from.color.GetAlpha(), to.color.GetAlpha(), f));
            }
        }
        p->size = (p->endSize - p->startSize) * t + p->startSize;
        ++i;
    }
    // Emission comes after the ageing loop, so new particles are not aged by this step as well.
    // They have size 0 and a zero colour until the next Update gives them their look.
    if (mEmitting) {
        mEmissionTime += dt;
        Emit();
    }
}

void ParticleSystem::Emit()
{
    const ParticleEmitterConfig& c = mConfig;
    if (c.rate <= 0 || mFree.empty())
        return;
    float interval = 1.0f / c.rate;
    // Counts the whole intervals that have passed. At a rate of 5 the interval is 0.2, so 0.5
    // seconds yield 2 particles and leave 0.1 for the next call.
    int n = int(mEmissionTime / interval);
    float birthAge = 0;
    while (n > 0) {
        // At the limit the loop ends with the unused time still in mEmissionTime, so those births
        // follow once slots come free.
        if (int(mLive.size()) >= c.maxParticles || mFree.empty())
            break;
        Particle* p = mFree.back();
        mFree.pop_back();
        p->speed = (c.randomFlags & PARTICLE_RANDOM_SPEED) ? Randomised(c.speed) : c.speed;
        p->x = std::trunc(c.x);
        p->y = std::trunc(c.y);
        // Particles born in the same call start one interval apart in age, 0 and 0.2 in the
        // example above, so they do not all die together.
        p->age = birthAge;
        p->speedFactor = c.speedFadeTime;
        p->color = Zelk::Color(0, 0, 0, 0);
        p->size = 0;
        p->keyIndex = 0;
        p->startSize = (c.randomFlags & PARTICLE_RANDOM_START_SIZE) ? Randomised(c.startSize) : c.startSize;
        p->endSize = (c.randomFlags & PARTICLE_RANDOM_END_SIZE) ? Randomised(c.endSize) : c.endSize;
        p->life = (c.randomFlags & PARTICLE_RANDOM_LIFE) ? Randomised(c.life) : c.life;
        if (c.shape == PARTICLE_SHAPE_RECT) {
            p->x += std::trunc(Randomised(c.rectWidth) - 0.5 * c.rectWidth);
            p->y += std::trunc(Randomised(c.rectHeight) - 0.5 * c.rectHeight);
        } else if (c.shape == PARTICLE_SHAPE_HALF_DISC) {
            // The angle covers half a turn with a sine of 0 or more, so the points lie at or below
            // the centre. As the radius is drawn evenly, they are denser near the middle.
            double angle = Uniform() * kPi;
            double r = Uniform() * c.radius;
            p->x += std::trunc(r * std::cos(angle));
            p->y += std::trunc(r * std::sin(angle));
        }
        // The fan reaches half the spread to either side: direction 228 with spread 180 gives 138
        // to 318 degrees.
        double a = (c.direction + (Uniform() - 0.5) * c.spread) * kDegreesToRadians;
        // At 90 degrees this gives -1, 0, which is left, and at 0 degrees 0, 1, which is down.
        p->dirX = -std::sin(a);
        p->dirY = std::cos(a);
        mLive.push_back(p);
        birthAge += interval;
        mEmissionTime -= interval;
        --n;
    }
}

void ParticleSystem::Render(Zelk::Graphics* g)
{
    SystemGuard guard(mRegistry);
    if (!g || mLive.empty() || !mImage)
        return;
    int width = mImage->GetWidth();
    int height = mImage->GetHeight();
    // Saved so that the caller's mode can be put back after each image; the drawing colour is left
    // as the last particle set it.
    bool modulate = g->mModulateImages;
    for (const Particle* p : mLive) {
        // The size scales the image, and the rectangle is centred on the particle: a width of 64
        // at size 0.5 is 32, so a particle at x = 100 is drawn from 84.
        int w = int(float(width) * p->size);
        int h = int(float(height) * p->size);
        int x0 = int(p->x - w / 2.0);
        int y0 = int(p->y - h / 2.0);
        g->SetColor(p->color);
        g->SetModulateImages(true);
        g->DrawImageRegionScaled(mImage, Zelk::Rect(x0, y0, w, h), Zelk::Rect(0, 0, width, height));
        g->SetModulateImages(modulate);
    }
}

void ParticleSystem::Start()
{
    SystemGuard guard(mRegistry);
    mEmitting = true;
}

void ParticleSystem::Stop()
{
    SystemGuard guard(mRegistry);
    mEmitting = false;
    // Drops the time saved up, so a later Start does not begin with a burst. Living particles stay
    // and run out their life in Update.
    mEmissionTime = 0;
}

void ParticleSystem::Clear()
{
    SystemGuard guard(mRegistry);
    // Stop enters the lock a second time on the same thread, which relies on it being re-entrant.
    Stop();
    // The slots go back to the free list before the live list is emptied; otherwise the pool would
    // lose them until the next Init.
    for (Particle* p : mLive)
        mFree.push_back(p);
    mLive.clear();
}
