#pragma once
#include "LevelDesigner.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// The balance model: a career day's goal money from its orders, and whether
// one boss serving the clients in turn can finish every order in time.
namespace contentgen {

// The share g of a day's green money its goal asks for: 0.45 on day 3 to
// 0.60 on day 20, 0.50 to 0.65 over days 21 to 40, 0.55 to 0.72 over 41 to 60.
double GoalShare(int level);
// Goal and expert money of a day's clients: M (every client's first order
// at its client type's green rate, the further orders of a long visit at its
// yellow rate: the client has waited) times g, and times g + 0.2 (at most
// 0.92 M), both rounded to 10.
void GoalMoney(int level, const std::vector<ClientVisit>& clients, int& goal, int& expert);

// The boss's walk lengths over one office's walk graph, each start point
// searched once.
class OfficeRoutes {
public:
    explicit OfficeRoutes(const DayOffice& office);
    // Pixels from one point (an object's name, or "boss_home") to another;
    // -1 when no walk joins them.
    double Length(const std::string& from, const std::string& to);
    const DayOffice& Office() const { return mOffice; }

private:
    DayOffice mOffice;
    std::set<std::string> mNames;
    std::map<std::string, std::map<std::string, double>> mFrom;
};

// One order of the office served from the client's place and back: the
// boss's own seconds (walks and clicks, each click after the player's pause)
// and the seconds until the client has it (the workers' green work times
// added).
struct OrderTime {
    double boss = 0;
    double done = 0;
};
OrderTime OrderSeconds(OfficeRoutes& routes, const std::string& place, const std::string& order, double pause = 0);

// The patience a client of the type has at the hand-over of each of its
// orders: it arrives with 100 at arrival, is greeted at greeted, thinks for
// its decision time and then waits for each order in turn (the next one from
// the hand-over of the one before); patience falls while it waits to be
// greeted and while it waits for an order, not while it thinks, and each
// order handed over before it has waited service_timeout in all gives
// client_service_effect back.
std::vector<double> PatienceAtHandOvers(const std::string& type, double arrival, double greeted,
                                        const std::vector<double>& handOvers);
// Whether a client keeps enough patience at its hand-overs: the red level
// with 15 % of the patience above it to spare at the first; at the later
// ones of a long visit, the red level alone (alone, served by a boss who
// sees to nobody else) or patience_critical (served in turn: the client
// pays less, and stays).
bool PatienceHolds(const std::vector<double>& patience, bool inTurn);

// The hand-over times of one client's orders served alone from the moment
// the boss stands at its place and greets it (0), after its thinking time.
std::vector<double> ServedAlone(OfficeRoutes& routes, const std::string& place, const std::string& type,
                                const std::vector<std::string>& orders, double pause = 0);

// One boss serving the clients in arrival order (walks along the walk graph
// at boss_move_speed, one second a click after the player's pause, each
// client's thinking time, the workers' green work times) must hand every
// client each order while its patience (PatienceAtHandOvers) holds
// (PatienceHolds). False with the first client that misses it named in
// why. A client whose orders alone outlast its patience is left out: a wider
// spacing cannot help it.
bool BossKeepsUp(const DayPlan& plan, OfficeRoutes& routes, std::string& why, double pause = 0);

} // namespace contentgen
