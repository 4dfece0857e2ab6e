/*
 * Keeps the office's objects in lists of raw pointers, with further lists for pickables, workers
 * and walkers, and runs them through updates, hit tests, resets and deletion. The Enter methods
 * return an iterator that the matching Leave method takes back, so leaving needs no search.
 * HoldPictures works from the skins noted during a level load, so it belongs after that load.
 * Deleting the world deletes its objects.
 */
#include "game/world/OfficeWorld.h"

#include "framework/graphics/Point.h"
#include "game/effects/Effect.h"
#include "game/effects/ParticleCallbacks.h"
#include "game/effects/ParticleRegistry.h"
#include "game/world/Client.h"
#include "game/world/MiniBar.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeEffectWorld.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/Person.h"
#include "game/world/Pickable.h"
#include "game/world/SceneObject.h"

#include <algorithm>
#include <set>

namespace {

// The effect callbacks' view of the offices: each looks at the office of the
// part it is given. Installed while any world lives (worlds are made and
// deleted on the main thread).
OfficeEffectWorld gEffectWorld;
// The first world made installs gEffectWorld and the last one deleted removes it, so deleting one
// of two leaves the effects of the other working.
int gLiveWorlds = 0;

} // namespace

OfficeWorld::OfficeWorld()
{
    for (const char* walker : {officenames::kBoss, officenames::kSecretary, officenames::kEngineer})
        walkGraphs.emplace(walker, std::make_unique<PathGraphSet>(walker));
    if (gLiveWorlds++ == 0)
        SetEffectWorld(&gEffectWorld);
}

OfficeWorld::~OfficeWorld()
{
    // Done while the lists and the drawing order still exist, because objects being deleted take
    // themselves out of them.
    DeleteObjects();
    if (--gLiveWorlds == 0)
        SetEffectWorld(nullptr);
}

std::list<SceneObject*>::iterator OfficeWorld::EnterObject(SceneObject* object)
{
    // A std::list iterator stays valid while other objects enter and leave, so it can be kept
    // until this object's own LeaveObject call.
    return mObjects.insert(mObjects.end(), object);
}

void OfficeWorld::LeaveObject(std::list<SceneObject*>::iterator position, const std::vector<ObjectPart*>& parts)
{
    // Read out first, as erase invalidates the iterator. The object is off the list before the
    // others are told, so it isn't asked to forget itself.
    SceneObject* gone = *position;
    mObjects.erase(position);
    for (SceneObject* other : mObjects)
        other->ForgetObject(gone);
    zOrder.ForgetParts(parts);
}

std::list<Pickable*>::iterator OfficeWorld::EnterPickable(Pickable* pickable)
{
    return mPickables.insert(mPickables.end(), pickable);
}

void OfficeWorld::LeavePickable(std::list<Pickable*>::iterator position) { mPickables.erase(position); }

std::list<Worker*>::iterator OfficeWorld::EnterWorker(Worker* worker)
{
    return mWorkers.insert(mWorkers.end(), worker);
}

void OfficeWorld::LeaveWorker(std::list<Worker*>::iterator position) { mWorkers.erase(position); }

std::list<Person*>::iterator OfficeWorld::EnterWalker(Person* walker)
{
    return mWalkers.insert(mWalkers.end(), walker);
}

void OfficeWorld::LeaveWalker(std::list<Person*>::iterator position) { mWalkers.erase(position); }

SceneObject* OfficeWorld::Find(const std::string& name) const
{
    for (SceneObject* object : mObjects)
        if (object->GetName() == name)
            return object;
    return nullptr;
}

SceneObject* OfficeWorld::FindLast(const std::string& name) const
{
    // Where several objects share a name, Find gives the one entered first and this the one
    // entered last.
    for (auto it = mObjects.rbegin(); it != mObjects.rend(); ++it)
        if ((*it)->GetName() == name)
            return *it;
    return nullptr;
}

std::vector<SceneObject*> OfficeWorld::FindAll(const std::string& name) const
{
    std::vector<SceneObject*> named;
    for (SceneObject* object : mObjects)
        if (object->GetName() == name)
            named.push_back(object);
    return named;
}

void OfficeWorld::Update(float dt)
{
    // Lives to the end of the function, so one hold spans the updates of all objects.
    const EffectLocksHeld locks;
    for (SceneObject* object : mObjects)
        object->Update(dt);
}

void OfficeWorld::UpdateSmooth(float fraction)
{
    for (Person* walker : mWalkers)
        walker->UpdateSmooth(fraction);
}

void OfficeWorld::ActivateVisible()
{
    // Hidden objects keep the active state they had; they aren't switched off here.
    for (SceneObject* object : mObjects)
        if (object->IsVisible())
            object->SetActive(true);
}

void OfficeWorld::DeactivateAll()
{
    for (SceneObject* object : mObjects)
        object->SetActive(false);
}

void OfficeWorld::Reset()
{
    // The objects themselves stay and only their state and the level's data go. The held pictures
    // are dropped as well, so HoldPictures has to run again for the next level.
    for (SceneObject* object : mObjects)
        object->Reset();
    levelTimelines.Clear();
    zOrder.Reset();
    mLevelSkins.clear();
    mHeldPictures.clear();
    mHeldPictureNames.clear();
}

void OfficeWorld::HoldPictures(const std::set<std::string>& clientKinds)
{
    std::set<std::string> names;
    for (const auto& [object, skins] : mLevelSkins) {
        // An object in a client slot takes its pictures from clientKinds, and its own noted skins
        // are ignored.
        const bool client = std::find(mClientSlots.begin(), mClientSlots.end(), object) != mClientSlots.end();
        object->AddPictureNames(names, client ? clientKinds : skins);
    }
    // The parts that show things without a skin of the object's.
    for (const Person* walker : mWalkers)
        if (mLevelSkins.count(walker))
            walker->AddHeldPictureNames(names);
    // An entry in mLevelSkins serves as the test that the object takes part in this level, since
    // LoadLevelObjects notes skins just for objects the level names.
    if (const MiniBar* bar = ObjectAs<MiniBar>(named.miniBar); bar && mLevelSkins.count(named.miniBar))
        bar->AddSeatPictureNames(names);
    // The new references are gathered before the old ones are let go, so a picture needed both
    // before and after keeps a holder throughout.
    std::vector<Zelk::SharedImageRef> held;
    held.reserve(names.size());
    for (const std::string& name : names)
        held.push_back(ObjectPart::ReadImage(name));
    mHeldPictures = std::move(held);
    // Both lists are filled from the same sorted set, so entry i here names picture i in
    // mHeldPictures and no name occurs twice.
    mHeldPictureNames.assign(names.begin(), names.end());
    // And those of the particles their effects may start.
    if (ParticleRegistry* particles = mScreen->GetParticleRegistry())
        particles->HoldTextures(ParticleTextureIds());
}

void OfficeWorld::ClearParticles()
{
    for (SceneObject* object : mObjects)
        object->ClearParticles();
}

void OfficeWorld::DeleteObjects()
{
    // Each deleted object leaves the list itself.
    while (!mObjects.empty())
        delete mObjects.front();
    mLevelSkins.clear();
    mHeldPictures.clear();
    mHeldPictureNames.clear();
}

void OfficeWorld::BuildDrawingOrder()
{
    for (SceneObject* object : mObjects)
        for (ObjectPart* part : object->GetParts()) {
            const std::string& name = part->GetPartName();
            // Carried items are drawn only beside their walker.
            if (name == "held_items")
                continue;
            // Cash and bonus parts are kept apart as floating parts. The rest are registered with
            // a flag that is true for the three staff names: "secretary" gives true, "table" gives
            // false.
            if (name == "cash" || name == "bonus")
                zOrder.AddFloatingPart(part);
            else
                zOrder.RegisterPart(part, name == "boss" || name == "secretary" || name == "engineer");
        }
    // Needs the complete set of parts, so it follows both loops.
    zOrder.BuildOrder();
}

Pickable* OfficeWorld::PickableAt(const Zelk::Point& point) const
{
    // Where pickables overlap, the one that entered the world first is returned.
    for (Pickable* object : mPickables)
        if (object->IsVisible() && object->HitTest(point) && object->IsActive())
            return object;
    return nullptr;
}

Pickable* OfficeWorld::HoverAt(const Zelk::Point& point, const std::function<bool(const std::string&)>& allowed) const
{
    Pickable* hovered = nullptr;
    // Doesn't stop at the first match, because later visible objects must still get OnMouseMove.
    // They receive false when the point misses them or their name isn't allowed.
    for (Pickable* object : mPickables) {
        const bool hit = object->HitTest(point) && allowed(object->GetName());
        if (object->IsVisible())
            object->OnMouseMove(point, hit);
        if (!hovered && object->IsHoverable(hit))
            hovered = object;
    }
    return hovered;
}

bool OfficeWorld::RegisterClient(Client* client, int index)
{
    if (index < 0 || index >= kClientPlaces)
        return false;
    // A later client registered at the same index replaces the earlier one.
    mClientSlots[size_t(index)] = client;
    return true;
}

Client* OfficeWorld::GetClient(int index) const
{
    if (index < 0 || index >= kClientPlaces)
        return nullptr;
    return mClientSlots[size_t(index)];
}

int OfficeWorld::FindFreeClientPlace() const
{
    for (int i = 0; i < kClientPlaces; ++i) {
        Client* client = mClientSlots[size_t(i)];
        // The state alone isn't enough: a client still visible keeps its place taken. Slots with
        // no client are passed over, and -1 means no place is free.
        if (client && client->GetState() == Client::kPlaceFree && !client->IsVisible())
            return i;
    }
    return -1;
}

void OfficeWorld::ForgetClient(Client* client)
{
    // Taken by reference so that the assignment clears the slot itself, in each place that holds
    // this client.
    for (Client*& slot : mClientSlots)
        if (slot == client)
            slot = nullptr;
}
