/*
 * Builds the XML tree of a survival level from tables written in code. Stages() gives the run's
 * stages, and SurvivalLevelFile() writes the starting office, those stages with their clients and
 * added objects, the upgrade lists and last the order templates. The parts are tied by name: an
 * order template that a client uses must be added for the same file number, and an object that a
 * stage adds takes its look from the merged office of starting and later objects.
 */
#include "SurvivalFiles.h"

#include "ClientKinds.h"
#include "LevelDesigner.h"
#include "OfficeModel.h"
#include "game/world/OfficeObjectNames.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace contentgen {

using namespace officenames;

namespace {

using Client = SurvivalClient;

// The client list is the full set for the stage, while objects holds only what is new in it. Money
// starts at 0 and rises from stage to stage within a file.
struct Stage {
    int money;
    bool add = false;
    bool skin = false;
    const char* window = nullptr;
    std::vector<Client> clients;
    std::vector<std::string> objects; // added by the stage
};

// The stage's client types with their spawn times, multi-order and extended
// order chances replaced where given (negative keeps the type's own).
std::vector<Client> Tuned(std::vector<Client> clients, double min, double max, double multi, double extended = -1)
{
    // Works on its own copy, so the caller's list changes only when the result is assigned back.
    // Tuned(clients, 18, 24, -1) turns a student's 12 to 20 into 18 to 24 and leaves the
    // multi-order chance at 0.05.
    for (Client& client : clients) {
        // The VIP keeps its own times and chances through all stages.
        if (client.vip)
            continue;
        // max is taken only together with min, so a negative min leaves both as they were.
        if (min >= 0) {
            client.min = min;
            client.max = max;
        }
        if (multi >= 0)
            client.multi = multi;
        if (extended >= 0)
            client.extended = extended;
    }
    return clients;
}

std::vector<std::string> DeskObjects(const std::string& suffix)
{
    // A desk is three objects that share a suffix: the worker, the table and the worker's "_spec"
    // object.
    return {kWorker + suffix, kTable + suffix, kWorker + suffix + "_spec"};
}

std::vector<std::string> PlaceObjects(std::initializer_list<const char*> numbers)
{
    std::vector<std::string> names;
    // A chair needs two objects with the same number, the place and the client, so two numbers
    // give four names.
    for (const char* n : numbers) {
        names.push_back(std::string(kClientPlace) + n);
        names.push_back(std::string(kClient) + n);
    }
    return names;
}

// Each file opens at the pace of a player who still thinks before every
// click (a client every 12 to 28 s, endless1 with two chairs) and quickens
// stage by stage.
std::vector<Stage> Stages(int file)
{
    // The values run in the order of SurvivalClient: name, vip, shortest and longest spawn time,
    // spawn weight, extended chance, multi-order chance, template. A student thus has weight 3,
    // extended 0 and multi 0.05.
    const Client student{"student", false, 12, 20, 3, 0, 0.05, "easy"};
    const Client clerk{"clerk", false, 18, 26, 2, 0, 0.05, "easy"};
    const Client lady{"lady", false, 11, 15, 1, 0, 0.1, "two_step"};
    const Client banker{"banker", false, 10, 14, 1, 0, 0.15, "two_step"};
    const Client vip{CallerKind(), true, 20, 30, 0.5, 0, 0, "easy"};
    std::vector<Stage> stages;
    if (file == 1) {
        // Two chairs and students at first: however slowly they are served,
        // no more than two wait; the chairs come with the next stage.
        std::vector<Client> clients = {student};
        stages.push_back({0, false, false, nullptr, clients, {}});
        clients.push_back(clerk);
        clients.push_back(lady);
        // Assigning the result back makes it the base for the stages that follow. Where Tuned is
        // called inside push_back, the change holds for that stage alone.
        clients = Tuned(clients, 18, 24, -1);
        std::vector<std::string> added = DeskObjects("01a");
        for (const std::string& name : PlaceObjects({"04", "05"}))
            added.push_back(name);
        stages.push_back({150, false, false, "window_morning", clients, added});
        clients = Tuned(clients, 12, 16, -1);
        stages.push_back({400, true, false, nullptr, clients, {}});
        clients = Tuned(clients, 8, 12, -1);
        stages.push_back({750, false, true, nullptr, clients, PlaceObjects({"01", "06"})});
        clients.push_back(banker);
        clients.push_back(vip);
        // The list itself stays at 8 to 12 here; only this stage gets 7 to 11.
        stages.push_back({1200, true, false, "window_day", Tuned(clients, 7, 11, -1), {}});
        stages.push_back({1800, false, false, nullptr, Tuned(clients, 5, 8, 0.25), {}});
        return stages;
    }
    if (file == 2) {
        std::vector<Client> clients = Tuned({clerk, lady}, 20, 26, -1);
        stages.push_back({0, false, false, nullptr, clients, {}});
        clients = Tuned(clients, 12, 16, -1);
        stages.push_back({250, false, false, "window_morning", clients, DeskObjects("02b")});
        clients = Tuned(clients, 10, 14, -1);
        stages.push_back({600, true, false, nullptr, clients, {}});
        // A copy takes the harder template, so the shared banker constant stays on "two_step".
        Client banker2 = banker;
        banker2.orders = "three_step";
        clients.push_back(banker2);
        stages.push_back({1100, false, false, nullptr, Tuned(clients, 9, 13, -1), DeskObjects("03b")});
        clients = Tuned(clients, 7, 11, -1);
        stages.push_back({1700, false, true, nullptr, clients, PlaceObjects({"06", "07"})});
        clients.push_back(vip);
        stages.push_back({2400, true, false, "window_day", clients, {}});
        stages.push_back({3200, false, false, nullptr, Tuned(clients, 5, 8, 0.25), {}});
        return stages;
    }
    // Any file number other than 1 and 2 ends up here, so callers must keep to 1 to 3.
    Client lady3 = lady;
    lady3.spawn = 2;
    // The month-3 office opens slowly, with ladies on two-step orders (every
    // one of them passes the one second-stage desk); bankers join, their
    // orders growing a step with each stage. The upgrades come a stage
    // earlier than in the other files: the desk chains are long here.
    std::vector<Client> clients = Tuned({lady3, banker}, 22, 28, -1);
    // Only the lady opens. The list holds the lady at index 0 and the banker at index 1, and the
    // changes to clients[1] below rely on that order; new types must be appended after them.
    stages.push_back({0, false, false, nullptr, {clients[0]}, {}});
    stages.push_back({350, false, false, "window_morning", Tuned(clients, 14, 18, -1), {}});
    clients[1].orders = "three_step";
    clients = Tuned(clients, 13, 17, -1);
    stages.push_back({800, true, false, nullptr, clients, DeskObjects("04b")});
    clients[1].orders = "hard";
    clients = Tuned(clients, 11, 15, -1);
    stages.push_back({1400, false, true, nullptr, clients, {}});
    // Extended orders from here on: every variant's stages 2, 3 and 4 are made.
    clients = Tuned(clients, 7, 11, 0.25, 1);
    stages.push_back({2100, false, false, nullptr, clients, PlaceObjects({"07", "08"})});
    // Appended after the tuning, and skipped by later tuning, so the VIP's extended chance stays
    // 0.
    clients.push_back(vip);
    stages.push_back({2900, true, false, "window_day", clients, {}});
    clients = Tuned(clients, 5, 8, 0.3);
    stages.push_back({3800, false, false, nullptr, clients, {}});
    stages.push_back({4800, false, false, nullptr, Tuned(clients, 4, 6, 0.4), {}});
    return stages;
}

// A stage object or upgrade entry with the skin and animation the level
// gives the object.
void AddStageObject(XmlElement& parent, const char* element, const std::string& name, const DayOffice& office)
{
    XmlElement& object = parent.Add(element);
    object.Set("name", name);
    // The worker look is tried first and sets a skin without an animation. Tables and client
    // places get a skin and "idle"; any other object is written with its name alone.
    const std::string look = WorkerLook(name);
    if (!look.empty())
        object.Set("skin", look);
    else if (name.rfind(kTable, 0) == 0)
        object.Set("skin", office.tableSkin).Set("anim", "idle");
    else if (name.rfind(kClientPlace, 0) == 0)
        object.Set("skin", "stool").Set("anim", "idle");
}

// Entries "order:weight"; a word alone weighs 1.
void AddOrders(XmlElement& list, const std::vector<std::string>& words)
{
    for (const std::string& word : words) {
        // "0101:2" gives order 0101 with weight 2. Without a colon, substr(0, npos) returns the
        // whole word. Text after a colon must start with a number, or std::stod throws.
        const size_t colon = word.find(':');
        const double weight = colon == std::string::npos ? 1 : std::stod(word.substr(colon + 1));
        list.Add("orders").SetFloat("probability", weight).Set("order", word.substr(0, colon));
    }
}

// Words(2, 1, 5) gives 0201 to 0205. The zeros are fixed text, so stage and variant must stay
// below 10 to keep four characters.
std::vector<std::string> Words(int stage, int first, int last)
{
    std::vector<std::string> words;
    for (int v = first; v <= last; ++v)
        words.push_back("0" + std::to_string(stage) + "0" + std::to_string(v));
    return words;
}

// Writes the two lists in the given order with equal probability 1; the weights inside a list come
// from its words.
void AddTemplate(XmlElement& root, const char* name, const std::vector<std::string>& first,
                 const std::vector<std::string>& second)
{
    XmlElement& element = root.Add("order_template").Set("template", name);
    AddOrders(element.Add("order_list").SetFloat("probability", 1), first);
    AddOrders(element.Add("order_list").SetFloat("probability", 1), second);
}

} // namespace

// The two upgrade flags and the window event are written only when set, so an absent attribute
// stands for no. The returned element lets the caller append the stage's objects.
XmlElement& AddSurvivalStage(XmlElement& stages, int money, bool add, bool skin, const char* window,
                             const std::vector<SurvivalClient>& clients)
{
    XmlElement& element = stages.Add("stage");
    element.Set("money", money);
    if (add)
        element.SetBool("upgrade_add", true);
    if (skin)
        element.SetBool("upgrade_skin", true);
    if (window)
        element.Set("window_event", window);
    for (const SurvivalClient& client : clients)
        element.Add("clients")
            .Set("name", client.name)
            .Set("vip", client.vip ? 1 : 0)
            .SetFloat("client_time_spawn_min", client.min)
            .SetFloat("client_time_spawn_max", client.max)
            .SetFloat("probability_spawn", client.spawn)
            .SetFloat("probability_ext_order", client.extended)
            .SetFloat("probability_multi_order", client.multi)
            .Set("order_template", client.orders);
    return element;
}

XmlElement SurvivalLevelFile(int file)
{
    const DayOffice start = SurvivalStartOffice(file);
    const DayOffice later = SurvivalLaterObjects(file);
    // The stages add objects that the starting office does not have, so looks and skin lists are
    // worked out from both sets together.
    DayOffice all = start;
    all.objects.insert(later.objects.begin(), later.objects.end());
    all.transforms.insert(later.transforms.begin(), later.transforms.end());
    XmlElement root("level");
    AddDayObjects(start, nullptr, &later, root);
    XmlElement& list = root.Add("stages");
    // A test may put back a first stage whose clients never come.
    const bool lateClients = std::getenv("ZELK_FAULT_LATE_CLIENTS") != nullptr;
    for (const Stage& stage : Stages(file)) {
        std::vector<SurvivalClient> clients = stage.clients;
        // Money 0 marks the first stage. Raising both times to 1e9 puts its clients out of reach,
        // and the change is made on a copy of the list.
        if (lateClients && stage.money == 0)
            for (SurvivalClient& client : clients)
                client.min = client.max = 1e9;
        XmlElement& element = AddSurvivalStage(list, stage.money, stage.add, stage.skin, stage.window, clients);
        for (const std::string& name : stage.objects)
            AddStageObject(element, "object", name, all);
    }
    // Listed so that the first three offered can always be used.
    struct Option {
        const char* name;
        std::vector<std::string> objects;
    };
    // The names are those of UpgradeOptions() in Tables.cpp. The secretary is listed under both
    // coffee and presentation, so either option includes her.
    std::vector<Option> adds = {{"coffee", {kSecretary, kCoffeeMachine, kCupboard}},
                                {"minibar", {kMiniBar}},
                                {"conference", {kConferencePlace}},
                                {"presentation", {kPresentationPlace, kSecretary}}};
    if (file >= 2)
        adds.push_back({"stereo", {kStereoSystem}});
    for (const Option& option : adds) {
        XmlElement& element = root.Add("upgrade_add_list").Set("name", option.name);
        for (const std::string& name : option.objects) {
            XmlElement& object = element.Add("object_list").Set("name", name);
            // Every other object of an option is given the "idle" animation; the secretary gets
            // none.
            if (name != kSecretary)
                object.Set("anim", "idle");
        }
    }
    // Writes one skin option for all objects of a kind that this level has at the start or gains
    // later.
    auto skinOption = [&](const char* name, const char* prefix, const char* skin) {
        XmlElement& element = root.Add("upgrade_skin_list").Set("name", name);
        for (const std::string& object : ModelObjects())
            // Desks carry a number and a row letter, the others a number.
            if (all.objects.count(object) && object.rfind(prefix, 0) == 0 &&
                object.size() == std::string(prefix).size() + (std::string(prefix) == kTable ? 3 : 2))
                element.Add("object_list").Set("name", object).Set("skin", skin).Set("anim", "idle");
    };
    if (file <= 2)
        skinOption("walnut_desks", kTable, "walnut");
    skinOption("sofa_seats", kClientPlace, "sofa");
    skinOption("palm_plants", "plant", "palm");
    skinOption("sea_pictures", "picture", "sea");
    const std::vector<std::string> easy = Words(1, 1, 3);
    // 0101 weighs 2 against 1 and 1, which is half of the second list's weight.
    AddTemplate(root, "easy", easy, {"0101:2", "0102", "0103"});
    AddTemplate(root, "two_step", easy, {"0201", "0202", "0203", "0101"});
    // Stages() uses "three_step" in files 2 and 3 and "hard" in file 3 only, so these conditions
    // must follow any change there. The second list here is 0201 to 0205 followed by 0301 to 0305,
    // each with weight 1.
    if (file >= 2) {
        std::vector<std::string> second = Words(2, 1, 5);
        for (const std::string& word : Words(3, 1, 5))
            second.push_back(word);
        AddTemplate(root, "three_step", Words(1, 1, 5), second);
    }
    if (file == 3) {
        std::vector<std::string> second = Words(3, 1, 5);
        for (const std::string& word : Words(4, 1, 5))
            second.push_back(word);
        AddTemplate(root, "hard", Words(1, 1, 5), second);
    }
    return root;
}

} // namespace contentgen
