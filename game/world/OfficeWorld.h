#pragma once
// One office: its scene objects and what they share while it lives (the
// tuning records, the parameter maps of clients, workers and walkers, the
// level timelines, the drawing order, the clickable objects, the workers,
// the client places, the objects reached by name and the walkers' walk
// graphs). The world owns its objects and answers for them: it makes them,
// hands them each update's step, finds them by name, builds their drawing
// order and deletes them. An object belongs to the world it was made in and
// reaches other objects and the day only through that world, so two offices
// live side by side without seeing each other. The office day owns one;
// tests and tools make their own. A new office starts from a new world, so
// nothing carries over from the last one. Everything here is used on the
// main thread only, without a lock (the office screen is hidden while a
// level loads).
#include "framework/graphics/SharedImage.h"
#include "game/world/LevelParams.h"
#include "game/world/LevelTimelines.h"
#include "game/world/NamedObjects.h"
#include "game/world/OfficeScreenInterface.h"
#include "game/world/ClientParams.h"
#include "game/world/PathGraphSet.h"
#include "game/world/PersParams.h"
#include "game/world/ProductTints.h"
#include "game/world/WorkerParams.h"
#include "game/world/ZOrderManager.h"

#include <array>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Zelk {
struct Point;
}

class Client;
class ObjectPart;
class Person;
class Pickable;
class Worker;
class SceneObject;

class OfficeWorld {
public:
    static constexpr int kClientPlaces = 8;

    OfficeWorld();
    // Deletes the objects left (DeleteObjects).
    ~OfficeWorld();
    OfficeWorld(const OfficeWorld&) = delete;
    OfficeWorld& operator=(const OfficeWorld&) = delete;

    // --- The objects ---
    // A new object of the kind made in this world (its constructor takes the
    // world first, then the arguments); the world owns it from now on.
    template <class Kind, class... Args>
    Kind* Make(Args&&... args);
    // Every live scene object, in creation order. An object enters when made
    // and leaves when deleted; the world deletes the ones still here.
    const std::list<SceneObject*>& Objects() const { return mObjects; }
    // Every live pickable, in creation order (the first created wins a click
    // where two overlap).
    const std::list<Pickable*>& Pickables() const { return mPickables; }
    // Every live worker, in creation order.
    const std::list<Worker*>& Workers() const { return mWorkers; }
    // Every live walker (Person), in creation order.
    const std::list<Person*>& Walkers() const { return mWalkers; }

    // The first object of that exact name, or null.
    SceneObject* Find(const std::string& name) const;
    // The last object of that exact name, or null.
    SceneObject* FindLast(const std::string& name) const;
    // Every object of that exact name, in creation order (taken before any
    // is changed).
    std::vector<SceneObject*> FindAll(const std::string& name) const;

    // SceneObject::Update with the step (the seconds of this update: 0.01
    // while the day runs, 0 while it stands still) on every object, in
    // creation order.
    void Update(float dt);
    // Person::UpdateSmooth with the fraction on every walker, in creation
    // order (only walkers move between updates: the other objects' smooth
    // step does nothing).
    void UpdateSmooth(float fraction);
    // Switches on every visible object.
    void ActivateVisible();
    void DeactivateAll();
    // Every object reset, the level timelines emptied, the drawing order
    // reset, the level's skins forgotten and the held pictures let go.
    void Reset();
    // A skin the object shows while the level runs (the level's loading
    // notes each object's own, a change's old and new ones).
    void NoteLevelSkin(const SceneObject* object, const std::string& skin) { mLevelSkins[object].insert(skin); }
    // Reads the pictures the objects noted may show in any orientation, in
    // each noted skin (a client in each of the client kinds the level
    // brings instead), and holds them until the next Reset: the level has
    // them before its day begins, and no part reads one while the day runs
    // (a part gives its pictures back as it is reset or switched off, and
    // the next to show them would read them again). An object the level
    // leaves out, or a client kind it does not bring, reads nothing. The
    // particles' textures are held by the day's particle registry as long
    // as it lives.
    void HoldPictures(const std::set<std::string>& clientKinds);
    const std::vector<std::string>& HeldPictureNames() const { return mHeldPictureNames; }
    // Deletes the objects, the first made first (what their destructors
    // reach is this office's).
    void DeleteObjects();
    // The particle systems of every object's effects (its own and its
    // parts') stop and lose their particles; other offices' stay.
    void ClearParticles();
    // Every part of every object into the drawing order, which is then
    // built: carried items are left out (drawn beside their walker), "cash"
    // and "bonus" float on top, parts named after a walker are placed per
    // frame.
    void BuildDrawingOrder();

    // The first visible, active pickable whose polygon holds the point, or
    // null.
    Pickable* PickableAt(const Zelk::Point& point) const;
    // The mouse at the point: every visible pickable hears of it (hit when
    // its polygon holds the point and its name is allowed); the first one
    // that takes the hover is returned, null when none does.
    Pickable* HoverAt(const Zelk::Point& point, const std::function<bool(const std::string&)>& allowed) const;

    // --- The client places ---
    // Enters the client at its place (0..7; any other index is ignored);
    // true when entered.
    bool RegisterClient(Client* client, int index);
    // The client of the place, or null (also for an index outside 0..7).
    Client* GetClient(int index) const;
    // The client of each place, null until one registers.
    const std::array<Client*, kClientPlaces>& Clients() const { return mClientSlots; }
    // The first place whose client exists, has its place free (state 10) and
    // is not visible; -1 when none.
    int FindFreeClientPlace() const;
    // Clears every place that holds the client.
    void ForgetClient(Client* client);

    // --- The day that runs the office ---
    // What the objects ask of the day (the tutorial, money, lives, the rush
    // bonus, the hovered object); NoOfficeScreen() until a day is set, and
    // again after SetScreen(nullptr).
    void SetScreen(OfficeScreenInterface* screen) { mScreen = screen ? screen : &NoOfficeScreen(); }
    OfficeScreenInterface& Screen() const { return *mScreen; }

    // --- What the objects share ---
    // The objects reached by name ("boss", "phone", ...), null until one of
    // that name is made here.
    NamedObjects named;
    LevelParams levelParams;
    // By client type, worker type (a worker's skin word) and walker name; a
    // name defined twice keeps its first record.
    std::map<std::string, ClientParams> clientParams;
    std::map<std::string, WorkerParams> workerParams;
    std::map<std::string, PersParams> persParams;
    // The desks' tints by the product word their workers make.
    std::map<std::string, ProductTint> productTints;
    LevelTimelines levelTimelines;
    ZOrderManager zOrder;
    // One walk-graph set per staff member ("boss", "secretary", "engineer",
    // made in that order), visited by name.
    std::map<std::string, std::unique_ptr<PathGraphSet>> walkGraphs;

private:
    // The objects enter and leave themselves as they are made and deleted.
    friend class SceneObject;
    friend class Pickable;
    friend class Worker;
    friend class Person;
    std::list<SceneObject*>::iterator EnterObject(SceneObject* object);
    // The object leaves the list; every other object and the drawing order
    // let go of it (and of its parts).
    void LeaveObject(std::list<SceneObject*>::iterator position, const std::vector<ObjectPart*>& parts);
    std::list<Pickable*>::iterator EnterPickable(Pickable* pickable);
    void LeavePickable(std::list<Pickable*>::iterator position);
    std::list<Worker*>::iterator EnterWorker(Worker* worker);
    void LeaveWorker(std::list<Worker*>::iterator position);
    std::list<Person*>::iterator EnterWalker(Person* walker);
    void LeaveWalker(std::list<Person*>::iterator position);

    std::list<SceneObject*> mObjects;
    std::list<Pickable*> mPickables;
    std::list<Worker*> mWorkers;
    std::list<Person*> mWalkers;
    std::array<Client*, kClientPlaces> mClientSlots = {};
    OfficeScreenInterface* mScreen = &NoOfficeScreen();
    std::map<const SceneObject*, std::set<std::string>> mLevelSkins;
    std::vector<Zelk::SharedImageRef> mHeldPictures;
    std::vector<std::string> mHeldPictureNames;
};

template <class Kind, class... Args>
Kind* OfficeWorld::Make(Args&&... args)
{
    return new Kind(*this, std::forward<Args>(args)...);
}
