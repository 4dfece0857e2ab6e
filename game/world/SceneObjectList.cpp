/*
 * Forwards each call to the world GetOfficeWorld returns at that moment and keeps no state of its
 * own, so once another world is installed the same calls act on that one.
 */
#include "game/world/SceneObjectList.h"

#include "game/world/OfficeWorld.h"

SceneObject* FindObject(const std::string& name) { return GetOfficeWorld().Find(name); }

void UpdateAllObjects() { GetOfficeWorld().Update(); }

void UpdateAllObjectsSmooth(float fraction) { GetOfficeWorld().UpdateSmooth(fraction); }

void ActivateVisibleObjects() { GetOfficeWorld().ActivateVisible(); }

void DeactivateAllObjects() { GetOfficeWorld().DeactivateAll(); }

void ResetAllObjects() { GetOfficeWorld().Reset(); }

void DeleteAllObjects() { GetOfficeWorld().DeleteObjects(); }

void AddAllObjectsToZOrder() { GetOfficeWorld().BuildDrawingOrder(); }
