#pragma once
#include "Validator.h"

#include "platform/xml/XmlDocument.h"

#include <map>
#include <string>
#include <vector>

// The rules of the game's curve: what the career days ask of the player from
// one day to the next, and how survival runs are paced.
namespace contentgen {

// What a career day's file (cfg\l<N>.xml) asks of the player.
struct DayMix {
    int clients = 0;
    int byOrders[4] = {}; // clients with 1, 2 and 3 or more orders (index 1..3)
    int orders = 0;
    int stage4 = 0; // orders of stage 4 or above
    long goal = -1;
    long expert = -1;
    double Share(int orderCount) const { return clients ? double(byOrders[orderCount]) / clients : 0; }
    double Stage4Share() const { return orders ? double(stage4) / orders : 0; }
};
DayMix ReadDayMix(const plat::XmlNode& level);

// The career's curve over the days given (by level number): a day's goal and
// its expert money are never below the day before's; from day 27 on at least a tenth of a day's
// clients want two orders or more, from day 41 a fifth; from day 45 every
// day has a client with three orders, and every day of the third month an
// order of stage 4.
void CheckCareerCurve(const std::map<int, DayMix>& days, std::vector<Finding>& findings);

// What an early career day adds to the office of the day before: the one
// thing it teaches (words for a person) and the objects that bring it, less
// their status indicators, plates and the clients of new places.
struct EarlyDayPlan {
    int level = 0;
    std::string what;
    std::vector<std::string> objects;
};

// Early days keep the office the player learned and add one thing each
// (levels: day number -> the root of its level file; plan: the designer's).
// For each planned day whose file and the day before's list their objects:
// every object of the day before is still there, each worker makes what it
// made ("transform_to"), and the objects it adds are those its plan names.
void CheckEarlyDays(const std::map<int, plat::XmlNode>& levels, const std::vector<EarlyDayPlan>& plan,
                    std::vector<Finding>& findings);

// The pacing of a survival file (cfg\endless<N>.xml) against office.xml
// (its root "office"): two clients of one template come at least
// client_time_spawn_min apart, so their patience lies that many seconds of
// their type's client_patience_speed apart; that must be at least the
// params' scandal_effect, or one scandal (which costs every other client
// scandal_effect at once) takes both below 0 in the same update, and a run
// ends in one burst of penalties instead of a slide the player can follow.
void CheckSurvivalPacing(const std::string& path, const plat::XmlNode& level, const plat::XmlNode& office,
                         std::vector<Finding>& findings);

// What the texts promise of every survival stage holds in each survival file
// (path -> its root): a clause about every stage ("every stage", "each new
// stage" up to the next comma, semicolon, colon or full stop) that speaks of
// an upgrade needs an upgrade at every stage after the first.
void CheckStageWords(const std::map<std::string, std::wstring>& texts,
                     const std::map<std::string, plat::XmlNode>& survival, std::vector<Finding>& findings);

} // namespace contentgen
