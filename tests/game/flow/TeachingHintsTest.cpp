// The hints of the two teaching days on the game's own layout, in the game
// as the player starts it: a hint stands beside what it names, leaves every
// object the player can click to the click, and a click next to it goes to
// the office.
#include "ProgramPlayer.h"

#include "HintPlaces.h"
#include "framework/base/StringUtil.h"
#include "game/day/TutorialScript.h"
#include "game/flow/BriefingDialog.h"
#include "game/flow/CareerScreen.h"
#include "game/flow/ComicDialog.h"
#include "game/flow/EscapeMenu.h"
#include "game/flow/HudPanel.h"
#include "game/flow/OfficeScreen.h"
#include "game/ui/UiButton.h"
#include "game/world/Pickable.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace {

struct Bounds {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
};

Bounds BoundsOf(const SceneObject* object)
{
    Bounds b;
    for (const plat::RegionPoint& p : object->GetRegion().Points()) {
        b.left = std::min(b.left, int(p.x));
        b.top = std::min(b.top, int(p.y));
        b.right = std::max(b.right, int(p.x));
        b.bottom = std::max(b.bottom, int(p.y));
    }
    return b;
}

class TeachingHints : public playtest::ProgramPlayer {
protected:
    // From the main panel to the running day of the level: the career's
    // start, the comic's pages when the day has them, the briefing.
    void StartDay(int level)
    {
        app->GetCurrentProfile()->mLevel = level;
        Click(app->mMainMenu, "main_menu_dlg/career");
        CareerScreen* career = app->mCareerScreen;
        ASSERT_TRUE(Until([&] { return Shown(Find(career, "start")); }, 2000));
        ASSERT_EQ(career->GetSelectedLevel(), level);
        Click(career, "start");
        OfficeScreen* office = app->GetOfficeScreen();
        ComicDialog* comic = office->GetComic();
        BriefingDialog* briefing = office->GetBriefing();
        ASSERT_TRUE(Until([&] { return comic->mVisible || Shown(Find(briefing, "continue")); }, 3000));
        if (level == 1) {
            // Day 1 opens with the comic's two pages.
            ClickAt(comic->GetPageButton(1));
            ClickAt(comic->GetPageButton(2));
        }
        ASSERT_TRUE(Until([&] { return Shown(Find(briefing, "continue")) && !comic->mVisible; }, 2000));
        Click(briefing, "continue");
        ASSERT_TRUE(Until([&] { return office->GetDay().IsDayRunning() && !briefing->mVisible; }, 500));
        ASSERT_EQ(office->GetDay().GetLevel(), level);
    }

    // "Quit" in the escape menu, and yes: the main panel again.
    void LeaveDay()
    {
        Key(EscapeMenu::kEscapeKey);
        EscapeMenu* escape = app->GetOfficeScreen()->GetEscapeMenu();
        ASSERT_TRUE(Until([&] { return escape->IsOpen(); }, 100));
        Click(escape, "quit");
        Answer("btn_yes");
        ASSERT_TRUE(Until([&] { return Shown(Find(app->mMainMenu, "main_menu_dlg/career")); }, 2000));
    }

    UiElement* Hint(int id) { return app->GetOfficeScreen()->GetHud()->FindChild("tutorial" + std::to_string(id)); }

    // The hint alone on the screen, at rest.
    void ShowOnly(int id)
    {
        HudPanel* hud = app->GetOfficeScreen()->GetHud();
        for (int other = 1; other <= 32; ++other)
            if (other != id && hud->IsHintShown(other))
                hud->ShowHint(other, false);
        hud->ShowHint(id, true);
        UiElement* hint = Hint(id);
        ASSERT_NE(hint, nullptr) << id;
        auto othersGone = [&] {
            for (int other = 1; other <= 32; ++other)
                if (other != id && Hint(other) && Hint(other)->mVisible)
                    return false;
            return true;
        };
        ASSERT_TRUE(Until([&] { return Settled(hint) && othersGone(); }, 200)) << id;
    }

    // The points of the clickable objects (visible, active) that something
    // other than the office takes, one line per object.
    std::vector<std::string> TakenPoints()
    {
        OfficeScreen* office = app->GetOfficeScreen();
        std::vector<std::string> taken;
        for (Pickable* pick : office->GetDay().GetWorld().Pickables()) {
            if (!pick->IsVisible() || !pick->IsActive() || pick->GetRegion().Points().empty())
                continue;
            const Bounds b = BoundsOf(pick);
            int count = 0;
            Zelk::Point first;
            for (int y = b.top; y <= b.bottom; y += 2)
                for (int x = b.left; x <= b.right; x += 2)
                    if (pick->GetRegion().Contains(x, y) && app->mWidgetManager->GetWidgetAtPoint(x, y) != office) {
                        if (count++ == 0)
                            first = {x, y};
                    }
            if (count)
                taken.push_back(pick->GetName() + ": " + std::to_string(count) + " points taken, the first at " +
                                std::to_string(first.mX) + "," + std::to_string(first.mY));
        }
        return taken;
    }
};

TEST_F(TeachingHints, EachHintStandsBesideWhatItNamesAndLeavesEveryObjectToTheClick)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(PassTheSplash());
    ASSERT_NO_FATAL_FAILURE(CreateProfile(L"Ada"));
    for (int level : {1, 2}) {
        SCOPED_TRACE("day " + std::to_string(level));
        ASSERT_NO_FATAL_FAILURE(StartDay(level));
        OfficeScreen* office = app->GetOfficeScreen();
        // The day stands still while each hint is looked at.
        office->GetDay().SetDayRunning(false);
        int32_t count = 0;
        const TutorialStep* steps = TutorialScript::StepsOf(level, &count);
        std::set<int> shown;
        for (int32_t i = 0; i < count; ++i)
            if (steps[i].showHint)
                shown.insert(steps[i].showHint);
        ASSERT_FALSE(shown.empty());
        for (int id : shown) {
            SCOPED_TRACE("hint " + std::to_string(id));
            ASSERT_NO_FATAL_FAILURE(ShowOnly(id));
            for (const std::string& line : TakenPoints())
                ADD_FAILURE() << line;
            // Its pointer's tip on the box's edge, by the first object it names.
            UiElement* hint = Hint(id);
            for (const contentgen::HintPlace& place : contentgen::HintPlaces()) {
                if (place.id != id || place.names.empty())
                    continue;
                UiElement* pointer = hint->FindChild("pointer");
                if (!pointer) {
                    ADD_FAILURE() << "no pointer";
                    continue;
                }
                EXPECT_TRUE(pointer->mVisible);
                const Zelk::Point at = hint->GetScreenPos();
                const Zelk::Point tip{at.mX + place.tipX, at.mY + place.tipY};
                const Zelk::Point corner = pointer->GetScreenPos();
                EXPECT_LE(std::abs(tip.mX - (corner.mX + pointer->mWidth / 2)), pointer->mWidth / 2);
                EXPECT_LE(std::abs(tip.mY - (corner.mY + pointer->mHeight / 2)), pointer->mHeight / 2);
                SceneObject* named = FindObject(place.names.front());
                ASSERT_NE(named, nullptr) << place.names.front();
                const Bounds b = BoundsOf(named);
                const int dx = std::max({b.left - tip.mX, 0, tip.mX - b.right});
                const int dy = std::max({b.top - tip.mY, 0, tip.mY - b.bottom});
                EXPECT_LE(dx * dx + dy * dy, 40 * 40) << "the pointer at " << tip.mX << "," << tip.mY << " is far from "
                                                      << place.names.front();
            }
        }
        if (level == 1) {
            // "Now click the red desk to hand the paper over": a click on the
            // desk right next to the hint goes to the office, and the hint
            // stays up. The teaching rules stand aside: the hint is shown
            // here without the step that lets the desk take a click.
            ASSERT_NO_FATAL_FAILURE(ShowOnly(5));
            UiElement* hint = Hint(5);
            const Zelk::Point at = hint->GetScreenPos();
            SceneObject* desk = FindObject("table04a");
            ASSERT_NE(desk, nullptr);
            Pickable* pick = ObjectAs<Pickable>(desk);
            ASSERT_NE(pick, nullptr);
            const Bounds b = BoundsOf(desk);
            Zelk::Point nearest{b.left, b.top};
            long best = LONG_MAX;
            for (int y = b.top; y <= b.bottom; ++y)
                for (int x = b.left; x <= b.right; ++x) {
                    if (!desk->GetRegion().Contains(x, y))
                        continue;
                    const long dx = std::max({long(at.mX) - x, 0L, long(x) - (at.mX + hint->mWidth - 1)});
                    const long dy = std::max({long(at.mY) - y, 0L, long(y) - (at.mY + hint->mHeight - 1)});
                    if (dx * dx + dy * dy < best) {
                        best = dx * dx + dy * dy;
                        nearest = {x, y};
                    }
                }
            office->GetDay().SetTutorial(nullptr);
            office->GetDay().SetDayRunning(true);
            const int32_t before = pick->GetPendingClicks();
            hands->Press(nearest);
            Ticks(3);
            EXPECT_GT(pick->GetPendingClicks(), before) << "the click at " << nearest.mX << "," << nearest.mY;
            EXPECT_TRUE(hint->mVisible && !hint->IsHideInProgress());
        }
        ASSERT_NO_FATAL_FAILURE(LeaveDay());
    }
}

} // namespace
