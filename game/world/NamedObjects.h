#pragma once
// The thirteen office objects a world reaches by name. Each slot is set
// when an object of its name is made in the world (a later one replaces it,
// whatever its kind) and cleared when that object is deleted. Use a kind's
// operations only through ObjectAs<Kind>, which gives null for another kind.
#include <string>

class Person;
class SceneObject;

struct NamedObjects {
    SceneObject* boss = nullptr;
    SceneObject* secretary = nullptr;
    SceneObject* engineer = nullptr;
    SceneObject* phone = nullptr;
    SceneObject* miniBar = nullptr;
    SceneObject* safe = nullptr;
    SceneObject* coffeeMachine = nullptr;
    SceneObject* airConditioner = nullptr;
    SceneObject* conferencePlace = nullptr;
    SceneObject* cupboard = nullptr;
    SceneObject* presentationPlace = nullptr;
    SceneObject* stereoSystem = nullptr;
    // The item-bonus pool.
    SceneObject* bonus = nullptr;

    // Binds the object to the first slot of its name; false when no slot
    // has it.
    bool Bind(const std::string& name, SceneObject* object);
    // Clears every slot holding the object.
    void Forget(const SceneObject* object);

    // ObjectAs<Person>(boss): the boss as a walker, null when the slot is
    // empty or holds another kind. Looked up once for each object the slot
    // holds: workers ask for it at every update.
    Person* BossWalker() const;

private:
    // The object BossWalker last looked up, and what it found.
    mutable const SceneObject* mBossLookedUp = nullptr;
    mutable Person* mBossWalker = nullptr;
};
