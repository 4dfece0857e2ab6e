/*
 * Turns the visible state of an office day into the name of one object to click, and turns such a
 * name into mouse messages. NextClick takes a fresh snapshot from Look and runs down a fixed list
 * of priorities, returning at the first that applies, so the order of its blocks is the strategy.
 * Click finds a point through ClickPoint and posts the messages to the window queue. No plan is
 * kept between calls: each decision rests on what the game has made of the earlier clicks.
 */
#include "tools/autoplay/ScriptedPlayer.h"

#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/flow/OfficeScreen.h"
#include "game/world/AnmFile.h"
#include "game/world/Client.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeWorld.h"
#include "game/world/Phone.h"
#include "game/world/Shelving.h"
#include "game/world/Worker.h"
#include "platform/Platform.h"
#include "platform/window/InputTranslator.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// Order words: "0" stage variant ("0203" is stage 2 of variant 03); shelf
// things ("paper") have neither.
std::string VariantOf(const std::string& word) { return word.size() == 4 ? word.substr(2) : std::string(); }
int StageOf(const std::string& word) { return word.size() == 4 ? word[1] - '0' : 0; }
// What a desk makes of a thing, as its plate shows: a shelf thing becomes its
// product, a product the desk's stage of the same variant.
std::string Makes(Worker* worker, const std::string& thing)
{
    // Only the first two characters of the desk's result are used for a product: "0103" at a desk
    // that makes "0201" becomes "02" + "03" = "0203". A name without a '0', such as "paper", has
    // no variant to carry over, so the desk's result stands whole.
    const std::string to = worker->GetTransformTo();
    return thing.find('0') == std::string::npos ? to : to.substr(0, 2) + thing.substr(2);
}
// A desk finished and waiting for its product to be collected.
bool ShowsProduct(Worker* worker) { return worker->GetState() == Worker::kIdle && worker->IsWorkDone(); }
// Idle alone is not enough: a worker is also kIdle while a finished product waits on the desk.
bool IsFree(Worker* worker) { return worker->GetState() == Worker::kIdle && !worker->IsWorkDone(); }
// The thing brings the order a step nearer at this desk.
bool Serves(Worker* worker, const std::string& thing, const std::string& order)
{
    if (!worker->CanTransform(thing))
        return false;
    // The stage may fall short of the order but not pass it: for the order "0303", a desk that
    // turns "0103" into "0203" serves, one that would make "0403" or "0204" does not.
    const std::string made = Makes(worker, thing);
    return VariantOf(made) == VariantOf(order) && StageOf(made) <= StageOf(order);
}

} // namespace

const OfficeWorld& ScriptedPlayer::World() const
{
    // as_const leaves only const access to the day, so the player cannot change what it looks at.
    // The office screen must exist by now, since it is used without a check.
    return std::as_const(mApp->GetOfficeScreen()->GetDay()).GetWorld();
}

ScriptedPlayer::Seen ScriptedPlayer::Look() const
{
    Seen seen;
    for (int i = 0; i < OfficeWorld::kClientPlaces; ++i) {
        Client* client = World().GetClient(i);
        if (!client || !client->IsVisible())
            continue;
        // Places count from 0 but chair names from 1: place 0 is "client_place01". The name is
        // later looked up among the world's objects, so it must match exactly.
        char chair[32];
        std::snprintf(chair, sizeof chair, "client_place%02d", i + 1);
        if (client->GetState() == Client::kWaitingForBoss)
            seen.greet.push_back({chair, std::string(), client->GetPatience()});
        else if (client->GetState() == Client::kWaitingForOrder && !client->GetItem().empty())
            seen.waiting.push_back({chair, client->GetItem(), client->GetPatience()});
    }
    // Smaller patience sorts first; the stable sort keeps clients of equal patience in the order
    // of their places.
    auto leastPatient = [](const Chair& a, const Chair& b) { return a.patience < b.patience; };
    std::stable_sort(seen.greet.begin(), seen.greet.end(), leastPatient);
    std::stable_sort(seen.waiting.begin(), seen.waiting.end(), leastPatient);
    for (SceneObject* object : World().Objects())
        if (Worker* worker = ObjectAs<Worker>(object); worker && worker->IsVisible())
            seen.workers.push_back(worker);
    return seen;
}

std::string ScriptedPlayer::NextClick() const
{
    Phone* phone = ObjectAs<Phone>(World().named.phone);
    if (phone && phone->IsVisible() && phone->IsRinging())
        return "phone";
    const Seen seen = Look();
    const std::string held = World().named.boss->GetItem();
    // With something in the boss's hands this block always returns, so everything after it may
    // assume empty hands.
    if (!held.empty()) {
        for (const Chair& chair : seen.waiting)
            if (chair.wants == held)
                return chair.name;
        // Set only by a desk that could use the held thing but is at work. Without such a desk the
        // thing goes to the bin, which frees the hands for other orders.
        bool deskBusy = false;
        for (const Chair& chair : seen.waiting)
            for (Worker* worker : seen.workers) {
                if (!Serves(worker, held, chair.wants))
                    continue;
                // A desk whose worker asks for a break is kept at work with a
                // click.
                if (IsFree(worker) || worker->GetState() == Worker::kWantsBreak)
                    return worker->GetTableName();
                deskBusy = deskBusy || worker->GetState() == Worker::kWorking;
            }
        // Wait by a desk that is still at work on something else.
        return deskBusy ? std::string() : "trash_bin";
    }
    // What is under way at the desks, matched to the orders it will meet (the
    // least patient first): the rest need a shelf trip.
    std::vector<std::string> underway;
    // A finished product counts as it is, a thing still being worked on counts as what it will
    // become.
    for (Worker* worker : seen.workers) {
        if (ShowsProduct(worker))
            underway.push_back(worker->GetItem());
        else if (worker->GetState() == Worker::kWorking || worker->GetState() == Worker::kAsleep)
            if (!worker->GetItem().empty())
                underway.push_back(Makes(worker, worker->GetItem()));
    }
    std::vector<const Chair*> uncovered;
    for (const Chair& chair : seen.waiting) {
        auto best = underway.end();
        // Picks the most advanced match that does not pass the order: with "0103" and "0203" under
        // way, an order for "0303" takes "0203" and leaves "0103" for another client.
        for (auto it = underway.begin(); it != underway.end(); ++it)
            if (VariantOf(*it) == VariantOf(chair.wants) && StageOf(*it) <= StageOf(chair.wants) &&
                (best == underway.end() || StageOf(*it) > StageOf(*best)))
                best = it;
        // Erasing the match keeps one product from covering two orders. With two clients wanting
        // "0203" and one under way, the second still gets a shelf trip.
        if (best != underway.end())
            underway.erase(best);
        else
            uncovered.push_back(&chair);
    }
    // Only an exact match is collected here; a part that needs another desk is handled further
    // down.
    for (const Chair& chair : seen.waiting)
        for (Worker* worker : seen.workers)
            if (ShowsProduct(worker) && worker->GetItem() == chair.wants)
                return worker->GetTableName();
    if (!seen.greet.empty())
        return seen.greet.front().name;
    for (Worker* worker : seen.workers)
        if (worker->GetState() == Worker::kAsleep)
            return worker->GetTableName();
    // A finished part goes on once a desk for its next step is free.
    for (Worker* worker : seen.workers) {
        if (!ShowsProduct(worker))
            continue;
        // The next desk must be free before the part is picked up, otherwise the boss would stand
        // holding it with both hands taken from other work.
        for (const Chair& chair : seen.waiting)
            for (Worker* next : seen.workers)
                if (next != worker && Serves(next, worker->GetItem(), chair.wants) && IsFree(next))
                    return worker->GetTableName();
    }
    for (const Chair* chair : uncovered)
        for (Worker* worker : seen.workers) {
            if (!IsFree(worker) && worker->GetState() != Worker::kWantsBreak)
                continue;
            // The shelf is searched even for a worker who wants a break, so the desk is clicked
            // only when there is something to bring to it. The shelf trip follows in a later call,
            // once that desk is free.
            for (SceneObject* object : World().Objects())
                if (Shelving* shelf = ObjectAs<Shelving>(object))
                    if (shelf->IsVisible() && Serves(worker, shelf->GetThing(), chair->wants))
                        return IsFree(worker) ? shelf->GetName() : worker->GetTableName();
        }
    // A product nobody wants any more keeps its desk from work.
    for (Worker* worker : seen.workers)
        if (ShowsProduct(worker))
            return worker->GetTableName();
    return std::string();
}

bool ScriptedPlayer::ClickPoint(const std::string& name, int& x, int& y) const
{
    SceneObject* object = World().Find(name);
    // An unknown name and an object without a click region end the same way, before the bounds are
    // read.
    if (!object || object->GetRegion().IsEmpty())
        return false;
    int32_t left, top, right, bottom;
    object->GetRegion().Bounds(left, top, right, bottom);
    // From the middle outwards, rows and columns 4 pixels apart.
    for (int middle = (top + bottom) / 2, step = 0; step < 2 * (bottom - top); ++step) {
        const int py = step % 2 ? middle + step / 2 * 4 : middle - step / 2 * 4;
        for (int px = (left + right) / 2, k = 0; k < right - left; k += 4) {
            // Columns alternate around the middle: k = 0, 4, 8, 12, 16 gives offsets 0, +2, -4,
            // +6, -8, reaching about half the width to each side.
            const int cx = k % 8 ? px + k / 2 : px - k / 2;
            // The bounds are only a rectangle around the region, so the object's own hit test
            // decides. The topmost widget must be the office screen itself, or a panel lying over
            // it would take the click.
            if (object->HitTest({cx, py}) &&
                mApp->mWidgetManager->GetWidgetAtPoint(cx, py) == mApp->GetOfficeScreen()) {
                x = cx;
                y = py;
                return true;
            }
        }
    }
    return false;
}

bool ScriptedPlayer::Click(const std::string& name) const
{
    int x = 0, y = 0;
    plat::WindowSystem* windows = plat::Get().windows;
    if (!windows || !ClickPoint(name, x, y))
        return false;
    const intptr_t packed = plat::InputTranslator::PackPoint(x, y);
    // The move goes first so that the pointer is already on the object when the press arrives. All
    // three carry the same point, and true means they were posted, not that the game has handled
    // them.
    windows->Queue().Post({plat::WM_MOUSEMOVE, 0, packed});
    windows->Queue().Post({plat::WM_LBUTTONDOWN, 1, packed});
    windows->Queue().Post({plat::WM_LBUTTONUP, 0, packed});
    return true;
}

std::vector<std::string> ScriptedPlayer::Undrawn() const
{
    std::vector<std::string> undrawn;
    for (SceneObject* object : World().Objects()) {
        if (!object->IsVisible())
            continue;
        for (ObjectPart* part : object->GetParts()) {
            // A part without a current record is passed over; only a shown part with a record but
            // no image is listed, as object name, colon, record name.
            AnmRecord* record = part->GetPlayer().GetCurrentAnimation();
            if (part->IsShown() && record && !record->image.GetImage())
                undrawn.push_back(object->GetName() + ":" + record->name);
        }
    }
    return undrawn;
}
