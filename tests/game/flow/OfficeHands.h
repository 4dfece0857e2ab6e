#pragma once
// The player's hands in the office: clicks posted to the null window's queue
// where the player sees an object, and the errands of a day (paper fetched,
// made into a product at the desks its chain names, brought to a client).
// The caller says what one tick of the game is.
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/day/TutorialScript.h"
#include "game/flow/OfficeScreen.h"
#include "game/world/Boss.h"
#include "game/world/Client.h"
#include "game/world/OfficeWorld.h"
#include "game/world/Worker.h"
#include "platform/NullPlatform.h"
#include "platform/window/InputTranslator.h"
#include "tests/game/GameTicks.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace peopletest {

class OfficeHands {
public:
    OfficeHands(plat::NullPlatform& platform, std::function<void()> tick,
                std::function<void(const std::string&)> clicked = nullptr)
        : mPlatform(platform), mTick(std::move(tick)), mClicked(std::move(clicked))
    {
    }

    // The day of the application's office screen and its world.
    static OfficeDay& Day() { return gGameApp->GetOfficeScreen()->GetDay(); }
    static const OfficeWorld& World() { return std::as_const(Day()).GetWorld(); }
    static SceneObject* FindObject(const std::string& name) { return World().Find(name); }
    static Client* GetClient(int place) { return World().GetClient(place); }

    void Tick() { mTick(); }
    bool TickUntil(const std::function<bool()>& done, int limit) { return gametest::TickUntil(done, limit, mTick); }

    // A left click at the point, through the window.
    void Press(const Zelk::Point& at)
    {
        const intptr_t packed = plat::InputTranslator::PackPoint(at.mX, at.mY);
        mPlatform.windows.Queue().Post({plat::WM_MOUSEMOVE, 0, packed});
        mPlatform.windows.Queue().Post({plat::WM_LBUTTONDOWN, 1, packed});
        mPlatform.windows.Queue().Post({plat::WM_LBUTTONUP, 0, packed});
    }

    // A left click on the object where the player sees it: the middle of
    // its region, or else the first point of the region that no widget above
    // the office covers (a teaching hint may lie over the middle). On a
    // teaching day the player waits until the lesson lets the object be
    // clicked.
    void ClickOn(const std::string& name)
    {
        SceneObject* object = FindObject(name);
        ASSERT_NE(object, nullptr) << name;
        ASSERT_NE(gGameApp, nullptr);
        ASSERT_TRUE(TickUntil([&] { return Day().GetTutorial().IsNameAllowed(name); }, 3000))
            << name << " stays forbidden";
        ASSERT_FALSE(object->GetRegion().Points().empty()) << name;
        const Zelk::Point middle = Middle(object);
        Zelk::Point at = middle;
        const bool seen = OpenPoint(object, at);
        if (!seen) {
            // Wholly covered: the hint over it goes away when clicked.
            Press(middle);
            if (mClicked)
                mClicked("the hint over " + name);
            ASSERT_TRUE(TickUntil([&] { return SeenAt(object, middle); }, 100)) << name << " stays covered";
            at = middle;
        }
        Press(at);
        if (mClicked)
            mClicked(name);
    }

    // The desks (worker name suffix, what it makes) that make the product
    // ("0", its stage, its type) in the day's office: the worker turning
    // paper into the first stage of the type, then for each later stage the
    // worker taking the stage before.
    static std::vector<std::pair<std::string, std::string>> Chain(const std::string& product)
    {
        std::vector<std::pair<std::string, std::string>> desks;
        if (product.size() != 4 || product[0] != '0')
            return desks;
        std::string item = "paper";
        for (int stage = 1; stage <= product[1] - '0'; ++stage) {
            const std::string made = "0" + std::to_string(stage) + product.substr(2);
            const Worker* maker = nullptr;
            for (SceneObject* object : World().Objects()) {
                const Worker* worker = ObjectAs<Worker>(object);
                if (!maker && worker && worker->IsVisible() && worker->CanTransform(item) &&
                    (stage == 1 ? worker->GetTransformTo() == made
                                : worker->GetTransformTo().compare(0, 2, made, 0, 2) == 0))
                    maker = worker;
            }
            if (!maker || maker->GetName().rfind("worker", 0) != 0)
                return {};
            desks.push_back({maker->GetName().substr(6), made});
            item = made;
        }
        return desks;
    }

    // The middle of the object's click region (the mean of its corners).
    static Zelk::Point Middle(const SceneObject* object)
    {
        const auto& points = object->GetRegion().Points();
        int x = 0, y = 0;
        for (const auto& point : points) {
            x += point.x;
            y += point.y;
        }
        const int n = std::max<int>(1, int(points.size()));
        return {x / n, y / n};
    }
    // Whether the player sees the object at the point: it is in the click
    // region and no widget above the office covers it.
    static bool SeenAt(const SceneObject* object, const Zelk::Point& point)
    {
        return gGameApp && object->HitTest(point) &&
               gGameApp->mWidgetManager->GetWidgetAtPoint(point.mX, point.mY) == gGameApp->GetOfficeScreen();
    }
    // A point where the player sees the object: the middle of its click
    // region, or else the first point of the region, every 4 pixels row by
    // row, that no widget above the office covers. False (at unchanged)
    // when none is.
    static bool OpenPoint(const SceneObject* object, Zelk::Point& at)
    {
        const auto& points = object->GetRegion().Points();
        if (points.empty())
            return false;
        if (SeenAt(object, Middle(object))) {
            at = Middle(object);
            return true;
        }
        int32_t left, top, right, bottom;
        object->GetRegion().Bounds(left, top, right, bottom);
        for (int y = top; y <= bottom; y += 4)
            for (int x = left; x <= right; x += 4)
                if (SeenAt(object, Zelk::Point{x, y})) {
                    at = {x, y};
                    return true;
                }
        return false;
    }

    // The boss fetches paper and has it made into the product at the desks
    // of its chain, then holds it.
    void Make(const std::string& product)
    {
        Boss* boss = ObjectAs<Boss>(World().named.boss);
        ASSERT_NE(boss, nullptr);
        const std::vector<std::pair<std::string, std::string>> desks = Chain(product);
        ASSERT_FALSE(desks.empty()) << "no desks make " << product;
        ClickOn("shelving01");
        ASSERT_TRUE(TickUntil([&] { return boss->GetItem() == "paper"; }, 1500));
        for (const auto& desk : desks) {
            Worker* worker = ObjectAs<Worker>(FindObject("worker" + desk.first));
            ASSERT_NE(worker, nullptr);
            ClickOn("table" + desk.first);
            ASSERT_TRUE(TickUntil([&] { return worker->GetState() == Worker::kWorking && boss->GetItem().empty(); }, 1500))
                << desk.first;
            ASSERT_TRUE(TickUntil([&] { return worker->GetItem() == desk.second && worker->GetState() != Worker::kWorking; }, 3000))
                << desk.first;
            ClickOn("table" + desk.first);
            ASSERT_TRUE(TickUntil([&] { return boss->GetItem() == desk.second; }, 1500)) << desk.first;
        }
    }

    // The client at the place is greeted, has every order made and brought,
    // and leaves.
    void Serve(int place)
    {
        Client* client = GetClient(place);
        ASSERT_NE(client, nullptr);
        const std::string spot = "client_place0" + std::to_string(place + 1);
        ClickOn(spot);
        for (;;) {
            ASSERT_TRUE(TickUntil([&] { return client->GetState() == Client::kWaitingForOrder; }, 1500));
            const std::string order = client->GetItem();
            ASSERT_NO_FATAL_FAILURE(Make(order));
            ClickOn(spot);
            ASSERT_TRUE(TickUntil([&] { return client->GetState() != Client::kWaitingForOrder; }, 1500)) << order;
            ASSERT_TRUE(TickUntil([&] {
                return client->GetState() == Client::kWaitingForOrder || client->GetState() == Client::kPlaceFree;
            }, 1500));
            if (client->GetState() == Client::kPlaceFree)
                break;
        }
    }

    // The place of the next client waiting to be greeted, -1 when none came
    // within the limit or before stop said so.
    int NextWaitingClient(int limit, const std::function<bool()>& stop = nullptr)
    {
        int place = -1;
        TickUntil([&] {
            if (stop && stop())
                return true;
            for (int i : {2, 3})
                if (GetClient(i) && GetClient(i)->GetState() == Client::kWaitingForBoss && place < 0)
                    place = i;
            return place >= 0;
        }, limit);
        return place;
    }

private:
    plat::NullPlatform& mPlatform;
    std::function<void()> mTick;
    std::function<void(const std::string&)> mClicked;
};

} // namespace peopletest
