#pragma once
// What makes a level file one whose day cannot be played, looked for when
// the file is taken and before its day begins: numbers whose text the
// readers would wrap, a career day no client can come to, client kinds the
// office does not have, orders nothing in the level can make, and survival
// stages that cannot be played in order. Each check gives why, or an empty
// text when it finds nothing.
#include "game/core/XmlFunctions.h"
#include "game/flow/LevelModel.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

class OfficeWorld;

// The first number of the level file (goals, times, thresholds, weights,
// walk points, flags) whose digits do not fit the field it is read into,
// named with its element.
std::string CheckLevelNumbers(const XmlNode& level);

// What a day's boss can be handed and what the desks make of it.
struct LevelProduction {
    // Item words the boss can take: the shelves' things, the safe's money.
    std::set<std::string> sources;
    // Each desk's worker: transform from, transform to.
    std::vector<std::pair<std::string, std::string>> desks;

    // The objects of that name join what the day has (shelves, the safe,
    // workers; nothing for another kind).
    void Add(const OfficeWorld& world, const std::string& name);
    // Every switched-on object of the world joins.
    void AddActive(const OfficeWorld& world);
    // Every word the boss can carry: the sources and whatever any desk makes
    // of a word already there, again and again.
    std::set<std::string> Made() const;
};

// A career level taken into the world: its clients timeline has a record,
// the level a client place, every record's kind is a client type of the
// office and every order can be made.
std::string CheckCareerClients(const OfficeWorld& world);

// A survival model over the level taken into the world: the stages'
// thresholds rise from 0; every stage has client types the office has, with
// spawn weights of 0 or more and one above 0, spawn times above 0 with the
// least at most the most, and probabilities within 0..1; every order their
// templates give can be made with what the level has or brings.
std::string CheckSurvivalModel(const SurvivalModel& model, const OfficeWorld& world);
