#pragma once
// One office: its scene objects and what they share while it lives (the
// tuning records, the parameter maps of clients, workers and walkers, the
// level timelines, the drawing order, the clickable objects, the workers,
// the client places and the walkers' walk graphs). The world owns its
// objects and answers for them: it updates them, finds them by name, builds
// their drawing order and deletes them. The office screen owns one; tests
// and tools make their own. A new office starts from a new world, so nothing
// carries over from the last one. Everything here is used on the main thread
// only, without a lock (the office screen is hidden while a level loads).
//
// The installed world is the one an object enters when it is made and the
// one the office's free functions (FindObject, UpdateAllObjects, GetClient,
// ...) act on. Worlds are installed over each other: ending a
// ScopedOfficeWorld, or deleting an installed world, brings back the one
// installed before, so two offices never save and restore each other's.
#include "game/world/LevelParams.h"
#include "game/world/LevelTimelines.h"
#include "game/world/ClientParams.h"
#include "game/world/PathGraphSet.h"
#include "game/world/PersParams.h"
#include "game/world/WorkerParams.h"
#include "game/world/ZOrderManager.h"

#include <array>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Zelk {
struct Point;
}

class Client;
class ObjectPart;
class Pickable;
class Worker;
class SceneObject;
class ScopedOfficeWorld;

class OfficeWorld {
public:
    static constexpr int kClientPlaces = 8;

    OfficeWorld();
    // Deletes the objects left (DeleteObjects) and leaves every place it is
    // installed in.
    ~OfficeWorld();
    OfficeWorld(const OfficeWorld&) = delete;
    OfficeWorld& operator=(const OfficeWorld&) = delete;

    // --- The objects ---
    // A new object of the kind made in this world, whichever world is
    // installed; the world owns it from now on.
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

    // The first object of that exact name, or null.
    SceneObject* Find(const std::string& name) const;
    // The last object of that exact name, or null.
    SceneObject* FindLast(const std::string& name) const;
    // Every object of that exact name, in creation order (taken before any
    // is changed).
    std::vector<SceneObject*> FindAll(const std::string& name) const;

    // SceneObject::Update on every object, in creation order.
    void Update();
    // SceneObject::UpdateSmooth with the fraction on every object, in
    // creation order.
    void UpdateSmooth(float fraction);
    // Switches on every visible object.
    void ActivateVisible();
    void DeactivateAll();
    // Every object reset, the level timelines emptied and the drawing order
    // reset.
    void Reset();
    // Deletes the objects, the first made first, with this world installed
    // meanwhile (what their destructors reach is this office's).
    void DeleteObjects();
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

    // --- What the objects share ---
    LevelParams levelParams;
    // By client type, worker type (a worker's skin word) and walker name; a
    // name defined twice keeps its first record.
    std::map<std::string, ClientParams> clientParams;
    std::map<std::string, WorkerParams> workerParams;
    std::map<std::string, PersParams> persParams;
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
    std::list<SceneObject*>::iterator EnterObject(SceneObject* object);
    // The object leaves the list; every other object and the drawing order
    // let go of it (and of its parts).
    void LeaveObject(std::list<SceneObject*>::iterator position, const std::vector<ObjectPart*>& parts);
    std::list<Pickable*>::iterator EnterPickable(Pickable* pickable);
    void LeavePickable(std::list<Pickable*>::iterator position);
    std::list<Worker*>::iterator EnterWorker(Worker* worker);
    void LeaveWorker(std::list<Worker*>::iterator position);

    std::list<SceneObject*> mObjects;
    std::list<Pickable*> mPickables;
    std::list<Worker*> mWorkers;
    std::array<Client*, kClientPlaces> mClientSlots = {};
};

// Installs a world (or none) until the scope ends; then the world installed
// before comes back (unless it has gone meanwhile).
class ScopedOfficeWorld {
public:
    explicit ScopedOfficeWorld(OfficeWorld* world);
    ~ScopedOfficeWorld();
    ScopedOfficeWorld(const ScopedOfficeWorld&) = delete;
    ScopedOfficeWorld& operator=(const ScopedOfficeWorld&) = delete;

private:
    OfficeWorld* mWorld;
};

// Installs the world over the current one for as long as it lives (its
// destructor takes it out again). With it, the office world the effect
// callbacks see is installed.
void InstallOfficeWorld(OfficeWorld* world);
// The installed world; there must be one.
OfficeWorld& GetOfficeWorld();
bool HasOfficeWorld();

template <class Kind, class... Args>
Kind* OfficeWorld::Make(Args&&... args)
{
    ScopedOfficeWorld here(this);
    return new Kind(std::forward<Args>(args)...);
}

// The installed world's client places (see OfficeWorld); with no world
// installed there are none.
bool RegisterClient(Client* client, int index);
Client* GetClient(int index);
int FindFreeClientPlace();

// The seconds of the current update: 0.01 while the day runs, 0 while it
// stands still. Written only by the office screen (and tests), read by every
// office object.
extern float gFrameDelta;
