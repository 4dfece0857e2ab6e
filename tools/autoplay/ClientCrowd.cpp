/*
 * Replaces the day's working schedule with one far-off entry, then puts clients from the day's own
 * list in front of it, one at a time, as places fall free.
 */
#include "tools/autoplay/ClientCrowd.h"

#include "game/flow/OfficeScreen.h"
#include "game/world/Client.h"
#include "game/world/OfficeWorld.h"

#include <utility>

ClientCrowd::ClientCrowd(OfficeScreen* office, int count) : mOffice(office), mCount(count)
{
    // Only the clients kept below come.
    std::vector<TimePoint>& schedule = office->GetDay().GetWorld().levelTimelines.clientsWorking;
    // This entry stays last in the schedule, so it does not run empty.
    TimePoint last;
    last.time = 1e30f;
    schedule.assign(1, last);
}

void ClientCrowd::Keep()
{
    int present = 0;
    for (int i = 0; i < OfficeWorld::kClientPlaces; ++i)
        if (Client* client = std::as_const(mOffice->GetDay()).GetWorld().GetClient(i); client && (client->IsVisible() || client->IsActive()))
            ++present;
    if (present >= mCount)
        return;
    // The next client of the day's own schedule, due at once.
    const std::vector<TimePoint>& day = mOffice->GetDay().GetWorld().levelTimelines.clients;
    std::vector<TimePoint>& schedule = mOffice->GetDay().GetWorld().levelTimelines.clientsWorking;
    // More than one entry means a client is already waiting to come in.
    if (day.empty() || schedule.size() > 1)
        return;
    // Wraps round: with three clients the fourth is the first again.
    TimePoint client = day[mNext++ % day.size()];
    client.time = 0;
    schedule.insert(schedule.begin(), client);
    mOffice->GetDay().SetSpawnTimer(0);
}
