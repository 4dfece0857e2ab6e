#include "LevelDesigner.h"

#include "BalanceModel.h"
#include "ClientKinds.h"
#include "ConfigFiles.h"
#include "OfficeModel.h"
#include "game/core/LevelCalendar.h"
#include "game/world/OfficeObjectNames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace contentgen {

using namespace officenames;

namespace {

// A desk of the office: its worker's suffix and transform.
struct Desk {
    const char* suffix;
    const char* from;
    const char* to;
};

std::string Two(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

void AddDesk(DayOffice& office, const Desk& desk)
{
    const std::string s = desk.suffix;
    for (const std::string& name : {kWorker + s, kTable + s, kWorker + s + "_spec", kWorker + s + "_hp",
                                    kWorker + s + "_bubble"})
        office.objects.insert(name);
    office.transforms[kWorker + s] = {desk.from, desk.to};
}

void AddPlaces(DayOffice& office, int first, int last, bool withClients = true)
{
    for (int n = first; n <= last; ++n) {
        office.objects.insert(kClientPlace + Two(n));
        if (withClients)
            for (const std::string& name : {kClient + Two(n), kClient + Two(n) + "_hp", kClient + Two(n) + "_bubble"})
                office.objects.insert(name);
    }
}

void AddNames(DayOffice& office, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        office.objects.insert(name);
}

// What every office has: the room's decor, the boss, the bin, the first
// shelf and the pop-ups.
DayOffice BaseOffice()
{
    DayOffice office;
    AddNames(office, {"window", "carpet01", "plant01", "plant02", "plant03", "picture01", "picture02", kBoss,
                      kShelving01, kTrashBin, kBonus});
    return office;
}

void AddPhone(DayOffice& office) { AddNames(office, {"secretary_desk", kPhone, "phone_hp", "phone_bubble"}); }
void AddCoffee(DayOffice& office) { AddNames(office, {kSecretary, kCoffeeMachine, kCupboard}); }

// Only what the office model holds.
DayOffice Modelled(DayOffice office)
{
    const std::vector<std::string>& known = ModelObjects();
    for (auto it = office.objects.begin(); it != office.objects.end();)
        it = std::find(known.begin(), known.end(), *it) == known.end() ? office.objects.erase(it) : std::next(it);
    return office;
}

// The tool's own generator: the same numbers for the same seed everywhere.
class DayRandom {
public:
    explicit DayRandom(uint64_t seed) : mState(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    // In [0, 1).
    double Next()
    {
        mState ^= mState >> 12;
        mState ^= mState << 25;
        mState ^= mState >> 27;
        return double((mState * 0x2545F4914F6CDD1Dull) >> 11) / double(1ull << 53);
    }
    size_t Pick(size_t count) { return std::min(count - 1, size_t(Next() * double(count))); }

private:
    uint64_t mState;
};

double Between(int level, int first, int last, double from, double to)
{
    if (last == first)
        return from;
    return from + (to - from) * double(level - first) / double(last - first);
}

double TwoOrders(int level);
double ThreeOrders(int level);

// The clients of a day: the orders a day asks grow as planned for clients
// of one order each, and the clients who want two or three share them.
int ClientCount(int level)
{
    static const int kEarly[] = {5, 6, 6, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 12, 13, 13, 14, 12, 13, 13, 14, 14, 15};
    double orders = 0;
    if (level <= 26)
        orders = kEarly[level - 3];
    else if (level <= 40)
        orders = std::lround(Between(level, 26, 40, 15, 22));
    else
        orders = std::lround(Between(level, 41, 60, 18, 28));
    return int(std::lround(orders / (1 + TwoOrders(level) + 2 * ThreeOrders(level))));
}

// The two days before the phone are paced for a player who still thinks
// this long before every click.
constexpr double kNewcomerPause = 5;

// Shares of a day's clients who want two and three orders: two orders from
// day 11 (a tenth at first, 15 % from day 17, rising to 30 % over the second
// month and to 40 % over the third), three orders from day 45 (2 % rising to
// 12 %, at least one such client a day).
double TwoOrders(int level)
{
    if (level < 11)
        return 0;
    if (level < 17)
        return 0.10;
    if (level <= 26)
        return 0.15;
    if (level <= 40)
        return Between(level, 27, 40, 0.15, 0.30);
    return Between(level, 41, 60, 0.30, 0.40);
}

double ThreeOrders(int level) { return level < 45 ? 0 : Between(level, 45, 60, 0.02, 0.12); }

// The two-step orders the second teaching day taught come from the day after.
int MaxStage(int level) { return level < 3 ? 1 : level < 26 ? 2 : level < 41 ? 3 : 4; }

// The client types of a day, the most patient first.
std::vector<std::string> ClientTypes(int level)
{
    if (level <= 20)
        return level >= 17 ? std::vector<std::string>{"student", "clerk", "lady"}
                           : std::vector<std::string>{"student", "clerk"};
    if (level <= 40)
        return level >= 30 ? std::vector<std::string>{"clerk", "lady", "banker"}
                           : std::vector<std::string>{"clerk", "lady"};
    return {"lady", "banker"};
}

bool IsVip(int level, int index)
{
    if (level <= 41)
        return index == 2; // one caller a day while the phone is new
    return index % 6 == 5;
}

// A stage drawn by the month's weights.
int DrawStage(int level, DayRandom& random)
{
    static const double kWeights[4][4] = {{1, 0, 0, 0}, {0.7, 0.3, 0, 0}, {0.45, 0.35, 0.2, 0}, {0.35, 0.3, 0.2, 0.15}};
    const int top = MaxStage(level);
    const double x = random.Next();
    double sum = 0;
    for (int s = 1; s <= top; ++s) {
        sum += kWeights[top - 1][s - 1];
        if (x < sum)
            return s;
    }
    return top;
}

// The order of the variant at the stage, or at the highest stage below it
// that the office makes; empty when none.
std::string OrderAt(const std::set<std::string>& producible, const std::string& variant, int stage)
{
    for (; stage >= 1; --stage) {
        const std::string word = "0" + std::to_string(stage) + variant;
        if (producible.count(word))
            return word;
    }
    return std::string();
}

// How many orders each of a day's clients wants: the day's shares of two-
// and three-order clients among those who are not VIPs (a VIP calls about
// one order), placed by the day's draws.
std::vector<int> OrderCounts(int level, const std::vector<bool>& vips, DayRandom& random)
{
    std::vector<size_t> open;
    for (size_t i = 0; i < vips.size(); ++i)
        if (!vips[i])
            open.push_back(i);
    const double all = double(vips.size());
    int three = int(std::lround(ThreeOrders(level) * all));
    if (ThreeOrders(level) > 0)
        three = std::max(three, 1);
    const int two = int(std::lround(TwoOrders(level) * all));
    std::vector<int> counts(vips.size(), 1);
    for (int k = 0; k < three + two && !open.empty(); ++k) {
        const size_t at = random.Pick(open.size());
        counts[open[at]] = k < three ? 3 : 2;
        open.erase(open.begin() + long(at));
    }
    return counts;
}

// The clients of a day at the given spacing; the draws depend on the day
// alone, so a wider spacing moves the times and nothing else.
std::vector<ClientVisit> MakeClients(int level, OfficeRoutes& routes, double spacing, double pause)
{
    const DayOffice& office = routes.Office();
    DayRandom random{uint64_t(level)};
    const std::set<std::string> producible = ProducibleOrders(office);
    std::vector<std::string> variants;
    for (const std::string& order : producible)
        if (order[1] == '1')
            variants.push_back(order.substr(2));
    const std::vector<std::string> types = ClientTypes(level);
    const bool phone = office.objects.count(kPhone) > 0;
    // The client place farthest from the shelves stands for all.
    std::string farthest;
    for (const std::string& name : office.objects)
        if (name.rfind(kClientPlace, 0) == 0)
            farthest = name;
    const int count = ClientCount(level);
    std::vector<bool> vips;
    for (int i = 0; i < count; ++i)
        vips.push_back(phone && IsVip(level, i));
    const std::vector<int> counts = OrderCounts(level, vips, random);
    std::vector<ClientVisit> clients;
    double arrival = 1;
    for (int i = 0; i < count; ++i) {
        ClientVisit visit;
        // Each gap varies by up to 15 %, so clients never bunch up however
        // long the day; a client with more orders keeps the boss longer, and
        // the next one comes that much later.
        const double u = (random.Next() * 2 - 1) * 0.15;
        visit.time = std::round(arrival * 10) / 10;
        arrival += spacing * (1 + u) * (1 + 0.5 * (counts[size_t(i)] - 1));
        visit.vip = vips[size_t(i)];
        visit.type = visit.vip ? CallerKind() : types[random.Pick(types.size())];
        // Different variants, each at a drawn stage.
        std::vector<std::string> left = variants;
        std::vector<int> stages;
        for (int k = 0; k < counts[size_t(i)] && !left.empty(); ++k) {
            const size_t at = random.Pick(left.size());
            const int stage = DrawStage(level, random);
            visit.orders.push_back(OrderAt(producible, left[at], stage));
            stages.push_back(stage);
            left.erase(left.begin() + long(at));
        }
        // Orders one boss cannot serve alone while the client's patience
        // lasts go to the month's most patient client type; then they come a
        // stage lower, the last order above stage 1 first; as a last resort
        // the client wants one order less.
        auto fits = [&] {
            return PatienceHolds(
                PatienceAtHandOvers(visit.type, 0, 0, ServedAlone(routes, farthest, visit.type, visit.orders, pause)),
                false);
        };
        if (!visit.vip && !fits())
            visit.type = types.front();
        while (!visit.orders.empty() && !fits()) {
            size_t last = visit.orders.size();
            while (last > 0 && visit.orders[last - 1][1] == '1')
                --last;
            if (last > 0)
                visit.orders[last - 1] = OrderAt(producible, visit.orders[last - 1].substr(2), visit.orders[last - 1][1] - '1');
            else if (visit.orders.size() > 1)
                visit.orders.pop_back();
            else
                break;
        }
        if (visit.orders.empty() || visit.orders.front().empty())
            visit.orders = {"0101"};
        clients.push_back(visit);
    }
    std::stable_sort(clients.begin(), clients.end(),
                     [](const ClientVisit& a, const ClientVisit& b) { return a.time < b.time; });
    // The light changes with the first client at or after 35 % and 70 % of
    // the day.
    const double length = clients.empty() ? 0 : clients.back().time;
    bool morning = false;
    for (ClientVisit& visit : clients) {
        if (!morning && visit.time >= 0.35 * length) {
            visit.window = "window_morning";
            morning = true;
        } else if (morning && visit.time >= 0.7 * length) {
            visit.window = "window_day";
            break;
        }
    }
    return clients;
}

bool Blinks(const std::string& name)
{
    if (name.size() > 3 && (name.find("_hp") != std::string::npos || name.find("_bubble") != std::string::npos))
        return false;
    for (const char* prefix : {kWorker, kTable, kClientPlace, kShelving})
        if (name.rfind(prefix, 0) == 0)
            return true;
    for (const char* device : {kPhone, kSafe, kCupboard, kCoffeeMachine, kConferencePlace, kPresentationPlace,
                               kAirConditioner, kStereoSystem, kMiniBar, "secretary_desk"})
        if (name == device)
            return true;
    return false;
}

} // namespace

std::string WorkerLook(const std::string& worker)
{
    static const std::map<std::string, std::string> kLooks = {
        {"worker01a", "w3"}, {"worker02a", "w1"}, {"worker03a", "w4"}, {"worker04a", "w2"},
        {"worker01b", "w2"}, {"worker02b", "w3"}, {"worker03b", "w1"}, {"worker04b", "w4"}};
    auto found = kLooks.find(worker);
    return found == kLooks.end() ? std::string() : found->second;
}

const std::vector<EarlyDayPlan>& EarlyDays()
{
    static const std::vector<EarlyDayPlan> days = {
        {2, "the grey desk with the blue folder (two-step orders), the door and the engineer",
         {"worker01a", kTable01a, kDoor, kEngineer}},
        {3, "two more client places", {kClientPlace + Two(2), kClientPlace + Two(5)}},
        {4, "the ink shelf and the blue desk that makes reports from ink", {"shelving02", "worker03a", "table03a"}},
        {5, "the phone", {"secretary_desk", kPhone}},
        {6, "the safe", {kSafe}},
        {7, "the coffee machine and the secretary", {kSecretary, kCoffeeMachine, kCupboard}},
        {8, "two more client places", {kClientPlace + Two(1), kClientPlace + Two(6)}},
    };
    return days;
}

DayOffice CareerOffice(int level)
{
    // The office the teaching days taught: the red desk (table04a) and the
    // green one (table02a) on paper, the grey desk with the blue folder
    // (table01a); each early day adds one thing to it (EarlyDays).
    DayOffice office = BaseOffice();
    AddNames(office, {kDoor, kEngineer});
    AddDesk(office, {"01a", "0100", "0200"});
    AddDesk(office, {"02a", "paper", "0102"});
    AddDesk(office, {"04a", "paper", "0101"});
    if (level >= 4) {
        AddNames(office, {"shelving02"});
        AddDesk(office, {"03a", "ink", "0103"});
    }
    if (level >= 5)
        AddPhone(office);
    if (level >= 6)
        AddNames(office, {kSafe});
    if (level >= 7)
        AddCoffee(office);
    if (level >= 10)
        AddNames(office, {kMiniBar});
    if (level >= 12)
        AddNames(office, {kConferencePlace});
    if (level >= 16)
        AddNames(office, {kPresentationPlace});
    if (level >= 21) {
        AddNames(office, {"shelving03", kAirConditioner});
        AddDesk(office, {"01b", "clips", "0104"});
        AddDesk(office, {"02b", "clips", "0105"});
    }
    if (level >= 24)
        AddNames(office, {kStereoSystem});
    if (level >= 26)
        AddDesk(office, {"03b", "0200", "0300"});
    if (level >= 41)
        AddDesk(office, {"04b", "0300", "0400"});
    else if (level >= 30)
        AddDesk(office, {"04b", "0100", "0200"});
    AddPlaces(office, level < 8 ? 2 : 1, level < 8 ? 5 : level <= 20 ? 6 : level <= 40 ? 7 : 8);
    if (level >= 41)
        office.tableSkin = "walnut";
    return Modelled(office);
}

DayOffice SurvivalStartOffice(int file)
{
    DayOffice office = BaseOffice();
    AddPhone(office);
    AddNames(office, {kSafe, "shelving02"});
    AddDesk(office, {"02a", "paper", "0101"});
    AddDesk(office, {"03a", "paper", "0102"});
    AddDesk(office, {"04a", "ink", "0103"});
    if (file == 1) {
        AddPlaces(office, 2, 3);
        return Modelled(office);
    }
    AddNames(office, {"shelving03", kDoor, kEngineer, kAirConditioner});
    AddDesk(office, {"01a", "0100", "0200"});
    AddDesk(office, {"01b", "clips", "0104"});
    if (file == 2) {
        AddPlaces(office, 1, 5);
        return Modelled(office);
    }
    AddDesk(office, {"02b", "clips", "0105"});
    AddDesk(office, {"03b", "0200", "0300"});
    AddPlaces(office, 1, 6);
    office.tableSkin = "walnut";
    return Modelled(office);
}

DayOffice SurvivalLaterObjects(int file)
{
    DayOffice later;
    AddCoffee(later);
    AddNames(later, {kMiniBar, kConferencePlace, kPresentationPlace});
    if (file == 1) {
        AddDesk(later, {"01a", "0100", "0200"});
        AddPlaces(later, 1, 1, false);
        AddPlaces(later, 4, 6, false);
    } else if (file == 2) {
        AddNames(later, {kStereoSystem});
        AddDesk(later, {"02b", "clips", "0105"});
        AddDesk(later, {"03b", "0200", "0300"});
        AddPlaces(later, 6, 7, false);
    } else {
        AddNames(later, {kStereoSystem});
        AddDesk(later, {"04b", "0300", "0400"});
        AddPlaces(later, 7, 8, false);
        later.tableSkin = "walnut";
    }
    return Modelled(later);
}

std::set<std::string> ProducibleOrders(const DayOffice& office)
{
    static const char* const kShelfThings[3][2] = {{kShelving01, "paper"}, {"shelving02", "ink"}, {"shelving03", "clips"}};
    std::set<std::string> raw;
    for (const auto& shelf : kShelfThings)
        if (office.objects.count(shelf[0]))
            raw.insert(shelf[1]);
    std::set<int> stages;
    std::set<std::string> variants;
    for (const auto& worker : office.transforms) {
        if (!office.objects.count(worker.first))
            continue;
        const std::string& from = worker.second.first;
        const std::string& to = worker.second.second;
        if (raw.count(from) && to.size() == 4 && to[0] == '0' && to[1] == '1')
            variants.insert(to.substr(2));
        else if (from.size() == 4 && to.size() == 4 && to[1] == from[1] + 1)
            stages.insert(to[1] - '0');
    }
    std::set<std::string> orders;
    for (const std::string& variant : variants)
        for (int stage = 1; stage <= 4 && (stage == 1 || stages.count(stage)); ++stage)
            orders.insert("0" + std::to_string(stage) + variant);
    return orders;
}

void AddDayObjects(const DayOffice& office, const DayOffice* previous, const DayOffice* later, XmlElement& root)
{
    static const std::map<std::string, std::string> kShelfSkins = {
        {kShelving01, "paper"}, {"shelving02", "ink"}, {"shelving03", "clips"}};
    XmlElement& objects = root.Add("objects");
    for (const std::string& name : ModelObjects()) {
        const bool now = office.objects.count(name) > 0;
        const bool afterwards = !now && later && later->objects.count(name) > 0;
        if (!now && !afterwards)
            continue;
        const DayOffice& source = now ? office : *later;
        XmlElement& object = objects.Add("object");
        object.Set("name", name);
        std::string skin;
        bool idle = false;
        const auto transform = source.transforms.find(name);
        if (transform != source.transforms.end()) {
            object.Set("skin", WorkerLook(name));
            object.Set("transform_from", transform->second.first).Set("transform_to", transform->second.second);
        } else if (kShelfSkins.count(name)) {
            skin = kShelfSkins.at(name);
            idle = true;
        } else if (name.rfind(kTable, 0) == 0) {
            skin = source.tableSkin;
            idle = true;
        } else if (name.rfind(kClientPlace, 0) == 0) {
            skin = "stool";
            idle = true;
        } else if (name.rfind("plant", 0) == 0) {
            skin = "fern";
            idle = true;
        } else if (name.rfind("picture", 0) == 0) {
            skin = "city";
            idle = true;
        } else if (name == "carpet01") {
            skin = "grey";
            idle = true;
        } else if (name == "window" || name == kTrashBin || name == kMiniBar || name == "secretary_desk") {
            idle = true;
        }
        if (!skin.empty())
            object.Set("skin", skin);
        if (idle)
            object.Set("anim", "idle");
        const bool indicator = name.find("_hp") != std::string::npos || name.find("_bubble") != std::string::npos;
        if (afterwards || indicator || name == kEngineer)
            object.Set("stop", "true");
        if (!now || !previous)
            continue;
        if (!previous->objects.count(name) && Blinks(name))
            object.Set("old_skin", "none");
        else if (name.rfind(kTable, 0) == 0 && previous->objects.count(name) && previous->tableSkin != office.tableSkin)
            object.Set("old_skin", previous->tableSkin);
    }
}

int TutorialGoal(int level) { return level == 1 || level == 2 ? 90 : 0; }

int TutorialExpert(int level) { return level == 1 || level == 2 ? 150 : 0; }

namespace {

// A day's office and clients at the narrowest spacing (from 8 s up in steps
// of 3 %) at which the balance model finds that one boss keeps up, with the
// goals its money gives.
DayPlan PlanDay(int level)
{
    DayPlan plan;
    plan.level = level;
    plan.office = CareerOffice(level);
    plan.spacing = 8;
    std::string why;
    OfficeRoutes routes(plan.office);
    // The days before the phone are a newcomer's: one boss who thinks five
    // seconds before every click keeps up with them.
    const double pause = plan.office.objects.count(kPhone) ? 0 : kNewcomerPause;
    for (int widen = 0; widen < 80; ++widen) {
        plan.clients = MakeClients(level, routes, plan.spacing, pause);
        if (BossKeepsUp(plan, routes, why, pause))
            break;
        plan.spacing = std::round(plan.spacing * 1.03 * 100) / 100;
    }
    GoalMoney(level, plan.clients, plan.goal, plan.expert);
    return plan;
}

} // namespace

DayPlan DesignDay(int level)
{
    // Every day planned once; a day's goal and its expert money are never
    // below the day before's (a goal raised takes the expert money along, so
    // it keeps its distance above the goal).
    static const std::vector<DayPlan> plans = [] {
        std::vector<DayPlan> all;
        int goal = TutorialGoal(2);
        int expert = TutorialExpert(2);
        for (int day = 3; day <= kCareerLevelCount; ++day) {
            all.push_back(PlanDay(day));
            DayPlan& plan = all.back();
            if (plan.goal < goal) {
                plan.expert += goal - plan.goal;
                plan.goal = goal;
            }
            plan.expert = std::max(plan.expert, expert);
            goal = plan.goal;
            expert = plan.expert;
        }
        return all;
    }();
    return plans[size_t(std::clamp(level, 3, 60) - 3)];
}

XmlElement DesignedLevelFile(int level)
{
    if (level < 3)
        return BuildLevelFile(level);
    const DayPlan plan = DesignDay(level);
    const std::string n = std::to_string(level);
    XmlElement root("level");
    root.Set("briefing", "lvl" + n + "_brief").Set("debriefing_bad", "lvl" + n + "_bad");
    root.Set("debriefing_good", "lvl" + n + "_good").Set("debriefing_perfect", "lvl" + n + "_perfect");
    root.Add("params").Set("normal", plan.goal).Set("expert", plan.expert);
    DayOffice previous;
    if (level == 3) {
        previous.objects = LevelObjects(2);
    } else {
        previous = CareerOffice(level - 1);
    }
    AddDayObjects(plan.office, &previous, nullptr, root);
    XmlElement& queue = root.Add("events_queue");
    XmlElement& timeline = queue.Add("clients_timeline");
    for (const ClientVisit& visit : plan.clients) {
        XmlElement& point = timeline.Add("time_point");
        point.SetFloat("time", visit.time).Set("event", visit.type);
        if (!visit.window.empty())
            point.Set("window_event", visit.window);
        point.Set("vip", visit.vip ? 1 : 0);
        XmlElement& orders = point.Add("orders");
        for (const std::string& order : visit.orders)
            orders.Add("order").Set("name", order);
    }
    // Breakdowns the game reads and leaves to its own timers.
    const double length = plan.clients.empty() ? 60 : plan.clients.back().time;
    if (plan.office.objects.count(kAirConditioner)) {
        XmlElement& list = queue.Add("air_conditioner_timeline");
        for (double share : {0.3, 0.7})
            list.Add("time_point").SetFloat("time", std::round(length * share));
    }
    if (plan.office.objects.count(kStereoSystem)) {
        XmlElement& list = queue.Add("stereosystem_timeline");
        for (double share : {0.4, 0.8})
            list.Add("time_point").SetFloat("time", std::round(length * share));
    }
    std::set<std::string> day = plan.office.objects;
    day.insert("anchor");
    AddLevelGraphs(day, root);
    return root;
}

} // namespace contentgen
