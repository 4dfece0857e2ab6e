#include "game/core/ResourceIds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(ResourceIds, NamesAndIdsBothWays)
{
    // Every id has a name of its own that leads back to it, and a global of its own.
    std::set<std::string> names;
    std::set<void*> slots;
    for (int id = 0; id < RESOURCE_ID_MAX; ++id) {
        const std::string name = ResourceIds::NameOfId(id);
        EXPECT_FALSE(name.empty()) << id;
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(ResourceIds::IdOfName(name), id) << name;
        EXPECT_NE(ResourceIds::SlotOfId(id), nullptr) << name;
        EXPECT_TRUE(slots.insert(ResourceIds::SlotOfId(id)).second) << name;
    }
    EXPECT_EQ(ResourceIds::IdOfName("FONT_ARIAL8"), FONT_ARIAL8_ID);
    for (const char* unknown : {"", "font_arial8", "FONT_ARIAL", "GFX_GAME_GROUND "})
        EXPECT_EQ(ResourceIds::IdOfName(unknown), RESOURCE_ID_MAX) << unknown;
    for (int id : {-1, 5, 7, 1000})
        EXPECT_EQ(ResourceIds::NameOfId(id), "") << id;
}

TEST(ResourceIds, OnlyTheInitGroupIsExtractedAndUnknownResourcesHaveNoId)
{
    // Other names are refused before the manager is asked for anything.
    for (const char* group : {"init", "INIT", "Init ", "", "Fonts"})
        EXPECT_FALSE(ResourceIds::ExtractGroup(nullptr, group)) << group;
    int local = 0;
    EXPECT_EQ(ResourceIds::IdOfResource(&local), RESOURCE_ID_MAX);
    EXPECT_EQ(ResourceIds::ResourceOfId(9), nullptr);
    EXPECT_EQ(ResourceIds::SlotOfId(-1), nullptr);
    EXPECT_EQ(ResourceIds::SlotOfId(GFX_GAME_GROUND_ID), static_cast<void*>(&GFX_GAME_GROUND));
}
