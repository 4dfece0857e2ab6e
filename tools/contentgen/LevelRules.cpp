/*
 * Checks one level file against the facts of the office and appends a finding for each broken
 * rule. Run first collects the level's objects by name, and the later checks read that map to
 * learn what each worker turns into what. From the objects present at a given time a Production is
 * worked out, which tells whether an order word can be made then; a career day has one such set,
 * while a survival file's set grows from stage to stage. Last, each walker's graph is put together
 * from the office's and the level's parts and searched from the walker's home.
 */
#include "LevelRules.h"

#include "XmlRead.h"

#include <cstdio>

namespace contentgen {

// Merges one graph element into a graph that may already hold points and links, so a level's graph
// can be laid over the office's. A point named again takes the new position, and an edge may end
// at a point that an earlier call or the caller put in. All points are read before the first edge,
// since an edge is checked against the points known by then.
void AddToGraph(const std::string& file, const plat::XmlNode& graph, WalkGraph& into, std::vector<Finding>& findings)
{
    const std::string walker = Attr(graph, L"name");
    for (const plat::XmlNode& group : Elements(graph, L"points"))
        for (const plat::XmlNode& point : Elements(group, L"point")) {
            const std::string name = Attr(point, L"name");
            if (name.empty() || name == "self")
                findings.push_back({file, walker, "a graph point must not be named \"" + name + "\""});
            // A point with a forbidden name is stored all the same, so edges that use it do not
            // add a second finding as unknown.
            into.points[name] = {static_cast<int>(Int(Attr(point, L"x"), 0)), static_cast<int>(Int(Attr(point, L"y"), 0))};
        }
    for (const plat::XmlNode& group : Elements(graph, L"edges"))
        for (const plat::XmlNode& edge : Elements(group, L"edge")) {
            const std::string a = Attr(edge, L"p1");
            const std::string b = Attr(edge, L"p2");
            bool known = true;
            // Both ends are looked at before the edge is dropped, so an edge with two unknown ends
            // gives two findings. The lookup uses count because operator[] would create the
            // missing point at 0,0 and hide the mistake from later edges.
            for (const std::string& end : {a, b})
                if (!into.points.count(end)) {
                    findings.push_back({file, walker, "edge " + a + "-" + b + " names the unknown point " + end});
                    known = false;
                }
            if (!known)
                continue;
            // Compares positions, not names: two different points at the same place are reported
            // as well. The edge is still linked, so reachability does not suffer from it.
            if (into.points[a] == into.points[b])
                findings.push_back({file, walker, "edge " + a + "-" + b + " has length 0"});
            // Links are stored in both directions; a walker can use an edge either way.
            into.links[a].insert(b);
            into.links[b].insert(a);
        }
}

// Flood fill over the links. The start is part of the result even when the graph has no such
// point, so an unknown start yields a set of just that name.
std::set<std::string> Reached(const WalkGraph& graph, const std::string& from)
{
    std::set<std::string> reached = {from};
    std::vector<std::string> queue = {from};
    while (!queue.empty()) {
        const std::string at = queue.back();
        queue.pop_back();
        auto links = graph.links.find(at);
        if (links == graph.links.end())
            continue;
        // A name is queued only when the insert is new, which ends the search on graphs with
        // cycles. The vector is used as a stack; the order of visits does not change the resulting
        // set.
        for (const std::string& next : links->second)
            if (reached.insert(next).second)
                queue.push_back(next);
    }
    return reached;
}

namespace {

// A level's object entry.
struct Named {
    std::string skin;
    std::string from;
    std::string to;
    // In a survival file this marks an object that is not there at the start; on a career day it
    // does not affect presence.
    bool stop = false;
};

// An order word "0<s>0<v>": its stage and variant; false for other words.
bool OrderWord(const std::string& word, int& stage, int& variant)
{
    // Both digits run from 1 to 9, so "0203" gives stage 2 and variant 3, while "0200" is refused
    // for its variant 0. On false the outputs keep their old values.
    if (word.size() != 4 || word[0] != '0' || word[2] != '0' || word[1] < '1' || word[1] > '9' || word[3] < '1' ||
        word[3] > '9')
        return false;
    stage = word[1] - '0';
    variant = word[3] - '0';
    return true;
}

// What the workers and shelves present at one time can make.
struct Production {
    // Holds variant numbers: a worker turning a present shelf's word into "0103" adds 3.
    std::set<int> variants;  // variants a first-stage worker makes from a shelf's word
    std::set<int> stages;    // later stages some worker makes (2, 3, ...)

    // Shelves go first, because a worker counts as first-stage only if its input is the word of a
    // shelf that is present. A present object without an entry in the level has no known transform
    // and adds nothing.
    Production(const std::set<std::string>& present, const std::map<std::string, Named>& named, const OfficeFacts& office)
    {
        std::set<std::string> raw;
        for (const std::string& name : present) {
            auto cls = office.classes.find(name);
            auto thing = office.things.find(name);
            if (cls != office.classes.end() && cls->second == "shelving" && thing != office.things.end())
                raw.insert(thing->second);
        }
        for (const std::string& name : present) {
            auto entry = named.find(name);
            if (entry == named.end() || entry->second.to.empty())
                continue;
            int stage = 0;
            int variant = 0;
            const Named& worker = entry->second;
            if (raw.count(worker.from) && OrderWord(worker.to, stage, variant) && stage == 1)
                variants.insert(variant);
            // Later-stage workers are written with variant "00" and serve all variants. Since
            // OrderWord refuses a 0 there, the last digit is replaced by 1 just to read the stage:
            // "0100" to "0200" is parsed as "0101" and "0201", giving 1 and 2, so stage 2 is
            // added. A worker that skips a stage, such as "0100" to "0300", adds nothing.
            int fromStage = 0;
            int fromVariant = 0;
            if (worker.from.size() == 4 && worker.from.compare(2, 2, "00") == 0 && worker.to.size() == 4 &&
                worker.to.compare(2, 2, "00") == 0 && OrderWord(worker.from.substr(0, 3) + "1", fromStage, fromVariant) &&
                OrderWord(worker.to.substr(0, 3) + "1", stage, variant) && stage == fromStage + 1)
                stages.insert(stage);
        }
    }

    // An order passes through each stage in turn, so a gap breaks the chain: with variant 2 and
    // stages {3}, "0302" cannot be made because stage 2 is missing. Stage 1 needs the variant
    // alone.
    bool Makes(int stage, int variant) const
    {
        if (!variants.count(variant))
            return false;
        for (int s = 2; s <= stage; ++s)
            if (!stages.count(s))
                return false;
        return true;
    }
};

// %g drops trailing zeros, so a finding reads "time_point 12" or "time_point 12.5".
std::string Seconds(double time)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", time);
    return buffer;
}

// Lives for a single Run and keeps references to its arguments, which must outlive it. The other
// methods rely on mNamed, which Run fills before calling them.
class LevelChecker {
public:
    LevelChecker(const std::string& path, const plat::XmlNode& level, const OfficeFacts& office,
                 std::vector<Finding>& findings)
        : mPath(path), mLevel(level), mOffice(office), mFindings(findings)
    {
    }

    void Run()
    {
        for (const plat::XmlNode& group : Elements(mLevel, L"objects"))
            for (const plat::XmlNode& object : Elements(group, L"object")) {
                Named entry;
                entry.skin = Attr(object, L"skin");
                entry.from = Attr(object, L"transform_from");
                entry.to = Attr(object, L"transform_to");
                entry.stop = Attr(object, L"stop") == "true";
                // If a name is listed twice, the later entry replaces the earlier one.
                mNamed[Attr(object, L"name")] = entry;
            }
        // The presence of a stages element is what tells a survival file from a career day.
        const bool survival = !Elements(mLevel, L"stages").empty();
        std::set<std::string> start;
        for (const auto& entry : mNamed)
            if (!survival || !entry.second.stop)
                start.insert(entry.first);
        CheckTimeline(start);
        if (survival)
            CheckSurvival(start);
        // Walks are checked with all listed objects, those held back by stop included, so that
        // targets appearing later in a survival file must be reachable too.
        std::set<std::string> all;
        for (const auto& entry : mNamed)
            all.insert(entry.first);
        CheckWalks(all);
    }

private:
    void Report(const std::string& id, const std::string& message) { mFindings.push_back({mPath, id, message}); }

    void CheckOrder(const std::string& word, const Production& production, const std::string& where)
    {
        int stage = 0;
        int variant = 0;
        if (!OrderWord(word, stage, variant))
            Report(word, where + " orders a word that is no order (0<stage>0<variant>)");
        else if (!production.Makes(stage, variant))
            Report(word, where + " orders it, and no worker present then can make it");
    }

    // Called per time point for a career day and once per stage for survival, where vip means that
    // at least one of the stage's client templates is a VIP.
    void CheckEvents(const std::string& id, const std::string& window, bool vip, const std::set<std::string>& present)
    {
        if (vip && !present.count("phone"))
            Report(id, "a VIP comes where there is no phone");
        if (!window.empty()) {
            if (window != "window_morning" && window != "window_day")
                Report(id, "window_event " + window + " is neither window_morning nor window_day");
            if (!present.count("window"))
                Report(id, "a window event where there is no window");
        }
    }

    void CheckTimeline(const std::set<std::string>& present)
    {
        const Production production(present, mNamed, mOffice);
        for (const plat::XmlNode& queue : Elements(mLevel, L"events_queue"))
            for (const plat::XmlNode& timeline : Elements(queue, L"clients_timeline"))
                for (const plat::XmlNode& point : Elements(timeline, L"time_point")) {
                    const std::string id = "time_point " + Seconds(Float(Attr(point, L"time"), 0));
                    CheckEvents(id, Attr(point, L"window_event"), Int(Attr(point, L"vip"), 0) != 0, present);
                    for (const plat::XmlNode& orders : Elements(point, L"orders"))
                        for (const plat::XmlNode& order : Elements(orders, L"order"))
                            CheckOrder(Attr(order, L"name"), production, "the client of " + id);
                }
    }

    // Takes the set by value, as it adds each stage's objects to its own copy while Run keeps the
    // starting set.
    void CheckSurvival(std::set<std::string> present)
    {
        std::map<std::string, std::vector<std::string>> templates;  // name -> every order word
        for (const plat::XmlNode& entry : Elements(mLevel, L"order_template")) {
            const std::string name = Attr(entry, L"template");
            const std::vector<plat::XmlNode> lists = Elements(entry, L"order_list");
            std::vector<std::string>& words = templates[name];
            // A set, so repeated words count once: a second list with "0101" twice still holds too
            // few different orders.
            std::set<std::string> second;
            for (size_t i = 0; i < lists.size(); ++i)
                for (const plat::XmlNode& orders : Elements(lists[i], L"orders")) {
                    words.push_back(Attr(orders, L"order"));
                    if (i == 1)
                        second.insert(Attr(orders, L"order"));
                }
            if (lists.size() != 2)
                Report(name, "an order template has two order lists, not " + std::to_string(lists.size()));
            else if (second.size() < 2)
                Report(name, "the second order list can run out: it holds fewer than two different orders");
        }
        // front() needs a stages element to exist; Run calls this method only after finding one.
        const std::vector<plat::XmlNode> stages = Elements(Elements(mLevel, L"stages").front(), L"stage");
        if (stages.size() < 2)
            Report("stages", "a survival file needs at least two stages, not " + std::to_string(stages.size()));
        long previous = -1;
        for (size_t k = 0; k < stages.size(); ++k) {
            const plat::XmlNode& stage = stages[k];
            // A missing amount reads as -1, which fails both the first stage's test for 0 and the
            // rising test after a stage at 0.
            const long money = Int(Attr(stage, L"money"), -1);
            const std::string id = "stage " + std::to_string(k + 1);
            // Equal thresholds fail too: with 0, 500, 500 the third stage is reported.
            if (k == 0 ? money != 0 : money <= previous)
                Report(id, k == 0 ? "the first stage starts at money 0" : "thresholds must rise from stage to stage");
            previous = money;
            for (const plat::XmlNode& object : Elements(stage, L"object")) {
                present.insert(Attr(object, L"name"));
                CheckAdded(id, Attr(object, L"name"));
            }
            // Built after the stage's objects are added, so a worker arriving with a stage can
            // already make that stage's orders. Objects from earlier stages stay in the set.
            const Production production(present, mNamed, mOffice);
            bool vip = false;
            for (const plat::XmlNode& clients : Elements(stage, L"clients")) {
                const std::string name = Attr(clients, L"name");
                for (const wchar_t* attribute :
                     {L"name", L"vip", L"client_time_spawn_min", L"client_time_spawn_max", L"probability_spawn",
                      L"probability_ext_order", L"probability_multi_order", L"order_template"})
                    if (!HasAttr(clients, attribute))
                        Report(id, "client template " + name + " lacks " + Narrow(attribute));
                // Read before the template lookup, whose failure skips the rest of the loop body,
                // so the VIP check still sees this client.
                vip = vip || Int(Attr(clients, L"vip"), 0) != 0;
                const std::string use = Attr(clients, L"order_template");
                auto found = templates.find(use);
                if (found == templates.end()) {
                    Report(id, "client template " + name + " names the missing order template " + use);
                    continue;
                }
                for (const std::string& word : found->second)
                    CheckOrder(word, production, "template " + use + " at " + id);
                // Extended orders require stages 2 to 4 for each variant makeable at this point.
                // With variants {1, 2} and stages {2}, stages 3 and 4 are missing for both, giving
                // four findings.
                if (Float(Attr(clients, L"probability_ext_order"), 0) > 0)
                    for (int variant : production.variants)
                        for (int s = 2; s <= 4; ++s)
                            if (!production.Makes(s, variant))
                                Report(id, "extended orders of " + name + " need a worker for stage " + std::to_string(s) +
                                               " of variant " + std::to_string(variant));
            }
            CheckEvents(id, Attr(stage, L"window_event"), vip, present);
        }
        // Upgrades are checked for their blink alone; what they bring is not counted as present
        // for the orders of a stage.
        for (const plat::XmlNode& option : Elements(mLevel, L"upgrade_add_list"))
            for (const plat::XmlNode& object : Elements(option, L"object_list"))
                CheckAdded("upgrade " + Attr(option, L"name"), Attr(object, L"name"));
    }

    // An object a stage or an add upgrade brings in turns active when its
    // effect's "add_object" blink ends; without that blink it would stand
    // in the office doing nothing. Clients come with their day's spawning.
    void CheckAdded(const std::string& id, const std::string& name)
    {
        auto cls = mOffice.classes.find(name);
        if (cls == mOffice.classes.end()) {
            Report(id, "brings " + name + ", which office.xml lacks");
            return;
        }
        if (cls->second == "client")
            return;
        auto effect = mOffice.effects.find(name);
        if (effect == mOffice.effects.end() || !mOffice.addBlinks.count(effect->second))
            Report(id, "brings " + name + ", whose effect " +
                           (effect == mOffice.effects.end() ? std::string("(none)") : effect->second) +
                           " does not blink it in on add_object: it would never turn active");
    }

    // The day's graph: the office's, with the level's edges and points.
    void CheckWalks(const std::set<std::string>& present)
    {
        std::map<std::string, plat::XmlNode> own;
        for (const plat::XmlNode& group : Elements(mLevel, L"graphs"))
            for (const plat::XmlNode& graph : Elements(group, L"graph"))
                own[Attr(graph, L"name")] = graph;
        for (const auto& entry : mOffice.graphs) {
            const std::string& walker = entry.first;
            // The boss is checked even if the level does not list it; other walkers must be among
            // the level's objects.
            if (walker != "boss" && !present.count(walker))
                continue;
            WalkGraph graph;
            // The approach points go in first, so edges of both graphs can end at an object by its
            // name.
            auto approach = mOffice.approach.find(walker);
            if (approach != mOffice.approach.end())
                graph.points.insert(approach->second.begin(), approach->second.end());
            std::vector<Finding> officeFindings;  // the office's own graph is checked on its own
            AddToGraph("cfg\\office.xml", entry.second, graph, officeFindings);
            auto level = own.find(walker);
            if (level != own.end())
                AddToGraph(mPath, level->second, graph, mFindings);
            // If no edge touches the home point, the search finds nothing beyond it and each
            // present target is reported.
            const std::string home = walker + "_home";
            const std::set<std::string> reached = Reached(graph, home);
            if (approach == mOffice.approach.end())
                continue;
            // Targets absent from the level are passed over, since the office's list may name
            // objects this level does not have.
            for (const auto& target : approach->second)
                if (present.count(target.first) && !reached.count(target.first))
                    Report(walker, "cannot reach " + target.first + " from " + home + " in the day's walk graph");
        }
    }

    const std::string& mPath;
    const plat::XmlNode& mLevel;
    const OfficeFacts& mOffice;
    std::vector<Finding>& mFindings;
    std::map<std::string, Named> mNamed;
};

} // namespace

void CheckLevelFile(const std::string& path, const plat::XmlNode& level, const OfficeFacts& office,
                    std::vector<Finding>& findings)
{
    LevelChecker(path, level, office, findings).Run();
}

} // namespace contentgen
