/*
 * Looks for reasons why a level cannot be played and returns the first one as a message.
 * CheckLevelNumbers works on the XML alone, while the career and survival checks need the level
 * already taken into an OfficeWorld. Those two share LevelProduction: it gathers the boss's item
 * sources and the desks, and Made() works out every word that can result. Each order is then
 * looked up in that set. The order of the tests decides which problem is named when a level has
 * several.
 */
#include "game/flow/LevelCheck.h"

#include "framework/base/StringUtil.h"
#include "game/world/OfficeWorld.h"
#include "game/world/SceneObject.h"
#include "game/world/Shelving.h"
#include "game/world/Worker.h"

#include <vector>

namespace {

// The numbers of a level file: where their elements lie below the root, the
// attribute, and the reader it goes through.
struct NumberField {
    const wchar_t* path;
    const wchar_t* attribute;
    XmlNumber kind;
};

// CheckLevelNumbers walks this table from top to bottom and stops at the first misfit. A numeric
// attribute without a row here is not checked, so a new one in the level format needs its own row.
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
    // A text of 40 characters stays whole; one of 41 becomes its first 40 and three dots.
    return text.size() <= kLongest ? text : text.substr(0, kLongest) + "...";
}

// Gives only the start of a sentence; the callers append who asks and why it fails.
std::string NotMade(const std::string& order) { return "the order \"" + Shown(order) + "\""; }

// The words a survival client of the type can ask for from its template:
// the entries of weight above 0 of the lists it draws from (the second, and
// the first when it is the only one or the type asks for two orders). With
// extended orders a word beginning with "0" is asked at a later stage: its
// second character becomes 2, 3 or 4.
std::vector<std::string> AskedWords(const OrderTemplate& orders, const ClientTemplate& client)
{
    std::vector<std::string> words;
    const std::vector<OrderList>& lists = orders.lists;
    // Lists after the second are not looked at.
    for (size_t i = 0; i < lists.size() && i < 2; ++i) {
        // With two lists and a probability_multi_order of 0 only the second list counts; with a
        // single list that list counts whatever the probability is.
        if (i == 0 && lists.size() > 1 && !(client.probability_multi_order > 0))
            continue;
        for (const OrderEntry& entry : lists[i].orders) {
            // An entry without weight is never drawn, so it need not be makeable.
            if (!(entry.probability > 0))
                continue;
            const std::string& order = entry.order;
            // Without extended orders, or when the word does not begin with "0" or has no second
            // character to replace, the word is asked as it stands.
            if (!(client.probability_ext_order > 0) || order.size() < 2 || order[0] != '0') {
                words.push_back(order);
                continue;
            }
            // "01a" becomes "02a", "03a" and "04a", and all three must be makeable. The word
            // itself is not added in this case.
            for (char stage : {'2', '3', '4'}) {
                std::string word = order;
                word[1] = stage;
                words.push_back(word);
            }
        }
    }
    return words;
}

} // namespace

std::string CheckLevelNumbers(const XmlNode& level)
{
    for (const NumberField& field : kLevelNumbers) {
        std::vector<XmlNode> nodes;
        level.Select(field.path, nodes);
        for (const XmlNode& node : nodes) {
            std::wstring text;
            // A missing attribute is no problem here; only a text that is present and does not fit
            // its kind is reported.
            if (XmlGetAttrWString(node, field.attribute, text) && !XmlNumberFits(text, field.kind))
                return Zelk::StrFormat("%s=\"%s\" in <%s> does not fit its field", Narrow(field.attribute).c_str(),
                                       Shown(Narrow(text)).c_str(), Narrow(node.Name()).c_str());
        }
    }
    return std::string();
}

void LevelProduction::Add(const OfficeWorld& world, const std::string& name)
{
    // Several objects may share a name, and each of them is taken.
    for (SceneObject* object : world.FindAll(name)) {
        // The kind of the object decides, not its name, except for the safe, which counts only
        // while it holds an item. Adding a name twice repeats its desks in the vector; that costs
        // Made() some work but does not change its result.
        if (Worker* worker = ObjectAs<Worker>(object))
            desks.emplace_back(worker->GetTransformFrom(), worker->GetTransformTo());
        else if (Shelving* shelf = ObjectAs<Shelving>(object))
            sources.insert(shelf->GetThing());
        else if (name == "safe" && !object->GetItem().empty())
            sources.insert(object->GetItem());
    }
}

void LevelProduction::AddActive(const OfficeWorld& world)
{
    // Add takes every object of a name, so the names are made unique first; otherwise three active
    // objects of one name would each add all three. An inactive object that shares its name with
    // an active one joins as well.
    std::set<std::string> names;
    for (SceneObject* object : world.Objects())
        if (object->IsActive())
            names.insert(object->GetName());
    for (const std::string& name : names)
        Add(world, name);
}

std::set<std::string> LevelProduction::Made() const
{
    // A product's number comes from its item's digits and never grows
    // longer, so the words are few and the walk ends.
    std::set<std::string> made(sources.begin(), sources.end());
    // Words wait here until every desk has been tried on them. If one desk turns A into B and
    // another turns B into C, A brings in B, and B, once taken from the list, brings in C.
    std::vector<std::string> pending(sources.begin(), sources.end());
    while (!pending.empty()) {
        // A copy, because pop_back destroys the element that a reference would point to.
        const std::string item = pending.back();
        pending.pop_back();
        for (const auto& desk : desks)
            if (Worker::Takes(desk.first, item)) {
                std::string product = Worker::ProductOf(item, desk.second);
                // Only a word that is new to the set is queued. Desks that turn A into B and B
                // back into A therefore do not keep the walk going.
                if (made.insert(product).second)
                    pending.push_back(std::move(product));
            }
    }
    return made;
}

std::string CheckCareerClients(const OfficeWorld& world)
{
    const std::vector<TimePoint>& clients = world.levelTimelines.clients;
    if (clients.empty())
        return "no client can come: the clients timeline is empty";
    // A negative result means no place. The question is for a free place, so this belongs before
    // the day, while no client occupies one.
    if (world.FindFreeClientPlace() < 0)
        return "no client can come: the level has no client place";
    LevelProduction production;
    // In a career only the objects active now, and those sharing their names, count as production.
    production.AddActive(world);
    const std::set<std::string> made = production.Made();
    for (const TimePoint& point : clients) {
        const std::string at = Zelk::StrFormat("the client at %g s", double(point.time));
        // The kind is checked before the orders, so a client of an unknown kind is reported as
        // such even when its orders cannot be made either.
        if (!world.clientParams.count(point.event))
            return at + " is of the kind \"" + Shown(point.event) + "\", which the office does not have";
        for (const std::string& order : point.orders)
            if (!made.count(order))
                return NotMade(order) + " of " + at + " cannot be made: nothing in the level makes it";
    }
    return std::string();
}

std::string CheckSurvivalModel(const SurvivalModel& model, const OfficeWorld& world)
{
    // Without clients at the first stage no client ever comes.
    if (model.stages.empty() || model.stages.front().clients.empty())
        return "no first stage with clients";

    // Whatever any stage or upgrade can bring is gathered before the first stage is looked at. The
    // check thus asks whether a word can be made at some point of the run, not at the very stage
    // that asks for it.
    LevelProduction production;
    production.AddActive(world);
    for (const SurvivalStage& stage : model.stages)
        for (const StageObject& object : stage.objects)
            production.Add(world, object.name);
    for (const UpgradeOption& option : model.upgradeAdd)
        for (const StageObject& object : option.objects)
            production.Add(world, object.name);
    const std::set<std::string> made = production.Made();

    for (size_t k = 0; k < model.stages.size(); ++k) {
        const SurvivalStage& stage = model.stages[k];
        const std::string at = Zelk::StrFormat("stage %d", int(k + 1));
        // k counts from 0 and the messages from 1, so k is also the printed number of the stage
        // before.
        if (k == 0 && stage.money != 0)
            return Zelk::StrFormat("%s begins at money %d: the first stage begins at 0", at.c_str(), int(stage.money));
        // Equal thresholds fail too: with 0, 500, 500 the message says that stage 3 begins at
        // money 500, not above stage 2's 500.
        if (k > 0 && stage.money <= model.stages[k - 1].money)
            return Zelk::StrFormat("%s begins at money %d, not above stage %d's %d", at.c_str(), int(stage.money),
                                   int(k), int(model.stages[k - 1].money));
        bool someoneComes = false;
        for (const ClientTemplate& client : stage.clients) {
            const std::string who = at + ": \"" + Shown(client.name) + "\"";
            if (!world.clientParams.count(client.name))
                return who + " is a client kind the office does not have";
            if (client.probability_spawn < 0)
                return who + Zelk::StrFormat(" has probability_spawn %g, below 0", double(client.probability_spawn));
            // One kind with a weight above 0 is enough for the stage. Kinds of weight 0 still go
            // through all the tests below.
            someoneComes = someoneComes || client.probability_spawn > 0;
            const float least = client.client_time_spawn_min, most = client.client_time_spawn_max;
            // Written as a negated comparison so that a NaN fails as well.
            if (!(least > 0) || !(most > 0))
                return who + Zelk::StrFormat(" comes after %g to %g s: spawn times are above 0", double(least),
                                             double(most));
            // Equal times are allowed and leave a single spawn time.
            if (least > most)
                return who + Zelk::StrFormat(" has client_time_spawn_min %g above its client_time_spawn_max %g",
                                             double(least), double(most));
            // Both ends are allowed, so 0 and 1 pass while 1.5 or a NaN is reported with the name
            // of its attribute.
            for (const auto& probability : {std::make_pair("probability_ext_order", client.probability_ext_order),
                                            std::make_pair("probability_multi_order", client.probability_multi_order)})
                if (!(probability.second >= 0 && probability.second <= 1))
                    return who + Zelk::StrFormat(" has %s %g, outside 0..1", probability.first, double(probability.second));
            for (const OrderTemplate& orders : model.orderTemplates) {
                if (orders.name != client.order_template)
                    continue;
                // An empty word is not looked up. The probabilities were checked above, so
                // AskedWords works with values within 0..1.
                for (const std::string& word : AskedWords(orders, client))
                    if (!word.empty() && !made.count(word))
                        return NotMade(word) + " of " + who + " cannot be made: nothing in the level makes it";
                break; // the first template of the name is the one used
            }
        }
        if (!someoneComes)
            return at + " has no client kind with a probability_spawn above 0";
    }
    return std::string();
}
