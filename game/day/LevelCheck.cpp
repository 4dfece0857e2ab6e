#include "game/day/LevelCheck.h"

#include "framework/base/StringUtil.h"
#include "game/world/Client.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/OfficeWorld.h"
#include "game/world/PathGraphSet.h"
#include "game/world/SaturatedInt.h"
#include "game/world/SceneObject.h"
#include "game/world/Shelving.h"
#include "game/world/Worker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// The numbers of a level file: where their elements lie below the root, the
// attribute, and the reader it goes through.
struct NumberField {
    const wchar_t* path;
    const wchar_t* attribute;
    XmlNumber kind;
};

const NumberField kLevelNumbers[] = {
    {L"params", L"normal", XmlNumber::Integer},
    {L"params", L"expert", XmlNumber::Integer},
    {L"events_queue/clients_timeline/time_point", L"time", XmlNumber::Float},
    {L"events_queue/clients_timeline/time_point", L"vip", XmlNumber::Integer},
    {L"events_queue/air_conditioner_timeline/time_point", L"time", XmlNumber::Float},
    {L"events_queue/air_conditioner_timeline/time_point", L"vip", XmlNumber::Integer},
    {L"events_queue/stereosystem_timeline/time_point", L"time", XmlNumber::Float},
    {L"events_queue/stereosystem_timeline/time_point", L"vip", XmlNumber::Integer},
    {L"objects//object", L"stop", XmlNumber::Boolean},
    {L"graphs/graph/points/point", L"x", XmlNumber::Integer},
    {L"graphs/graph/points/point", L"y", XmlNumber::Integer},
    {L"graphs/graph/edges/edge", L"z_order", XmlNumber::Integer},
    {L"stages/stage", L"money", XmlNumber::Integer},
    {L"stages/stage", L"upgrade_add", XmlNumber::Boolean},
    {L"stages/stage", L"upgrade_skin", XmlNumber::Boolean},
    {L"stages/stage/clients", L"vip", XmlNumber::Boolean},
    {L"stages/stage/clients", L"client_time_spawn_min", XmlNumber::Float},
    {L"stages/stage/clients", L"client_time_spawn_max", XmlNumber::Float},
    {L"stages/stage/clients", L"probability_spawn", XmlNumber::Float},
    {L"stages/stage/clients", L"probability_ext_order", XmlNumber::Float},
    {L"stages/stage/clients", L"probability_multi_order", XmlNumber::Float},
    {L"order_template/order_list", L"probability", XmlNumber::Float},
    {L"order_template/order_list/orders", L"probability", XmlNumber::Float},
};

std::string Narrow(const std::wstring& text) { return Zelk::WStringToString(text); }

// A text shown in a message: long ones are cut.
std::string Shown(const std::string& text)
{
    constexpr size_t kLongest = 40;
    return text.size() <= kLongest ? text : text.substr(0, kLongest) + "...";
}

std::string NotMade(const std::string& order) { return "the order \"" + Shown(order) + "\""; }

// The objects a day has to play with, by name: those present and switched
// on, and for survival what its stages and add upgrades bring by then.
struct LevelProduction {
    std::set<std::string> present;

    void AddActive(const OfficeWorld& world)
    {
        for (SceneObject* object : world.Objects())
            if (object->IsActive())
                present.insert(object->GetName());
    }
    void Add(const std::vector<StageObject>& objects)
    {
        for (const StageObject& object : objects)
            present.insert(object.name);
    }
    bool Has(const std::string& name) const { return present.count(name) != 0; }

    // Every word the boss can carry: the things of the shelves, the safe's
    // money, and whatever a worker whose table is there too (the boss hands
    // the worker its item at the table) makes of a word already there, again
    // and again. A product's number comes from its item's digits and never
    // grows longer, so the words are few and the walk ends.
    std::set<std::string> Made(const OfficeWorld& world) const
    {
        std::set<std::string> made;
        std::vector<std::pair<std::string, std::string>> desks;
        for (const std::string& name : present)
            for (SceneObject* object : world.FindAll(name)) {
                if (Worker* worker = ObjectAs<Worker>(object)) {
                    if (Has(worker->GetTableName()))
                        desks.emplace_back(worker->GetTransformFrom(), worker->GetTransformTo());
                } else if (Shelving* shelf = ObjectAs<Shelving>(object)) {
                    made.insert(shelf->GetThing());
                } else if (name == officenames::kSafe && !object->GetItem().empty()) {
                    made.insert(object->GetItem());
                }
            }
        std::vector<std::string> pending(made.begin(), made.end());
        while (!pending.empty()) {
            const std::string item = pending.back();
            pending.pop_back();
            for (const auto& desk : desks)
                if (Worker::Takes(desk.first, item)) {
                    std::string product = Worker::ProductOf(item, desk.second);
                    if (made.insert(product).second)
                        pending.push_back(std::move(product));
                }
        }
        return made;
    }
};

// The place object the boss is sent to for the client of that name.
std::string PlaceOfClient(const std::string& name)
{
    using namespace officenames;
    return kClientPlace + (name.compare(0, NameLength(kClient), kClient) == 0 ? name.substr(NameLength(kClient)) : name);
}

// What a perfect player needs to serve a client: the boss stands at the
// client's place when it names its order, walks at boss_move_speed (no
// boost) along the shortest walk of his graph (the straight line where his
// graph does not join two points) to a shelf or the safe, then from desk to
// desk, each worker making at once and at its quickest (worker_work_time_g),
// and back; nothing else delays him. Clicks and animations take no time.
class Serving {
public:
    Serving(const OfficeWorld& world, const LevelProduction& objects) : mWorld(world)
    {
        auto graphs = world.walkGraphs.find(officenames::kBoss);
        if (graphs != world.walkGraphs.end() && graphs->second)
            mGraph.CopyFrom(graphs->second->GetMergedGraph());
        for (const std::string& name : objects.present)
            for (SceneObject* object : world.FindAll(name)) {
                if (Worker* worker = ObjectAs<Worker>(object)) {
                    if (objects.Has(worker->GetTableName()))
                        mDesks.push_back({worker->GetTransformFrom(), worker->GetTransformTo(),
                                          worker->GetTableName(),
                                          std::max(0.0, double(worker->GetParams().worker_work_time_g))});
                } else if (Shelving* shelf = ObjectAs<Shelving>(object)) {
                    mSources.emplace_back(shelf->GetThing(), name);
                } else if (name == officenames::kSafe && !object->GetItem().empty()) {
                    mSources.emplace_back(object->GetItem(), name);
                }
            }
    }

    // Seconds from the order named at the place to its hand-over there;
    // infinity when nothing in the level makes it.
    double OrderSeconds(const std::string& place, const std::string& order)
    {
        // The least time to hold each word at each point, relaxed until
        // nothing gets quicker (the words are few, see Made).
        std::map<std::pair<std::string, std::string>, double> best;
        std::vector<std::pair<std::string, std::string>> pending;
        auto reach = [&](const std::string& word, const std::string& at, double seconds) {
            auto found = best.find({word, at});
            if (found != best.end() && found->second <= seconds)
                return;
            best[{word, at}] = seconds;
            pending.emplace_back(word, at);
        };
        for (const auto& source : mSources)
            reach(source.first, source.second, WalkSeconds(place, source.second));
        while (!pending.empty()) {
            const auto held = pending.back();
            pending.pop_back();
            const double seconds = best[held];
            for (const Desk& desk : mDesks)
                if (Worker::Takes(desk.from, held.first))
                    reach(Worker::ProductOf(held.first, desk.to), desk.table,
                          seconds + WalkSeconds(held.second, desk.table) + desk.making);
        }
        double quickest = std::numeric_limits<double>::infinity();
        for (const auto& held : best)
            if (held.first.first == order)
                quickest = std::min(quickest, held.second + WalkSeconds(held.first.second, place));
        return quickest;
    }

    // The places a client can come to (see CheckClientPlaces).
    std::vector<std::string> Places() const
    {
        std::vector<std::string> places;
        for (Client* client : mWorld.Clients()) {
            if (!client || client->GetState() != Client::kPlaceFree || client->IsVisible())
                continue;
            places.push_back(PlaceOfClient(client->GetName()));
        }
        return places;
    }

    // The patience a client of the kind keeps after it is served the orders
    // in turn at the place, each from the hand-over of the one before (its
    // thinking costs none); below 0.0001 it has left. The order it cannot
    // wait for and the seconds it needs go to late and needed.
    double PatienceLeft(const ClientParams& kind, const std::string& place, const std::vector<std::string>& orders,
                        std::string& late, double& needed)
    {
        double patience = 100, waited = 0;
        for (const std::string& order : orders) {
            const double seconds = OrderSeconds(place, order);
            patience -= seconds * double(kind.client_patience_speed);
            waited += seconds;
            if (!(patience >= 0.0001)) {
                late = order;
                needed = seconds;
                return patience;
            }
            if (waited < mWorld.levelParams.service_timeout)
                patience = std::min(100.0, patience + double(kind.client_service_effect));
        }
        return patience;
    }

    double Speed() const { return mWorld.levelParams.boss_move_speed; }

private:
    struct Desk {
        std::string from, to, table;
        double making;
    };

    double WalkSeconds(const std::string& from, const std::string& to)
    {
        if (from == to)
            return 0;
        auto known = mWalks.find({from, to});
        if (known != mWalks.end())
            return known->second;
        double length = 0;
        if (mGraph.FindRoute(from, to)) {
            for (const PathSegment& segment : mGraph.GetSegments())
                length += segment.length;
        } else {
            int32_t ax = 0, ay = 0, bx = 0, by = 0;
            if (mGraph.GetPointPosition(from, ax, ay) && mGraph.GetPointPosition(to, bx, by))
                length = std::hypot(double(bx) - ax, double(by) - ay);
        }
        const double speed = Speed();
        const double seconds = length <= 0 ? 0 : speed > 0 ? length / speed : std::numeric_limits<double>::infinity();
        mWalks[{from, to}] = seconds;
        return seconds;
    }

    const OfficeWorld& mWorld;
    PathGraph mGraph;
    std::vector<Desk> mDesks;
    std::vector<std::pair<std::string, std::string>> mSources; // word, where it is taken
    std::map<std::pair<std::string, std::string>, double> mWalks;
};

// The client cannot wait for what a perfect player needs at some place it
// can come to: why, or an empty text.
std::string CheckPatience(Serving& serving, const OfficeWorld& world, const std::string& kind,
                          const std::vector<std::string>& orders, const std::string& who)
{
    auto params = world.clientParams.find(kind);
    if (params == world.clientParams.end() || !(params->second.client_patience_speed > 0))
        return std::string();
    for (const std::string& place : serving.Places()) {
        std::string late;
        double needed = 0;
        if (serving.PatienceLeft(params->second, place, orders, late, needed) >= 0.0001)
            continue;
        return who + Zelk::StrFormat(" runs out of patience (client_patience_speed %g) before a perfect player "
                                     "brings ",
                                     double(params->second.client_patience_speed)) +
               NotMade(late) + Zelk::StrFormat(" to \"%s\", %g s of walks at the boss's speed of %g and making",
                                               Shown(place).c_str(), needed, serving.Speed());
    }
    return std::string();
}

// The money a client of the kind pays for one order served at once, at full
// patience, as the client pays it (0 for a kind the office lacks).
int64_t PayAtOnce(const OfficeWorld& world, const std::string& kind)
{
    auto found = world.clientParams.find(kind);
    if (found == world.clientParams.end())
        return 0;
    return TruncateToInt32(Client::MoneyAt(found->second, world.levelParams, Client::kFullPatience));
}

// The boss carries every item of the day.
std::string CheckBoss(const LevelProduction& objects)
{
    return objects.Has(officenames::kBoss) ? std::string() : "the boss is not in the level";
}

// Every place a client can come to (its client listed by the level, free
// and hidden, as the spawning looks for one) has its place object there for
// the boss to be sent to; at least one such place.
std::string CheckClientPlaces(const OfficeWorld& world, const LevelProduction& objects)
{
    using namespace officenames;
    bool some = false;
    for (Client* client : world.Clients()) {
        if (!client || client->GetState() != Client::kPlaceFree || client->IsVisible())
            continue;
        const std::string& name = client->GetName();
        const std::string place = PlaceOfClient(name);
        if (!objects.Has(place))
            return "clients come to \"" + Shown(name) + "\", whose place \"" + Shown(place) + "\" is not in the level";
        some = true;
    }
    return some ? std::string() : "no client can come: the level has no client place";
}

std::string CheckCareerDay(const OfficeWorld& world)
{
    // A day is won or lost against these: a goal of 0 or less is met at
    // once.
    const LevelParams& params = world.levelParams;
    if (params.normal <= 0 || params.expert < params.normal)
        return Zelk::StrFormat("the goals cannot be played (goal %d, expert %d)", int(params.normal),
                               int(params.expert));
    LevelProduction objects;
    objects.AddActive(world);
    std::string why = CheckBoss(objects);
    if (!why.empty())
        return why;
    std::vector<TimePoint> clients = world.levelTimelines.clients;
    if (clients.empty())
        return "no client can come: the clients timeline is empty";
    why = CheckClientPlaces(world, objects);
    if (!why.empty())
        return why;
    // The clients in the order they come: the next one no sooner than
    // events_delay_timeout after the last (a free place and a silent phone
    // are the perfect player's doing).
    std::stable_sort(clients.begin(), clients.end(),
                     [](const TimePoint& a, const TimePoint& b) { return a.time < b.time; });
    const float gap = params.events_delay_timeout > 0 ? params.events_delay_timeout : 0.0f;
    const std::set<std::string> made = objects.Made(world);
    Serving serving(world, objects);
    int64_t most = 0;
    double soonest = 0;
    for (size_t i = 0; i < clients.size(); ++i) {
        const TimePoint& point = clients[i];
        const std::string at = Zelk::StrFormat("the client at %g s", double(point.time));
        if (!(point.time <= kCareerDayLength))
            return at + Zelk::StrFormat(" comes after the day's end at %g s", double(kCareerDayLength));
        soonest = i == 0 ? std::max(0.0, double(point.time)) : std::max(double(point.time), soonest + gap);
        if (soonest > kCareerDayLength)
            return at + Zelk::StrFormat(" cannot come before %g s (a client every %g s), after the day's end at %g s",
                                        soonest, double(gap), double(kCareerDayLength));
        if (!world.clientParams.count(point.event))
            return at + " is of the kind \"" + Shown(point.event) + "\", which the office does not have";
        if (point.orders.empty())
            return at + " has no order";
        if (point.vip != 0 && !objects.Has(officenames::kPhone))
            return at + " is a VIP, who calls first, and the level has no phone";
        for (const std::string& order : point.orders)
            if (!made.count(order))
                return NotMade(order) + " of " + at + " cannot be made: nothing in the level makes it";
        why = CheckPatience(serving, world, point.event, point.orders, at);
        if (!why.empty())
            return why;
        most += std::max<int64_t>(0, PayAtOnce(world, point.event)) * int64_t(point.orders.size());
    }
    if (most < params.normal)
        return Zelk::StrFormat("the goal cannot be reached: the day's clients pay %lld at most, the goal is %d",
                               (long long)most, int(params.normal));
    if (most < params.expert)
        return Zelk::StrFormat("the expert money cannot be reached: the day's clients pay %lld at most, the expert "
                               "money is %d",
                               (long long)most, int(params.expert));
    return std::string();
}

// The order list a survival client of the template draws from when it asks
// for one order (the second when there are two, else the first); null for a
// template without lists. It asks for one whenever its draw for two fails,
// which no probability rules out.
const OrderList* SingleList(const OrderTemplate& orders)
{
    const std::vector<OrderList>& lists = orders.lists;
    return lists.empty() ? nullptr : &lists[lists.size() > 1 ? 1 : 0];
}

// The words a survival client of the type can ask for from its template:
// the entries of weight above 0 of the lists it draws from (the second, and
// the first when it is the only one or the type asks for two orders). With
// extended orders a word beginning with "0" is asked at a later stage: its
// second character becomes 2, 3 or 4.
std::vector<std::string> AskedWords(const OrderTemplate& orders, const ClientTemplate& client)
{
    std::vector<std::string> words;
    const std::vector<OrderList>& lists = orders.lists;
    for (size_t i = 0; i < lists.size() && i < 2; ++i) {
        if (i == 0 && lists.size() > 1 && !(client.probability_multi_order > 0))
            continue;
        for (const OrderEntry& entry : lists[i].orders) {
            if (!(entry.probability > 0) || entry.order.empty())
                continue;
            const std::string& order = entry.order;
            if (!(client.probability_ext_order > 0) || order.size() < 2 || order[0] != '0') {
                words.push_back(order);
                continue;
            }
            for (char stage : {'2', '3', '4'}) {
                std::string word = order;
                word[1] = stage;
                words.push_back(word);
            }
        }
    }
    return words;
}

// One client type of a survival stage: its spawning numbers, its template
// and the orders it asks for. Its pay at once joins the stage's when it
// comes at all.
std::string CheckStageClient(const SurvivalModel& model, const OfficeWorld& world, const LevelProduction& objects,
                             const std::set<std::string>& made, Serving& serving, const ClientTemplate& client,
                             const std::string& at)
{
    const std::string who = at + ": \"" + Shown(client.name) + "\"";
    if (!world.clientParams.count(client.name))
        return who + " is a client kind the office does not have";
    if (client.probability_spawn < 0)
        return who + Zelk::StrFormat(" has probability_spawn %g, below 0", double(client.probability_spawn));
    const float least = client.client_time_spawn_min, most = client.client_time_spawn_max;
    if (!(least > 0) || !(most > 0))
        return who + Zelk::StrFormat(" comes after %g to %g s: spawn times are above 0", double(least), double(most));
    if (least > most)
        return who + Zelk::StrFormat(" has client_time_spawn_min %g above its client_time_spawn_max %g", double(least),
                                     double(most));
    if (!(most <= kStageClientWait))
        return who + Zelk::StrFormat(" comes after %g to %g s, and a stage waits at most %g s for a client",
                                     double(least), double(most), double(kStageClientWait));
    for (const auto& probability : {std::make_pair("probability_ext_order", client.probability_ext_order),
                                    std::make_pair("probability_multi_order", client.probability_multi_order)})
        if (!(probability.second >= 0 && probability.second <= 1))
            return who + Zelk::StrFormat(" has %s %g, outside 0..1", probability.first, double(probability.second));
    if (client.vip != 0 && !objects.Has(officenames::kPhone))
        return who + " is a VIP, who calls first, and the level has no phone";
    // The first template of the name is the one used.
    const OrderTemplate* orders = nullptr;
    for (const OrderTemplate& candidate : model.orderTemplates)
        if (!orders && candidate.name == client.order_template)
            orders = &candidate;
    if (!orders)
        return who + " names the order template \"" + Shown(client.order_template) +
               "\", which the level does not have";
    const OrderList* single = SingleList(*orders);
    const bool asks = single && std::any_of(single->orders.begin(), single->orders.end(), [](const OrderEntry& entry) {
                          return entry.probability > 0 && !entry.order.empty();
                      });
    if (!asks)
        return who + " can come without an order: its template \"" + Shown(orders->name) +
               "\" has no order of weight above 0 in the list it draws one order from";
    const std::vector<std::string> words = AskedWords(*orders, client);
    for (const std::string& word : words)
        if (!made.count(word))
            return NotMade(word) + " of " + who + " cannot be made: nothing in the level makes it";
    // Each order it can ask for alone; a kind of weight 0 never comes.
    if (client.probability_spawn > 0)
        for (const std::string& word : words) {
            const std::string why = CheckPatience(serving, world, client.name, {word}, who);
            if (!why.empty())
                return why;
        }
    return std::string();
}

std::string CheckSurvivalDay(const SurvivalModel& model, const OfficeWorld& world)
{
    // Without clients at the first stage no client ever comes.
    if (model.stages.empty() || model.stages.front().clients.empty())
        return "no first stage with clients";

    // What the upgrades add may be chosen at any stage; each stage's objects
    // are there from that stage on.
    LevelProduction objects;
    objects.AddActive(world);
    for (const UpgradeOption& option : model.upgradeAdd)
        objects.Add(option.objects);
    objects.Add(model.stages.front().objects);
    std::string why = CheckBoss(objects);
    if (why.empty())
        why = CheckClientPlaces(world, objects);
    if (!why.empty())
        return why;

    const size_t n = model.stages.size();
    for (size_t k = 0; k < n; ++k) {
        const SurvivalStage& stage = model.stages[k];
        const std::string at = Zelk::StrFormat("stage %d", int(k + 1));
        if (k == 0 && stage.money != 0)
            return Zelk::StrFormat("%s begins at money %d: the first stage begins at 0", at.c_str(), int(stage.money));
        if (k > 0 && stage.money <= model.stages[k - 1].money)
            return Zelk::StrFormat("%s begins at money %d, not above stage %d's %d", at.c_str(), int(stage.money),
                                   int(k), int(model.stages[k - 1].money));
        objects.Add(stage.objects);
        const std::set<std::string> made = objects.Made(world);
        Serving serving(world, objects);
        bool someoneComes = false, someonePays = false;
        for (const ClientTemplate& client : stage.clients) {
            why = CheckStageClient(model, world, objects, made, serving, client, at);
            if (!why.empty())
                return why;
            someoneComes = someoneComes || client.probability_spawn > 0;
            someonePays = someonePays || (client.probability_spawn > 0 && PayAtOnce(world, client.name) > 0);
        }
        if (!someoneComes)
            return at + " has no client kind with a probability_spawn above 0";
        if (!someonePays)
            return k + 1 < n ? Zelk::StrFormat("%s's clients pay nothing: stage %d's money of %d cannot be reached",
                                               at.c_str(), int(k + 2), int(model.stages[k + 1].money))
                             : at + "'s clients pay nothing: the money cannot grow past it";
    }
    return std::string();
}

} // namespace

std::string CheckLevelNumbers(const XmlNode& level)
{
    for (const NumberField& field : kLevelNumbers) {
        std::vector<XmlNode> nodes;
        level.Select(field.path, nodes);
        for (const XmlNode& node : nodes) {
            std::wstring text;
            if (XmlGetAttrWString(node, field.attribute, text) && !XmlNumberFits(text, field.kind))
                return Zelk::StrFormat("%s=\"%s\" in <%s> does not fit its field", Narrow(field.attribute).c_str(),
                                       Shown(Narrow(text)).c_str(), Narrow(node.Name()).c_str());
        }
    }
    return std::string();
}

std::string CheckDayCanBeWon(const OfficeWorld& world, const SurvivalModel* survival)
{
    return survival ? CheckSurvivalDay(*survival, world) : CheckCareerDay(world);
}
