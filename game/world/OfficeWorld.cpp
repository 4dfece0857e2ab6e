#include "game/world/OfficeWorld.h"

#include "framework/graphics/Point.h"
#include "game/effects/Effect.h"
#include "game/world/Client.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeEffectWorld.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/Pickable.h"
#include "game/world/SceneObject.h"

#include <algorithm>
#include <cassert>

float gFrameDelta = 0.0f;

namespace {

// The installed worlds, the current one last. A world may stand here more
// than once (installed for its life and again for a scope); null stands for
// a scope that installed none.
std::vector<OfficeWorld*> gInstalled;
OfficeEffectWorld gEffectWorld;

OfficeWorld* Current() { return gInstalled.empty() ? nullptr : gInstalled.back(); }

void Installed() { SetEffectWorld(Current() ? &gEffectWorld : nullptr); }

// Takes out the last place the world (or none) stands in.
void Uninstall(OfficeWorld* world)
{
    auto found = std::find(gInstalled.rbegin(), gInstalled.rend(), world);
    if (found != gInstalled.rend())
        gInstalled.erase(std::next(found).base());
    Installed();
}

} // namespace

OfficeWorld::OfficeWorld()
{
    for (const char* walker : {officenames::kBoss, officenames::kSecretary, officenames::kEngineer})
        walkGraphs.emplace(walker, std::make_unique<PathGraphSet>(walker));
}

OfficeWorld::~OfficeWorld()
{
    DeleteObjects();
    gInstalled.erase(std::remove(gInstalled.begin(), gInstalled.end(), this), gInstalled.end());
    Installed();
}

std::list<SceneObject*>::iterator OfficeWorld::EnterObject(SceneObject* object)
{
    return mObjects.insert(mObjects.end(), object);
}

void OfficeWorld::LeaveObject(std::list<SceneObject*>::iterator position, const std::vector<ObjectPart*>& parts)
{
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

SceneObject* OfficeWorld::Find(const std::string& name) const
{
    for (SceneObject* object : mObjects)
        if (object->GetName() == name)
            return object;
    return nullptr;
}

SceneObject* OfficeWorld::FindLast(const std::string& name) const
{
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

void OfficeWorld::Update()
{
    const EffectLocksHeld locks;
    for (SceneObject* object : mObjects)
        object->Update();
}

void OfficeWorld::UpdateSmooth(float fraction)
{
    for (SceneObject* object : mObjects)
        object->UpdateSmooth(fraction);
}

void OfficeWorld::ActivateVisible()
{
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
    for (SceneObject* object : mObjects)
        object->Reset();
    levelTimelines.Clear();
    zOrder.Reset();
}

void OfficeWorld::DeleteObjects()
{
    if (mObjects.empty())
        return;
    ScopedOfficeWorld here(this);
    // Each deleted object leaves the list itself.
    while (!mObjects.empty())
        delete mObjects.front();
}

void OfficeWorld::BuildDrawingOrder()
{
    for (SceneObject* object : mObjects)
        for (ObjectPart* part : object->GetParts()) {
            const std::string& name = part->GetPartName();
            // Carried items are drawn only beside their walker.
            if (name == "held_items")
                continue;
            if (name == "cash" || name == "bonus")
                zOrder.AddFloatingPart(part);
            else
                zOrder.RegisterPart(part, name == "boss" || name == "secretary" || name == "engineer");
        }
    zOrder.BuildOrder();
}

Pickable* OfficeWorld::PickableAt(const Zelk::Point& point) const
{
    for (Pickable* object : mPickables)
        if (object->IsVisible() && object->HitTest(point) && object->IsActive())
            return object;
    return nullptr;
}

Pickable* OfficeWorld::HoverAt(const Zelk::Point& point, const std::function<bool(const std::string&)>& allowed) const
{
    Pickable* hovered = nullptr;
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
        if (client && client->GetState() == Client::kPlaceFree && !client->IsVisible())
            return i;
    }
    return -1;
}

void OfficeWorld::ForgetClient(Client* client)
{
    for (Client*& slot : mClientSlots)
        if (slot == client)
            slot = nullptr;
}

ScopedOfficeWorld::ScopedOfficeWorld(OfficeWorld* world) : mWorld(world)
{
    gInstalled.push_back(world);
    Installed();
}

ScopedOfficeWorld::~ScopedOfficeWorld() { Uninstall(mWorld); }

void InstallOfficeWorld(OfficeWorld* world)
{
    assert(world && "a world to install");
    gInstalled.push_back(world);
    Installed();
}

OfficeWorld& GetOfficeWorld()
{
    assert(Current() && "no office world is installed");
    return *Current();
}

bool HasOfficeWorld() { return Current() != nullptr; }

bool RegisterClient(Client* client, int index) { return HasOfficeWorld() && GetOfficeWorld().RegisterClient(client, index); }

Client* GetClient(int index) { return HasOfficeWorld() ? GetOfficeWorld().GetClient(index) : nullptr; }

int FindFreeClientPlace() { return HasOfficeWorld() ? GetOfficeWorld().FindFreeClientPlace() : -1; }
