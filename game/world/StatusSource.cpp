/*
 * Finds the object a status indicator watches: the start of the indicator's name picks the kind,
 * and that kind's own lookup picks the object. The object is handed back twice, as a source and as
 * a scene object, and the two are null together.
 */
#include "game/world/StatusSource.h"

#include "game/world/Client.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/OfficeWorld.h"
#include "game/world/Phone.h"
#include "game/world/Worker.h"

StatusSource* FindStatusSource(const OfficeWorld& world, const std::string& indicatorName, SceneObject** object)
{
    *object = nullptr;
    auto begins = [&indicatorName](const char* prefix) { return indicatorName.rfind(prefix, 0) == 0; };
    if (begins(officenames::kWorker)) {
        Worker* worker = FindWorkerByNamePrefix(world, indicatorName);
        *object = worker;
        return worker;
    }
    if (begins(officenames::kClient)) {
        Client* client = FindClientByName(world, indicatorName);
        *object = client;
        return client;
    }
    if (begins(officenames::kPhone)) {
        Phone* phone = ObjectAs<Phone>(world.named.phone);
        *object = phone;
        return phone;
    }
    return nullptr;
}
