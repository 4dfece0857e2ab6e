// The boss in the running office day: his half of every visit, with the rush
// reports the day's bonus stages hear, the looks he plays and the samples he
// sounds; the conference and the drink by real ticks.
#include "game/world/PeriodItem.h"
#include "game/world/Phone.h"
#include "tests/game/world/PeopleFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace peopletest {
namespace {

class BossTest : public PeopleTest {
protected:
    void SetUp() override
    {
        PeopleTest::SetUp();
        boss = TheBoss();
        ASSERT_NE(boss, nullptr);
        ASSERT_EQ(boss->GetSkin(), "man");
        // A first walk, so that he faces where he came from as in play.
        const int walk = WalkBossTo("shelving01");
        ASSERT_LT(walk, 3000);
        ASSERT_GT(walk, 50) << Day().GetClickQueue().size();
        ASSERT_EQ(boss->GetItem(), "paper");
        boss->SetItem("");
        rush.clear();
        tutorial.events.clear();
    }
    // What the day's rush hears of his meetings (Person::Meet, the caller of
    // both halves): a refusal that breaks the chain once, against the object
    // its answer names, whichever side refused; a plain refusal nothing; an act
    // its own report alone. The last row is a click he walks to. Empty when
    // every row holds, else one line a row.
    std::string MeetingFindings()
    {
        const struct {
            const char* object;
            const char* carried;
            bool walk; // clicked, not met at once
            bool agrees;
            std::vector<RushReport> reports;
        } rows[] = {
            {"shelving01", "0102", false, false, {{0, "shelving01"}}}, // he refuses
            {"worker02a", "0999", false, false, {{0, "worker02a"}}},   // the worker refuses
            {"plant01", "", false, false, {}},                         // the object refuses, plainly
            {"trash_bin", "0102", false, true, {{0, "trash_bin"}}},
            {"shelving01", "", false, true, {{1, "shelving01"}}},
            {"shelving01", "0102", true, false, {{0, "shelving01"}}},
        };
        std::string findings;
        for (const auto& row : rows) {
            UntilIdle();
            boss->SetItem(row.carried);
            rush.clear();
            bool agreed = false;
            if (row.walk) {
                WalkBossTo(row.object);
                agreed = boss->GetItem() != row.carried; // he took what it held
            } else {
                agreed = Handshake(boss, FindObject(row.object));
            }
            if (agreed != row.agrees || rush != row.reports) {
                findings += std::string(row.object) + " carrying '" + row.carried + "': " +
                            (agreed ? "agreed" : "refused") + ", reports";
                for (const RushReport& report : rush)
                    findings += " (" + std::to_string(report.first) + " " + report.second + ")";
                findings += "\n";
            }
        }
        return findings;
    }
    // Ticks until the boss has finished what he does (at most 2000).
    int UntilIdle() { return TicksWhile([this] { return boss->IsBusy(); }, 2000); }

    Boss* boss = nullptr;
};

TEST_F(BossTest, EachVisitAnswersByTheObjectTheItemAndThePartnersWord)
{
    Worker* worker = Fixture<Worker>("worker02a");
    SceneObject* shelving = Fixture<SceneObject>("shelving01");
    Client* client = Fixture<Client>("client03");
    Add<PeriodItem>("period_item", "safe", "thing='money'")->SetItem("money");
    Add<PeriodItem>("period_item", "conference_place");
    Add<PeriodItem>("period_item", "cupboard");
    Phone* phone = Add<Phone>("phone", "phone");
    ASSERT_TRUE(worker && shelving && client && phone);
    EXPECT_EQ(shelving->GetItem(), "paper");
    ASSERT_TRUE(SpawnClient("regular", false, 2, {"0102"}));
    Tick();
    calls.clear();

    const int kNoReport = -1;
    const struct {
        const char* object;
        const char* carried;
        int word; // the partner's answer (the worker's state, the client's wish)
        bool ringing;
        Verdict::Kind answer; // to the test call
        const char* after;
        int report; // the rush report of the act, or none
        const char* look;
        const char* sample;
    } rows[] = {
        {"shelving01", "", 0, false, Verdict::kAccepted, "paper", 1, "boss_idle_full", ""},
        {"shelving01", "0102", 0, false, Verdict::kRushFailure, "0102", kNoReport, "", ""},
        {"worker02a", "", Worker::kWantsBreak, false, Verdict::kAccepted, "", kNoReport, "boss_reproach", "wake_up"},
        {"worker02a", "money", Worker::kWantsBreak, false, Verdict::kAccepted, "money", kNoReport, "boss_reproach", "wake_up"},
        {"worker02a", "money", Worker::kIdle, false, Verdict::kAccepted, "", kNoReport, "boss_idle_empty", ""},
        {"worker02a", "money", Worker::kWorking, false, Verdict::kAccepted, "", kNoReport, "boss_idle_empty", ""},
        {"worker02a", "money", Worker::kOnBreak, false, Verdict::kRefused, "money", kNoReport, "", ""},
        {"worker02a", "money", Worker::kAsleep, false, Verdict::kAccepted, "money", kNoReport, "boss_reproach", "wake_up"},
        {"worker02a", "0102", Worker::kIdle, false, Verdict::kAccepted, "0302", kNoReport, "boss_idle_full", ""},
        {"worker02a", "0102", Worker::kAsleep, false, Verdict::kAccepted, "0102", kNoReport, "boss_reproach", "wake_up"},
        {"phone", "", 0, false, Verdict::kRushFailure, "", kNoReport, "", ""},
        {"phone", "", 0, true, Verdict::kAccepted, "", 1, "boss_phone", ""},
        {"trash_bin", "0102", 0, false, Verdict::kAccepted, "", 0, "boss_idle_empty", ""},
        {"safe", "0102", 0, false, Verdict::kRushFailure, "0102", kNoReport, "", ""},
        {"safe", "", 0, false, Verdict::kAccepted, "money", 0, "boss_idle_full", "boss_take_money"},
        {"conference_place", "", 0, false, Verdict::kAccepted, "", 0, "boss_conference", ""},
        {"cupboard", "", 0, false, Verdict::kAccepted, "", 0, "boss_drink", ""},
        {"client03", "0102", 1, false, Verdict::kAccepted, "", kNoReport, "boss_idle_empty", ""},
        {"client03", "0102", 0, false, Verdict::kAccepted, "0102", kNoReport, "", ""},
        {"plant01", "", 0, false, Verdict::kRefused, "", kNoReport, "", ""},
    };
    for (const auto& row : rows) {
        const std::string label = std::string(row.object) + " carrying '" + row.carried + "' word " +
                                  std::to_string(row.word) + (row.ringing ? " ringing" : "");
        UntilIdle();
        boss->SetItem(row.carried);
        boss->PlayAnimation("boss_move_empty");
        worker->SetItem("0302");
        if (row.ringing) {
            ASSERT_TRUE(SpawnClient("regular", true, 3, {"0102"}));
            ASSERT_TRUE(phone->IsRinging());
        }
        SceneObject* object = FindObject(row.object);
        ASSERT_NE(object, nullptr) << label;
        rush.clear();
        calls.clear();
        int word = row.word;
        boss->NotePartnerItem(object);
        // The test only answers: nothing is reported, a refusal neither (the
        // meeting reports that); a rush failure names the object reached.
        const Verdict verdict = boss->Interact(object, true, &word);
        EXPECT_EQ(verdict.GetKind(), row.answer) << label;
        EXPECT_EQ(verdict.FailedAt(), row.answer == Verdict::kRushFailure ? object : nullptr) << label;
        EXPECT_EQ(rush, std::vector<RushReport>{}) << label;
        if (verdict.Agreed())
            boss->Interact(object, false, &word);
        EXPECT_EQ(boss->GetItem(), row.after) << label;
        // The act reports once at most.
        std::vector<RushReport> reports;
        if (row.report != kNoReport)
            reports.emplace_back(row.report, row.object);
        EXPECT_EQ(rush, reports) << label;
        EXPECT_EQ(boss->GetAnimationName(), *row.look ? row.look : "boss_move_empty") << label;
        EXPECT_EQ(TakeSounds(), *row.sample ? std::vector<std::string>{row.sample} : std::vector<std::string>{})
            << label;
    }
    // The shelving's visit tells the tutorial; the phone's call ended after
    // "boss_phone" (the caller came in).
    EXPECT_NE(std::find(tutorial.events.begin(), tutorial.events.end(), 5), tutorial.events.end());
    EXPECT_EQ(phone->GetCaller(), nullptr);
    EXPECT_FALSE(phone->IsRinging());
    // An object named "phone" that is no phone is refused, a failure.
    delete phone;
    SceneObject* notAPhone = Add<SceneObject>("item", "phone");
    UntilIdle();
    rush.clear();
    EXPECT_EQ(boss->Interact(notAPhone, true, nullptr), Verdict::RushFailure(notAPhone));
    EXPECT_EQ(rush, std::vector<RushReport>{});
}

TEST_F(BossTest, AMeetingReportsARushRefusalOnceAndAPlainRefusalNot)
{
    ASSERT_NE(Fixture<Worker>("worker02a"), nullptr);
    EXPECT_EQ(MeetingFindings(), "");
}

// Each fault of the report, put back through ZELK_FAULT_MEETING_RUSH, fails
// the rows above.
TEST_F(BossTest, AFaultOfTheMeetingsReportFailsItsRows)
{
    for (const char* fault : {"silent", "twice", "plain"}) {
        ASSERT_EQ(setenv("ZELK_FAULT_MEETING_RUSH", fault, 1), 0);
        const std::string findings = MeetingFindings();
        ASSERT_EQ(unsetenv("ZELK_FAULT_MEETING_RUSH"), 0);
        std::printf("%s: %s", fault, findings.c_str());
        EXPECT_NE(findings, "") << fault;
    }
}

TEST_F(BossTest, AConferenceKeepsHimBusyThenReachesEveryVisibleWorker)
{
    Worker* awake = Fixture<Worker>("worker02a");
    Worker* asleep = Fixture<Worker>("worker04a");
    ASSERT_TRUE(awake && asleep);
    awake->ChangeStamina(50 - awake->GetStamina());
    asleep->SetItem("paper"); // it fell asleep at work
    asleep->ChangeStamina(-asleep->GetStamina() - 1);
    ASSERT_EQ(asleep->GetState(), Worker::kAsleep);
    // A worker out of sight (made in the day) hears nothing.
    Worker* hidden = Add<Worker>("worker", "worker05a");
    hidden->SetSkin("w1", false);
    hidden->ChangeStamina(50 - hidden->GetStamina());
    hidden->SetVisibleFlag(false);
    SceneObject* place = Add<PeriodItem>("period_item", "conference_place");
    ASSERT_TRUE(boss->Interact(place, true, nullptr).Agreed());
    boss->Interact(place, false, nullptr);
    EXPECT_EQ(boss->GetAnimationName(), "boss_conference");
    EXPECT_NEAR(UntilIdle(), 300, 1);
    // 50, +1/s idle for 3 s, -5 when the sleeper snores at 2 s, then +20.
    EXPECT_NEAR(awake->GetStamina(), 68, 0.05f);
    EXPECT_FLOAT_EQ(awake->GetProtection(), 10);
    EXPECT_FLOAT_EQ(hidden->GetStamina(), 50);
    // The sleeper is woken (+20 and the reproof's +30) and, its paper not
    // made into the product yet, set working; the boss shows his idle look
    // facing "b".
    EXPECT_FLOAT_EQ(asleep->GetStamina(), 50);
    EXPECT_EQ(asleep->GetState(), Worker::kWorking);
    EXPECT_EQ(boss->GetOrientWord(), "b");
    EXPECT_EQ(boss->GetAnimationName(), "boss_idle_empty");
}

TEST_F(BossTest, ADrinkSpeedsHimUpForTenSecondsFromItsEndAndASecondOneRestartsIt)
{
    SceneObject* cupboard = Add<PeriodItem>("period_item", "cupboard");
    EXPECT_FLOAT_EQ(boss->GetMoveSpeed(), 200);
    ASSERT_TRUE(boss->Interact(cupboard, true, nullptr).Agreed());
    boss->Interact(cupboard, false, nullptr);
    EXPECT_EQ(boss->GetAnimationName(), "boss_drink");
    // Not before "boss_drink" has played to its end.
    const int drinking = TicksWhile([this] { return boss->GetAnimationName() == "boss_drink"; }, 2000);
    EXPECT_GT(drinking, 1);
    EXPECT_EQ(boss->GetAnimationName(), "boss_idle_empty");
    EXPECT_FLOAT_EQ(boss->GetMoveSpeed(), 300);
    const int fast = TicksWhile([this] { return boss->GetMoveSpeed() > 200; }, 2000);
    EXPECT_NEAR(fast, 1000, 2);
    // A second drink while the first still holds restarts the ten seconds.
    for (int drink = 0; drink < 2; ++drink) {
        ASSERT_TRUE(boss->Interact(cupboard, true, nullptr).Agreed());
        boss->Interact(cupboard, false, nullptr);
        TicksWhile([this] { return boss->GetAnimationName() == "boss_drink"; }, 2000);
        if (drink == 0)
            Ticks(600);
    }
    EXPECT_NEAR(TicksWhile([this] { return boss->GetMoveSpeed() > 200; }, 2000), 1000, 2);
}

} // namespace
} // namespace peopletest
