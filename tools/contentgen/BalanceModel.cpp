/*
 * Works out what a career day pays and whether one boss can serve its clients before their
 * patience runs out. Routes feed order times, order times feed a client's hand-over times, and
 * those feed its patience; BossKeepsUp runs this chain over a whole day, carrying the boss's place
 * and free time from client to client. Speeds, timeouts and prices come from the same tables the
 * office file is written from. Failures travel as numbers: -1 for no route, 1e6 seconds for an
 * order nobody can make.
 */
#include "BalanceModel.h"

#include "ClientKinds.h"
#include "ConfigFiles.h"
#include "OfficeModel.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

int RoundTo10(double money) { return int(std::lround(money / 10)) * 10; }

// Does not clamp, so a level outside first to last runs on along the same line, and first must
// differ from last. Level 10 between 3 and 20, from 0.45 to 0.60, gives about 0.512.
double Linear(int level, int first, int last, double from, double to)
{
    return from + (to - from) * double(level - first) / double(last - first);
}

// The worker who makes the order's stage from the step before, or the
// first-stage worker of its variant; empty when the office has none.
std::string WorkerFor(const DayOffice& office, const std::string& order, int stage)
{
    for (const auto& worker : office.transforms) {
        if (!office.objects.count(worker.first))
            continue;
        const std::string& from = worker.second.first;
        const std::string& to = worker.second.second;
        // Order 0201 starts from 0101: the stage digit becomes 1 and the variant digits stay.
        if (stage == 1 && to == order.substr(0, 1) + "1" + order.substr(2))
            return worker.first;
        // Later stages match on the stage digit alone, so a worker turning 0101 into 0201 serves
        // every variant. The length test keeps out raw materials such as paper.
        if (stage > 1 && from.size() == 4 && to.size() == 4 && to[1] == char('0' + stage) && from[1] == char('0' + stage - 1))
            return worker.first;
    }
    return std::string();
}

std::string ShelfFor(const DayOffice& office, const std::string& worker)
{
    const std::string& thing = office.transforms.at(worker).first;
    return thing == "paper" ? "shelving01" : thing == "ink" ? "shelving02" : "shelving03";
}

} // namespace

double GoalShare(int level)
{
    if (level <= 20)
        return Linear(level, 3, 20, 0.45, 0.60);
    if (level <= 40)
        return Linear(level, 21, 40, 0.50, 0.65);
    return Linear(level, 41, 60, 0.55, 0.72);
}

void GoalMoney(int level, const std::vector<ClientVisit>& clients, int& goal, int& expert)
{
    double money = 0;
    // Each visit needs at least one order, because size() - 1 is unsigned and would wrap round on
    // an empty list.
    for (const ClientVisit& visit : clients)
        money += ClientKindValue(visit.type, "client_money_g") +
                 ClientKindValue(visit.type, "client_money_y") * double(visit.orders.size() - 1);
    const double g = GoalShare(level);
    goal = RoundTo10(money * g);
    // The cap is rounded down, not to the nearest ten. With 1234 of money on day 60, g is 0.72 and
    // the goal 890; 1135.28 would round to 1140, and the cap brings expert to 1130.
    expert = std::min(RoundTo10(money * (g + 0.2)), int(money * 0.92) / 10 * 10);
}

OfficeRoutes::OfficeRoutes(const DayOffice& office) : mOffice(office), mNames(office.objects)
{
    mNames.insert("anchor");
}

// One search from a start point is kept for all later questions from it. OrderSeconds and Serve
// each put a length of their own in place of -1.
double OfficeRoutes::Length(const std::string& from, const std::string& to)
{
    auto found = mFrom.find(from);
    if (found == mFrom.end())
        found = mFrom.emplace(from, BossRoutes(mNames, from)).first;
    auto length = found->second.find(to);
    return length == found->second.end() ? -1 : length->second;
}

// With every walk 220 pixels, no pause and a w1 worker, a one-stage order costs 2 s to the shelf,
// 2 s to the table, 1 s to collect and 2 s back: boss is 7, and done is 11 with the 4 s of work.
OrderTime OrderSeconds(OfficeRoutes& routes, const std::string& place, const std::string& order, double pause)
{
    const DayOffice& office = routes.Office();
    const double speed = OfficeParam("boss_move_speed");
    const double click = OfficeParam("boss_interaction_timeout") + pause;
    OrderTime time;
    std::string at = place;
    auto walk = [&](const std::string& to) {
        const double length = routes.Length(at, to);
        // A missing route counts as 2000 pixels, about 9 s at speed 220: slow, but not impossible.
        const double seconds = (length < 0 ? 2000 : length) / speed + click;
        time.boss += seconds;
        time.done += seconds;
        at = to;
    };
    // The second character of a four-character order is its last stage, so 0201 runs stages 1 and
    // 2.
    const int stages = order.size() == 4 ? order[1] - '0' : 1;
    for (int stage = 1; stage <= stages; ++stage) {
        const std::string worker = WorkerFor(office, order, stage);
        if (worker.empty())
            return {1e6, 1e6};
        if (stage == 1)
            walk(ShelfFor(office, worker));
        // Drops the six letters of "worker", so worker02a works at table02a.
        walk("table" + worker.substr(6));
        // The worker works while the boss may see to others; the product is
        // collected with one more click.
        time.done += WorkerLookValue(WorkerLook(worker), "worker_work_time_g") + click;
        time.boss += click;
    }
    walk(place);
    return time;
}

// With patience speed 1, service effect 10, greeting 5 s after arrival, 2 s of thinking and
// hand-overs at 20 and 40, patience is 95 at the greeting, 82 at the first hand-over, 92 after its
// gift and 72 at the second.
std::vector<double> PatienceAtHandOvers(const std::string& type, double arrival, double greeted,
                                        const std::vector<double>& handOvers)
{
    const double speed = ClientKindValue(type, "client_patience_speed");
    const double service = ClientKindValue(type, "client_service_effect");
    const double timeout = OfficeParam("service_timeout");
    double patience = 100 - speed * std::max(0.0, greeted - arrival);
    std::vector<double> at;
    double waited = 0;
    double from = greeted + ClientKindValue(type, "client_decision_timeout");
    for (double handOver : handOvers) {
        const double wait = std::max(0.0, handOver - from);
        patience -= speed * wait;
        waited += wait;
        at.push_back(patience);
        if (waited < timeout)
            patience = std::min(100.0, patience + service);
        from = handOver;
    }
    return at;
}

bool PatienceHolds(const std::vector<double>& patience, bool inTurn)
{
    const double red = OfficeParam("patience_r_level");
    // With red at 15, the first hand-over needs 15 + 0.15 * 85 = 27.75; later ones need 15 alone
    // or 5 in turn. An empty list holds.
    for (size_t k = 0; k < patience.size(); ++k)
        if (patience[k] < (k == 0 ? red + 0.15 * (100 - red) : inTurn ? OfficeParam("patience_critical") : red))
            return false;
    return true;
}

namespace {

// The boss at from serves one client at its place from t on: the hand-over
// times of its orders; bossFree becomes the time he is free again and at
// where he stands.
std::vector<double> Serve(OfficeRoutes& routes, const ClientVisit& visit, const std::string& place, double t,
                          std::string& at, double pause, double& greeted, double& bossFree)
{
    const DayOffice& office = routes.Office();
    const double speed = OfficeParam("boss_move_speed");
    const double click = OfficeParam("boss_interaction_timeout") + pause;
    if (visit.vip && office.objects.count("phone")) {
        // The call is answered first.
        t += std::max(0.0, routes.Length(at, "phone")) / speed + click;
        at = "phone";
    }
    t += std::max(0.0, routes.Length(at, place)) / speed + click;
    greeted = t;
    // The boss sees to each order once the client has named it (after its
    // thinking, then at each hand-over); while the workers work he is free
    // for other clients.
    double named = t + ClientKindValue(visit.type, "client_decision_timeout");
    std::vector<double> handOvers;
    for (const std::string& order : visit.orders) {
        const OrderTime time = OrderSeconds(routes, place, order, pause);
        const double start = std::max(t, named);
        // The boss is free after his own seconds, while the client waits for done. Greeted at 0,
        // with 2 s of thinking and two orders of 7 and 11 s, the client gets them at 13 and 24,
        // and the boss is free at 20.
        t = start + time.boss;
        named = start + time.done;
        handOvers.push_back(named);
    }
    at = place;
    bossFree = t;
    return handOvers;
}

} // namespace

std::vector<double> ServedAlone(OfficeRoutes& routes, const std::string& place, const std::string& type,
                                const std::vector<std::string>& orders, double pause)
{
    ClientVisit visit;
    visit.type = type;
    visit.orders = orders;
    std::string at = place;
    double greeted = 0;
    double free = 0;
    // Starting one click before 0 cancels the click of the greeting.
    return Serve(routes, visit, place, -OfficeParam("boss_interaction_timeout") - pause, at, pause, greeted, free);
}

// The routes must be built from the plan's own office, since the places come from the plan and the
// workers from the routes.
bool BossKeepsUp(const DayPlan& plan, OfficeRoutes& routes, std::string& why, double pause)
{
    std::vector<std::string> places;
    for (const std::string& name : plan.office.objects)
        if (name.rfind("client_place", 0) == 0)
            places.push_back(name);
    if (places.empty())
        return false;
    double free = 0;
    std::string at = "boss_home";
    for (size_t i = 0; i < plan.clients.size(); ++i) {
        const ClientVisit& visit = plan.clients[i];
        const std::string& place = places[i % places.size()];
        std::string alone = at;
        double greeted = 0;
        double unused = 0;
        // This trial works on a copy of the boss's place and drops his free time, so the real
        // queue below is not disturbed.
        const std::vector<double> first = Serve(routes, visit, place, visit.time, alone, pause, greeted, unused);
        const bool canAlone = PatienceHolds(PatienceAtHandOvers(visit.type, visit.time, greeted, first), false);
        const std::vector<double> turn =
            Serve(routes, visit, place, std::max(free, visit.time), at, pause, greeted, free);
        if (canAlone && !PatienceHolds(PatienceAtHandOvers(visit.type, visit.time, greeted, turn), true)) {
            why = "client " + std::to_string(i + 1) + " (" + visit.type + ") loses its patience waiting its turn";
            return false;
        }
    }
    return true;
}

} // namespace contentgen
