// Offices side by side: each world's objects are made in it, look each other
// up, take their client places, read their tuning, tell their own day and
// are deleted in their own world, whichever other office lives beside it.
#include "game/core/SfxManager.h"
#include "game/effects/Effect.h"
#include "game/effects/ParticleEmitterConfig.h"
#include "game/effects/ParticleRegistry.h"
#include "game/effects/ParticleSystem.h"
#include "game/world/Client.h"
#include "game/world/OfficeDefinitions.h"
#include "game/world/Person.h"
#include "game/world/Phone.h"
#include "game/world/SceneObject.h"
#include "tests/game/world/WorldFixture.h"

#include <vector>

namespace {

// The sounds a day's office plays through it.
class SoundRecord : public SfxManager {
public:
    void Play(const std::string& name) override { played.push_back(name); }
    std::vector<std::string> played;
};

// What an office tells the day that runs it, and the sounds and particle
// registry the day lends it.
class DayRecord : public NullOfficeScreen {
public:
    bool IsSurvival() const override { return true; }
    int32_t AddDayMoney(int32_t amount) override
    {
        money += amount;
        return amount;
    }
    void LoseDayLife() override { ++livesLost; }
    SfxManager* GetSfxManager() const override { return &sounds; }
    ParticleRegistry* GetParticleRegistry() const override { return &particles; }
    int money = 0;
    int livesLost = 0;
    mutable SoundRecord sounds;
    mutable ParticleRegistry particles;
};

class OfficeWorldTest : public worldtest::WorldTest {
protected:
    // An object made from the element in the world.
    SceneObject* MakeIn(OfficeWorld& in, const std::string& xml) { return ::CreateObjectFromDefinition(in, Parse(xml)); }
    SceneObject* MakeItem(OfficeWorld& in, const std::string& name)
    {
        return MakeIn(in, "<object class='item' name='" + name + "'/>");
    }
};

TEST_F(OfficeWorldTest, ObjectsLiveLookUpAndGoInTheirOwnWorld)
{
    OfficeWorld other;
    SceneObject* table = MakeItem(world, "table01");
    SceneObject* worker = MakeItem(world, "worker01");
    SceneObject* otherTable = MakeItem(other, "table01");
    SceneObject* otherWorker = MakeItem(other, "worker01");
    SceneObject* made = other.Make<SceneObject>();
    EXPECT_EQ(&made->GetWorld(), &other);
    EXPECT_EQ(&table->GetWorld(), &world);
    EXPECT_EQ(world.Objects().size(), 2u);
    EXPECT_EQ(other.Objects().size(), 3u);
    EXPECT_EQ(world.Find("table01"), table);
    EXPECT_EQ(other.Find("table01"), otherTable);
    // A table stands for the worker of its own office.
    EXPECT_EQ(table->FindLinkedObject(), worker);
    EXPECT_EQ(otherTable->FindLinkedObject(), otherWorker);

    // A client takes its place in its own office and leaves it there.
    Client* client = static_cast<Client*>(MakeIn(other, "<object class='client' name='client03'/>"));
    EXPECT_EQ(other.GetClient(2), client);
    EXPECT_EQ(world.GetClient(2), nullptr);
    delete client;
    EXPECT_EQ(other.GetClient(2), nullptr);

    // The other office's objects go with it; this one's stay.
    other.DeleteObjects();
    EXPECT_TRUE(other.Objects().empty());
    EXPECT_EQ(world.Objects().size(), 2u);
}

// The walkers (the only objects that move between updates) and the boss as
// a walker are kept as objects come and go: a walker is among them from its
// making to its deletion, in creation order; the boss is whatever walker the
// boss slot holds now, none when it holds another kind or nothing, also
// when a later object comes to a deleted one's address.
TEST_F(OfficeWorldTest, TheWalkersAndTheBossFollowTheObjectsThatComeAndGo)
{
    auto walkers = [this] { return std::vector<Person*>(world.Walkers().begin(), world.Walkers().end()); };
    MakeItem(world, "table01");
    SceneObject* boss = MakeIn(world, "<object class='boss' name='boss'/>");
    MakeItem(world, "table02");
    SceneObject* secretary = MakeIn(world, "<object class='secretary' name='secretary'/>");
    ASSERT_TRUE(boss && secretary);
    EXPECT_EQ(walkers(), (std::vector<Person*>{ObjectAs<Person>(boss), ObjectAs<Person>(secretary)}));
    EXPECT_EQ(world.named.BossWalker(), ObjectAs<Person>(boss));

    delete boss;
    EXPECT_EQ(walkers(), std::vector<Person*>{ObjectAs<Person>(secretary)});
    EXPECT_EQ(world.named.BossWalker(), nullptr);
    // Another kind in the boss slot: no walker.
    SceneObject* item = MakeItem(world, "boss");
    EXPECT_EQ(world.named.boss, item);
    EXPECT_EQ(world.named.BossWalker(), nullptr);
    // The slot set by hand is followed as well.
    world.named.boss = secretary;
    EXPECT_EQ(world.named.BossWalker(), ObjectAs<Person>(secretary));
    world.named.boss = item;
    EXPECT_EQ(world.named.BossWalker(), nullptr);
    delete item;
    // Walkers made and deleted one after another, often at one address.
    for (int i = 0; i < 4; ++i) {
        SceneObject* next = MakeIn(world, "<object class='boss' name='boss'/>");
        EXPECT_EQ(world.named.BossWalker(), ObjectAs<Person>(next)) << i;
        EXPECT_EQ(walkers().back(), ObjectAs<Person>(next)) << i;
        delete next;
        EXPECT_EQ(world.named.BossWalker(), nullptr) << i;
        SceneObject* other = MakeItem(world, "boss");
        EXPECT_EQ(world.named.BossWalker(), nullptr) << i;
        delete other;
    }
    EXPECT_EQ(walkers(), std::vector<Person*>{ObjectAs<Person>(secretary)});
}

// Two offices updated side by side, each with its own phone, a VIP client
// calling and its own ring timeout and loss: each caller gives up after its
// own office's timeout and costs its own day money and a life.
TEST_F(OfficeWorldTest, TwoOfficesUpdatedSideBySideEachReadOnlyTheirOwn)
{
    OfficeWorld other;
    DayRecord day, otherDay;
    world.SetScreen(&day);
    other.SetScreen(&otherDay);
    world.levelParams.ring_timeout = 1.0f;
    world.levelParams.ring_losses_money = 10;
    other.levelParams.ring_timeout = 2.0f;
    other.levelParams.ring_losses_money = 20;
    for (OfficeWorld* office : {&world, &other}) {
        office->clientParams["vip"] = ClientParams{};
        MakeIn(*office, "<object class='phone' name='phone'/>");
        MakeIn(*office, "<object class='client' name='client03'/>");
        ASSERT_TRUE(::SpawnClient(*office, "vip", true, 2, {"0101"}));
    }
    Phone* phone = ObjectAs<Phone>(world.named.phone);
    Phone* otherPhone = ObjectAs<Phone>(other.named.phone);
    ASSERT_NE(phone, nullptr);
    ASSERT_NE(otherPhone, nullptr);
    EXPECT_NE(phone, otherPhone);
    EXPECT_TRUE(phone->IsRinging());
    EXPECT_TRUE(otherPhone->IsRinging());

    auto update = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            world.Update(gametest::kTickSeconds);
            other.Update(gametest::kTickSeconds);
        }
    };
    // 1.5 s: this office's caller has given up, the other's still calls.
    update(150);
    EXPECT_EQ(day.money, -10);
    EXPECT_EQ(day.livesLost, 1);
    EXPECT_FALSE(phone->IsRinging());
    EXPECT_EQ(otherDay.money, 0);
    EXPECT_EQ(otherDay.livesLost, 0);
    EXPECT_TRUE(otherPhone->IsRinging());

    // 2.1 s: the other's caller too, at its own cost.
    update(60);
    EXPECT_EQ(otherDay.money, -20);
    EXPECT_EQ(otherDay.livesLost, 1);
    EXPECT_FALSE(otherPhone->IsRinging());
    EXPECT_EQ(day.money, -10);
    EXPECT_EQ(day.livesLost, 1);
    other.DeleteObjects();
}

// Two offices side by side, each run by its own day: each office's objects
// play their sounds through their own day and file their particle systems in
// their own day's registry, and a day clearing its office's particles leaves
// the other's burning.
TEST_F(OfficeWorldTest, TwoOfficesSoundAndShowParticlesEachThroughTheirOwnDay)
{
    LoadEffects("<effect name='glow'/>");
    OfficeWorld other;
    DayRecord day, otherDay;
    world.SetScreen(&day);
    other.SetScreen(&otherDay);
    ParticleEmitterConfig config;
    config.rate = 50;
    config.life = 1;
    std::vector<ParticleSystem*> systems;
    for (OfficeWorld* office : {&world, &other}) {
        office->clientParams["regular"] = ClientParams{};
        MakeIn(*office, "<object class='client' name='client03'/>");
        SceneObject* lamp = MakeIn(*office, "<object class='item' name='lamp' effect='glow'/>");
        ASSERT_NE(lamp->GetEffect(), nullptr);
        systems.push_back(ParticleSystem::Create(config, lamp->GetEffect()));
        systems.back()->Start();
    }
    // A dialog of the first office's screen shows particles through the same
    // registry as its day (the game lends its one registry to both).
    Effect dialogEffect(&day.particles);
    ParticleSystem* dialogSystem = ParticleSystem::Create(config, &dialogEffect);
    dialogSystem->Start();
    // A client comes into the first office: only its day hears it; then one
    // into the other: only that one's.
    ASSERT_TRUE(::SpawnClient(world, "regular", false, 2, {"0101"}));
    EXPECT_EQ(day.sounds.played, std::vector<std::string>{"client_spawn"});
    EXPECT_EQ(otherDay.sounds.played, std::vector<std::string>{});
    ASSERT_TRUE(::SpawnClient(other, "regular", false, 2, {"0101"}));
    EXPECT_EQ(day.sounds.played, std::vector<std::string>{"client_spawn"});
    EXPECT_EQ(otherDay.sounds.played, std::vector<std::string>{"client_spawn"});

    EXPECT_EQ(world.Find("lamp")->GetEffect()->GetParticleRegistry(), &day.particles);
    EXPECT_EQ(other.Find("lamp")->GetEffect()->GetParticleRegistry(), &otherDay.particles);
    EXPECT_EQ(day.particles.GetSystemCount(), 2u);
    EXPECT_EQ(otherDay.particles.GetSystemCount(), 1u);
    systems.push_back(dialogSystem);
    for (ParticleSystem* system : systems)
        system->Update(0.5f);
    for (ParticleSystem* system : systems)
        ASSERT_FALSE(system->GetParticles().empty());
    // Clearing the first office's particles leaves the other office's and
    // its own screen's dialog's.
    world.ClearParticles();
    EXPECT_TRUE(systems[0]->GetParticles().empty());
    EXPECT_FALSE(systems[0]->IsEmitting());
    for (ParticleSystem* system : {systems[1], dialogSystem}) {
        EXPECT_FALSE(system->GetParticles().empty());
        EXPECT_TRUE(system->IsEmitting());
    }
    // The objects go before the days that lent them their registries.
    world.DeleteObjects();
    other.DeleteObjects();
    EXPECT_EQ(day.particles.GetSystemCount(), 1u); // the dialog's
}

} // namespace
