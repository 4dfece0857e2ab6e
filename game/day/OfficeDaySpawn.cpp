// The office day's spawning: clients by the career timeline or drawn
// from the survival stages, the stages entered as the money grows, and the
// orders a survival client asks for.
#include "framework/app/Random.h"
#include "game/core/DebugTrace.h"
#include "game/day/OfficeDay.h"
#include "game/day/TutorialScript.h"
#include "game/world/Client.h"
#include "game/world/Phone.h"

#include <algorithm>
#include <climits>

namespace {

// Draws of one order before the last name is kept.
constexpr int kMaxOrderDraws = 100;

// An office without a phone counts as silent.
bool PhoneRings(const OfficeWorld& world)
{
    Phone* phone = ObjectAs<Phone>(world.named.phone);
    return phone && phone->IsRinging();
}

// A weight that is negative or not a number counts as 0.
float Weight(float probability) { return probability > 0 ? probability : 0; }

} // namespace

// A Rand of 32767 gives exactly 1, so a draw multiplied by a total can equal that total; the
// weighted picks below have to cope with it.
float OfficeDay::Random01() { return float(Zelk::Rand()) / 32767.0f; }

// Sorts first and copies afterwards, so the working lists start in time order, which TakeDueClient
// relies on. Those copies are used up during the day; the full client list stays as the total for
// DayProgress. The stable sort keeps entries of equal time in their loaded order.
void OfficeDay::SortSchedules()
{
    Changed();
    LevelTimelines& timelines = mWorld.levelTimelines;
    auto byTime = [](const TimePoint& a, const TimePoint& b) { return a.time < b.time; };
    for (std::vector<TimePoint>* list : {&timelines.clients, &timelines.airConditioner, &timelines.stereoSystem})
        std::stable_sort(list->begin(), list->end(), byTime);
    timelines.clientsWorking = timelines.clients;
    timelines.airConditionerWorking = timelines.airConditioner;
    timelines.stereoSystemWorking = timelines.stereoSystem;
}

// Looks only at the front, so the list must be sorted by time, and takes one entry per call even
// if several are due. The entry is copied out before it is erased. The negated comparison treats a
// time that is not a number as not due.
bool OfficeDay::TakeDueClient(std::vector<TimePoint>& list, float clock, TimePoint& out)
{
    if (list.empty() || !(list.front().time <= clock))
        return false;
    out = list.front();
    list.erase(list.begin());
    return true;
}

// The share of scheduled clients still to come, so it falls during the day: 12 of 12 left gives 1,
// 3 of 12 gives 0.25, none left gives 0.
float OfficeDay::DayProgress() const
{
    const LevelTimelines& timelines = mWorld.levelTimelines;
    if (timelines.clients.empty())
        return 1.0f;
    return float(timelines.clientsWorking.size()) / float(timelines.clients.size());
}

// The end of the day is tested before the teaching rules, the free place and the phone, so none of
// them can delay it. After that, at most one client enters per call.
void OfficeDay::SpawnScheduledClient(float dt)
{
    Changed();
    bool busy = false;
    for (int i = 0; i < OfficeWorld::kClientPlaces; ++i)
        if (Client* client = mWorld.GetClient(i))
            if (client->IsVisible() || client->IsActive())
                busy = true;
    // An empty schedule is not enough: the day goes on until no client is visible or active.
    if (!busy && mWorld.levelTimelines.clientsWorking.empty() && !mNeverEnds) {
        BeginEnding(kCareerEndDelay);
        return;
    }
    if (!IsTutorialActionAllowed(TutorialAction::ClientsSpawn))
        return;
    const int place = mWorld.FindFreeClientPlace();
    if (place < 0 || PhoneRings(mWorld))
        return;
    // Here the timer runs from minus the delay up to 0, the other way round from
    // SpawnSurvivalClient. It stands still while no place is free or the phone rings, because
    // those tests return first.
    if (mSpawnTimer < 0) {
        mSpawnTimer += dt;
        return;
    }
    TimePoint record;
    if (!TakeDueClient(mWorld.levelTimelines.clientsWorking, mLevelClock, record))
        return;
    SpawnClient(mWorld, record.event, record.vip != 0, place, record.orders);
    PlayWindowEvent(record.window_event);
    // Spaces out clients that fell due together; the next one waits in the list until the delay
    // has passed.
    mSpawnTimer = -mWorld.levelParams.events_delay_timeout;
}

// Works in two steps: one call draws a template, a place and a waiting time; a later call, once
// the time is up, puts that client in and draws the next.
void OfficeDay::SpawnSurvivalClient(float dt)
{
    Changed();
    std::vector<SurvivalStage>& stages = mSurvivalModel.stages;
    if (stages.empty())
        return;
    if (mSurvivalModel.stageIndex < 0)
        AdvanceStage();
    else
        EnterStagesByMoney();
    // The stage index may run past the file's last stage, whose clients are then used: index 7
    // with 3 stages gives 2.
    const size_t s = std::min(size_t(mSurvivalModel.stageIndex), stages.size() - 1);
    if (mNeverEnds)
        for (SurvivalStage& stage : stages)
            stage.clients.clear();

    // A timer of exactly 0 still waits, and the call that takes it below 0 returns too. From 1.0
    // in steps of 0.4 it goes 0.6, 0.2, -0.2, and the fourth call goes on.
    if (mSpawnTimer >= 0) {
        mSpawnTimer -= dt;
        return;
    }
    // The template may come from an earlier stage than the current one, as it was chosen before
    // the wait. Its orders are drawn only now.
    if (mPendingTemplate) {
        std::vector<std::string> orders;
        PickOrders(*mPendingTemplate, orders);
        SpawnClient(mWorld, mPendingTemplate->name, mPendingTemplate->vip != 0, mPendingPlace, orders);
        DebugTrace(" +respawn client: %s\n", mPendingTemplate->name.c_str());
        mPendingTemplate = nullptr;
    }
    const int place = mWorld.FindFreeClientPlace();
    if (place < 0 || PhoneRings(mWorld))
        return;
    std::vector<ClientTemplate>& templates = stages[s].clients;
    if (templates.empty())
        return;
    float total = 0;
    for (const ClientTemplate& client : templates)
        total += Weight(client.probability_spawn);
    // With no usable weight each template gets an equal share, 0.25 for four. The shares are
    // written into the model, so later draws find them there.
    if (!(total > 0)) {
        for (ClientTemplate& client : templates)
            client.probability_spawn = 1.0f / float(templates.size());
        total = 1;
    }
    // With weights 1 and 3 and a draw of 0.5, x is 2; the sums run 1, 4, so the second is taken.
    // If x equals the total nothing is picked, and the next call draws again because the timer is
    // still below 0.
    const float x = Random01() * total;
    float sum = 0;
    for (const ClientTemplate& client : templates) {
        sum += Weight(client.probability_spawn);
        if (sum > x) {
            mPendingTemplate = &client;
            break;
        }
    }
    if (mPendingTemplate) {
        const float min = mPendingTemplate->client_time_spawn_min;
        const float max = mPendingTemplate->client_time_spawn_max;
        mSpawnTimer = min + Random01() * (max - min);
        mPendingPlace = place;
    }
}

// The money at which the stage after index begins; INT_MAX means there is none. With stages at 0,
// 100 and 300, index 0 gives 100, index 1 gives 300, index 2 gives 500 and index 3 gives 700.
int64_t OfficeDay::StageThreshold(int64_t index) const
{
    // Past the last stage each further one costs the last step again; with
    // fewer than two stages, a step that does not grow or a threshold past
    // the largest money there is no further stage.
    const std::vector<SurvivalStage>& stages = mSurvivalModel.stages;
    const int64_t n = int64_t(stages.size());
    int64_t next = INT_MAX;
    if (index + 1 < n && index + 1 >= 0) {
        next = stages[size_t(index + 1)].money;
    } else if (n >= 2) {
        const int64_t last = stages[size_t(n - 1)].money;
        const int64_t step = last - stages[size_t(n - 2)].money;
        // The limit is checked by division before multiplying, so the product cannot overflow. The
        // extra 1 admits one step beyond INT_MAX, which the return cuts back.
        if (step > 0 && index - n + 2 <= (int64_t(INT_MAX) - last) / step + 1)
            next = step * (index - n + 2) + last;
    }
    return next > INT_MAX ? INT_MAX : next;
}

// Loops because one gain can cross several thresholds, and each stage of the file must pass
// through AdvanceStage for its objects and upgrades. INT_MAX is tested apart from the money, since
// the money could equal it.
void OfficeDay::EnterStagesByMoney()
{
    Changed();
    const std::vector<SurvivalStage>& stages = mSurvivalModel.stages;
    const int64_t n = int64_t(stages.size());
    while (mNextStageMoney != INT_MAX && mMoney >= mNextStageMoney) {
        // Stages past the file's last only move the thresholds: the steps up
        // to the one before the money's stage are taken at once.
        const int64_t index = mSurvivalModel.stageIndex;
        if (index >= n - 1 && n >= 2) {
            const int64_t last = stages[size_t(n - 1)].money;
            const int64_t step = last - stages[size_t(n - 2)].money;
            if (step > 0 && mMoney >= last) {
                // The money's stage is the first whose next threshold lies
                // above it; the walk resumes two stages before it.
                const int64_t stage = (int64_t(mMoney) - last) / step + n - 1;
                // With stages at 0, 100 and 300, money 1000 and index 2, stage is 5 and resume 3.
                // Two calls of AdvanceStage then reach index 5, with 900 as the stage's start and
                // 1100 as the next threshold.
                const int64_t resume = std::min<int64_t>(stage - 2, INT_MAX - 4);
                if (resume > index) {
                    mSurvivalModel.stageIndex = int32_t(resume);
                    mNextStageMoney = int32_t(StageThreshold(resume));
                }
            }
        }
        AdvanceStage();
    }
}

void OfficeDay::AdvanceStage()
{
    Changed();
    const std::vector<SurvivalStage>& stages = mSurvivalModel.stages;
    // Stops the index short of INT_MAX, so that raising it and adding 1 for the shown day cannot
    // overflow.
    if (mSurvivalModel.stageIndex >= INT_MAX - 2) {
        mNextStageMoney = INT_MAX;
        return;
    }
    const int32_t i = ++mSurvivalModel.stageIndex;
    SetNumber("currentday", i + 1);
    if (size_t(i) < stages.size()) {
        const SurvivalStage& stage = stages[size_t(i)];
        for (const StageObject& object : stage.objects)
            ApplyStageObjects(object);
        if (stage.window_event == 1)
            PlayWindowEvent("window_morning");
        else if (stage.window_event == 2)
            PlayWindowEvent("window_day");
        // If a stage grants both, kind 0 is queued ahead of kind 1, and ApplyUpgrade takes them
        // from the front. The upgrade is enabled only when the list was empty; ApplyUpgrade
        // disables it once the list is empty again.
        for (int32_t kind : {0, 1}) {
            if (!(kind == 0 ? stage.upgrade_add : stage.upgrade_skin))
                continue;
            if (mPendingUpgrades.empty())
                EnableUpgrade(true);
            mPendingUpgrades.push_back(kind);
        }
    }
    // The threshold just reached becomes this stage's start, so it must be saved before the next
    // one overwrites it.
    mStageStartMoney = mNextStageMoney;
    mNextStageMoney = int32_t(StageThreshold(i));
}

// Adds up to two orders. The second pick is given the list that already holds the first, so it
// tries to differ. An unknown template or one without lists leaves out unchanged.
void OfficeDay::PickOrders(const ClientTemplate& client, std::vector<std::string>& out)
{
    Changed();
    const OrderTemplate* found = nullptr;
    for (const OrderTemplate& candidate : mSurvivalModel.orderTemplates)
        if (candidate.name == client.order_template) {
            found = &candidate;
            break;
        }
    if (!found || found->lists.empty())
        return;
    auto add = [&out](const std::string& name) {
        if (!name.empty())
            out.push_back(name);
    };
    const std::vector<OrderList>& lists = found->lists;
    if (Random01() < client.probability_multi_order) {
        add(PickOrder(lists[0], out, client.probability_ext_order));
        if (lists.size() > 1)
            add(PickOrder(lists[1], out, client.probability_ext_order));
    } else {
        // A single order comes from the second list if there is one, otherwise from the only list.
        add(PickOrder(lists.size() > 1 ? lists[1] : lists[0], out, client.probability_ext_order));
    }
}

// Draws by weight until a name is not among the chosen ones. After kMaxOrderDraws tries the last
// name is kept even if it repeats, so a list with a single order still ends the loop. An empty
// result means no entry has a positive weight.
std::string OfficeDay::PickOrder(const OrderList& list, const std::vector<std::string>& chosen, float ext)
{
    Changed();
    const bool extended = ext > 0;
    float total = 0;
    for (const OrderEntry& entry : list.orders)
        total += Weight(entry.probability);
    if (!(total > 0))
        return std::string();
    std::string name;
    for (int draw = 0; draw < kMaxOrderDraws; ++draw) {
        const float x = Random01() * total;
        float sum = 0;
        const OrderEntry* picked = nullptr;
        for (const OrderEntry& entry : list.orders) {
            const float weight = Weight(entry.probability);
            sum += weight;
            if (weight > 0)
                picked = &entry; // the last positive one when nothing exceeds x
            if (sum > x && weight > 0)
                break;
        }
        name = picked->order;
        // A positive ext rewrites the second character of names starting with '0' to 2, 3 or 4, so
        // "01" may become "03". This comes before the comparison, because the chosen names were
        // rewritten the same way.
        if (extended && name.size() >= 2 && name[0] == '0') {
            const int digit = std::max(2, std::min(4, Zelk::RandomInt(2, 4)));
            name[1] = char('0' + digit);
        }
        if (std::find(chosen.begin(), chosen.end(), name) == chosen.end())
            break;
    }
    return name;
}
