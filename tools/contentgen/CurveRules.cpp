/*
 * Turns parsed level, office and text files into findings about how the game's difficulty unfolds.
 * ReadDayMix condenses one career day into counts, and CheckCareerCurve compares those counts with
 * fixed limits and with the day before. The other checks work on the XML trees or texts directly:
 * what early days add to the office, how close survival clients come, and what the texts say about
 * stages. The checks keep no state between calls; they append to the caller's list, and skip a
 * comparison when the data it needs is absent.
 */
#include "CurveRules.h"

#include "TextWords.h"
#include "XmlRead.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace contentgen {

// Each time_point is one client, and the order elements below it are that client's orders. A point
// with four orders adds 1 to clients, 4 to orders and 1 to byOrders[3].
DayMix ReadDayMix(const plat::XmlNode& level)
{
    DayMix mix;
    for (const plat::XmlNode& params : Elements(level, L"params")) {
        // If a level has several params elements, the last one decides. An amount of -1 stands for
        // "not given": CheckCareerCurve skips a day's own negative amount, and no amount from 0 up
        // can fall below a negative one of the day before.
        mix.goal = Int(Attr(params, L"normal"), -1);
        mix.expert = Int(Attr(params, L"expert"), -1);
    }
    for (const plat::XmlNode& queue : Elements(level, L"events_queue"))
        for (const plat::XmlNode& timeline : Elements(queue, L"clients_timeline"))
            for (const plat::XmlNode& point : Elements(timeline, L"time_point")) {
                int count = 0;
                for (const plat::XmlNode& orders : Elements(point, L"orders"))
                    for (const plat::XmlNode& order : Elements(orders, L"order")) {
                        const std::string word = Attr(order, L"name");
                        ++count;
                        // Only a four-character name that starts with 0 and a second digit from 4
                        // to 9 counts: "0412" does, "0312" and "412" do not.
                        if (word.size() == 4 && word[0] == '0' && word[1] >= '4' && word[1] <= '9')
                            ++mix.stage4;
                    }
                ++mix.clients;
                mix.orders += count;
                // The clamp keeps the index inside the array and pools larger orders: 5 becomes 3.
                // A point without orders is counted with the one-order clients, so the three
                // shares still add up to all clients.
                ++mix.byOrders[std::clamp(count, 1, 3)];
            }
    return mix;
}

namespace {

bool Yes(const std::string& flag) { return flag == "true" || flag == "1"; }

// Adding 0.5 before the cut to int rounds to the nearest whole percent: 0.146 gives 14.6 + 0.5 =
// 15.1, printed as "15 %". This is for messages only; the rules compare the unrounded share.
std::string Percent(double share) { return std::to_string(int(share * 100 + 0.5)) + " %"; }

} // namespace

// Each day is judged by itself and against level - 1 only, so a gap in the map drops the money
// comparison: with days 3 and 5 given, day 5 is not measured against day 3.
void CheckCareerCurve(const std::map<int, DayMix>& days, std::vector<Finding>& findings)
{
    for (const auto& entry : days) {
        const int level = entry.first;
        const DayMix& day = entry.second;
        const std::string path = "cfg\\l" + std::to_string(level) + ".xml";
        auto report = [&](const std::string& id, const std::string& message) { findings.push_back({path, id, message}); };
        // A player measures a day against the day before: its goal and its
        // expert money never fall.
        auto before = days.find(level - 1);
        if (before != days.end()) {
            const DayMix& previous = before->second;
            const std::string yesterday = "day " + std::to_string(level - 1) + "'s ";
            if (day.goal >= 0 && day.goal < previous.goal)
                report("params", "the goal " + std::to_string(day.goal) + " is below " + yesterday +
                                     std::to_string(previous.goal));
            if (day.expert >= 0 && day.expert < previous.expert)
                report("params", "the expert money " + std::to_string(day.expert) + " is below " + yesterday +
                                     std::to_string(previous.expert));
        }
        // Without clients every share is 0 and the rules below would all speak up for the late
        // days. The money comparison above has already run, as it does not depend on clients.
        if (day.clients == 0)
            continue;
        // byOrders[3] already holds three orders and more, so the two shares cover everyone with
        // at least two. Of 20 clients, 4 with two orders and 1 with three give 0.2 + 0.05 = 0.25,
        // enough for day 41.
        const double multi = day.Share(2) + day.Share(3);
        // The later day must be tested first, since day 41 also satisfies level >= 27. Before day
        // 27 the limit is 0, which no share can fall below.
        const double least = level >= 41 ? 0.2 : level >= 27 ? 0.1 : 0;
        if (multi < least)
            report("clients_timeline", Percent(multi) + " of the clients want two orders or more, fewer than " +
                                           Percent(least) + " this late in the career");
        if (level >= 45 && day.byOrders[3] == 0)
            report("clients_timeline", "no client wants three orders from day 45 on");
        if (level >= 41 && day.stage4 == 0)
            report("clients_timeline", "no order of stage 4 in the third month");
    }
}

namespace {

// A status indicator, a desk's plate or the client of a place: they come and
// go with their object.
bool Companion(const std::string& name)
{
    // The part may stand anywhere in the name, not just at its end.
    for (const char* part : {"_hp", "_bubble", "_spec"})
        if (name.find(part) != std::string::npos)
            return true;
    // The length test matters because all_of is true for an empty range: without it plain "client"
    // would count as a companion. "client12" is one, "client_a" is not.
    return name.size() > 6 && name.rfind("client", 0) == 0 &&
           std::all_of(name.begin() + 6, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The objects a level file lists (companions aside), each with what it makes
// ("" for none); false when it lists none.
bool ListedObjects(const plat::XmlNode& level, std::map<std::string, std::string>& objects)
{
    objects.clear();
    bool listed = false;
    for (const plat::XmlNode& group : Elements(level, L"objects"))
        for (const plat::XmlNode& object : Elements(group, L"object")) {
            // Set before companions are filtered out, so a file that lists nothing but companions
            // still counts as listing its objects and is compared.
            listed = true;
            const std::string name = Attr(object, L"name");
            if (!Companion(name))
                objects[name] = Attr(object, L"transform_to");
        }
    return listed;
}

// A set iterates in sorted order, so the same findings read the same on every run.
std::string Joined(const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

// A plan must not name companions: ListedObjects leaves them out of both days, so such a name
// would be reported as missing from the plan's additions.
void CheckEarlyDays(const std::map<int, plat::XmlNode>& levels, const std::vector<EarlyDayPlan>& plan,
                    std::vector<Finding>& findings)
{
    for (const EarlyDayPlan& day : plan) {
        auto today = levels.find(day.level), before = levels.find(day.level - 1);
        std::map<std::string, std::string> now, then;
        // The order of the tests matters: both lookups must have succeeded before either iterator
        // is read. A day is skipped when its own file or the previous one is absent or lists no
        // objects.
        if (today == levels.end() || before == levels.end() || !ListedObjects(today->second, now) ||
            !ListedObjects(before->second, then))
            continue;
        const std::string path = "cfg\\l" + std::to_string(day.level) + ".xml";
        const std::string yesterday = "day " + std::to_string(day.level - 1);
        for (const auto& object : then) {
            auto kept = now.find(object.first);
            if (kept == now.end())
                findings.push_back({path, object.first, "drops it, which " + yesterday + " had"});
            else if (kept->second != object.second)
                findings.push_back({path, object.first, "makes " + kept->second + " where " + yesterday + " it made " +
                                                            object.second + ": the player learned the desk"});
        }
        // With yesterday {a}, today {a, b, c} and a plan of {b, d}, c ends up in added and d in
        // missing. A planned object that yesterday already had is missing too, because today does
        // not add it.
        std::set<std::string> added, planned(day.objects.begin(), day.objects.end()), missing;
        for (const auto& object : now)
            if (!then.count(object.first) && !planned.count(object.first))
                added.insert(object.first);
        for (const std::string& name : planned)
            if (!now.count(name) || then.count(name))
                missing.insert(name);
        if (!added.empty())
            findings.push_back({path, "objects", "adds " + Joined(added) + " besides its plan: " + day.what});
        if (!missing.empty())
            findings.push_back({path, "objects", "does not add " + Joined(missing) + " of its plan: " + day.what});
    }
}

void CheckSurvivalPacing(const std::string& path, const plat::XmlNode& level, const plat::XmlNode& office,
                         std::vector<Finding>& findings)
{
    double scandal = 0;
    for (const plat::XmlNode& params : Elements(office, L"params"))
        scandal = Float(Attr(params, L"scandal_effect"), 0);
    std::map<std::string, double> speeds;
    for (const plat::XmlNode& list : Elements(office, L"clients"))
        for (const plat::XmlNode& client : Elements(list, L"client"))
            speeds[Attr(client, L"name")] = Float(Attr(client, L"client_patience_speed"), 0);
    // Without a positive scandal effect there is no limit to hold the gaps against.
    if (scandal <= 0)
        return;
    for (const plat::XmlNode& group : Elements(level, L"stages")) {
        const std::vector<plat::XmlNode> stages = Elements(group, L"stage");
        for (size_t k = 0; k < stages.size(); ++k)
            for (const plat::XmlNode& clients : Elements(stages[k], L"clients")) {
                const std::string name = Attr(clients, L"name");
                auto speed = speeds.find(name);
                const double gap = Float(Attr(clients, L"client_time_spawn_min"), 0);
                // A client name the office does not list has no speed to work with and is passed
                // over. Otherwise a gap of 4 s at speed 2 loses 8 patience, which is reported if a
                // scandal takes 10 and accepted if it takes 8.
                if (speed == speeds.end() || gap * speed->second >= scandal)
                    continue;
                char text[200];
                // snprintf stops at the buffer's size, so a very long client name costs the end of
                // the message and never writes past the array.
                std::snprintf(text, sizeof text,
                              "%s clients come %g s apart and lose %g patience in that time, less than one scandal "
                              "takes (%g): several run out in the same update",
                              name.c_str(), gap, gap * speed->second, scandal);
                findings.push_back({path, "stage " + std::to_string(k + 1), text});
            }
    }
}

// Works in two passes: find one stage that breaks the promise, then look for texts that make it.
// If every later stage has an upgrade, the texts need not be read at all.
void CheckStageWords(const std::map<std::string, std::wstring>& texts,
                     const std::map<std::string, plat::XmlNode>& survival, std::vector<Finding>& findings)
{
    // The first stage of a file without an upgrade after it.
    std::string without;
    for (const auto& file : survival) {
        for (const plat::XmlNode& group : Elements(file.second, L"stages")) {
            const std::vector<plat::XmlNode> stages = Elements(group, L"stage");
            // Starting at 1 exempts the first stage of each group. The loop stops once a stage is
            // found, so the message names the first one in path order; k + 1 turns the index into
            // a count from 1.
            for (size_t k = 1; k < stages.size() && without.empty(); ++k)
                if (!Yes(Attr(stages[k], L"upgrade_add")) && !Yes(Attr(stages[k], L"upgrade_skin")))
                    without = "stage " + std::to_string(k + 1) + " of " + file.first;
        }
    }
    if (without.empty())
        return;
    for (const auto& text : texts) {
        size_t start = 0;
        while (start < text.second.size()) {
            size_t end = text.second.find_first_of(L".,;:", start);
            if (end == std::wstring::npos)
                end = text.second.size();
            // Both phrases must fall in the same clause: "survive every stage, then buy an
            // upgrade" splits at the comma and raises nothing.
            const std::wstring clause = text.second.substr(start, end - start);
            const bool everyStage = Says(clause, "every stage") || Says(clause, "each stage") ||
                                    Says(clause, "every new stage") || Says(clause, "each new stage");
            if (everyStage && Says(clause, "upgrade")) {
                findings.push_back({"cfg\\loc.xml", text.first,
                                    "says every stage brings an upgrade, and " + without + " brings none"});
                // One finding per text is enough, even if several clauses make the promise.
                break;
            }
            // Steps over the punctuation mark. After the last clause end is the text's length, so
            // start passes it and the loop ends.
            start = end + 1;
        }
    }
}

} // namespace contentgen
