/*
 * Loads the levels one after another into a single office world and turns the first reason found
 * why a day cannot be won, bad level numbers before the full day check, into that level's finding.
 */
#include "WinnableDays.h"

#include "game/day/LevelCheck.h"
#include "game/day/LevelModel.h"
#include "game/world/OfficeDefinitions.h"
#include "game/world/OfficeWorld.h"
#include "game/world/PathGraphSet.h"

namespace contentgen {

void CheckDaysCanBeWon(const plat::XmlNode& office, const std::map<std::string, plat::XmlNode>& levels,
                       std::vector<Finding>& findings)
{
    OfficeWorld world;
    LoadOfficeDefinitions(world, office);
    // The walkers' graphs as the game loads them: the perfect player walks them.
    for (auto& graphs : world.walkGraphs)
        graphs.second->LoadOfficeGraph(office);
    for (const auto& level : levels) {
        const bool survival = level.first.rfind("cfg\\endless", 0) == 0;
        std::string why = CheckLevelNumbers(level.second);
        LoadLevelObjects(world, level.second);
        // The object points come from the objects just loaded, so this must follow
        // LoadLevelObjects for each level.
        for (auto& graphs : world.walkGraphs) {
            graphs.second->AddObjectPoints(world.Objects(), graphs.first);
            graphs.second->LoadLevelGraph(level.second);
        }
        world.ActivateVisible();
        SurvivalModel model;
        if (survival)
            ReadSurvivalModel(level.second, model);
        if (why.empty())
            why = CheckDayCanBeWon(world, survival ? &model : nullptr);
        // The levels share the world, so this one's objects are switched off before the next level
        // is loaded.
        world.DeactivateAll();
        if (!why.empty())
            findings.push_back({level.first, "day", "cannot be won: " + why});
    }
}

} // namespace contentgen
