/*
 * Keeps workers on a break in two places: the guest list, in order of arrival, and the seats,
 * which show some of those guests. AddGuest lists a worker and seats it if it can, and Update
 * counts down the time of each guest, seated or not. When a break ends, the freed seat goes to the
 * guest who has waited longest without one. The seat parts are looked up as the bar is switched
 * on, so before that a seat has nothing to show.
 */
#include "game/world/MiniBar.h"

#include "game/world/ObjectPart.h"
#include "game/world/OfficeWorld.h"
#include "game/world/Worker.h"

void MiniBar::SetActive(bool on)
{
    if (on) {
        for (int i = 0; i < kSeats; ++i) {
            mSeats[i].worker = nullptr;
            // Seats 0 and 1 take the minibar_pers1 parts with index 0 and 1, seat 2 the
            // minibar_pers2 parts with index 0.
            const char* pers = i < 2 ? "minibar_pers1" : "minibar_pers2";
            const int n = i < 2 ? i : 0;
            mSeats[i].up = FindPart(std::string(pers) + "_up", n);
            mSeats[i].down = FindPart(std::string(pers) + "_down", n);
            ShowSeat(i, false);
        }
    } else {
        // Unseat leaves mGuests alone, so the loop may call it; ForgetWorker would remove list
        // nodes under the iterator.
        for (Worker* guest : mGuests)
            Unseat(guest);
        mGuests.clear();
        PlayAnimation("idle");
    }
    SceneObject::SetActive(on);
}

void MiniBar::AddGuest(Worker* worker)
{
    mGuests.push_back(worker);
    worker->SetTimeOnBreak(GetWorld().levelParams.worker_break_duration_timeout);
    PlayAnimation("active");
    SeatWorker(worker);
}

void MiniBar::SeatWorker(Worker* worker)
{
    // A seated worker keeps its seat, which lets SeatAll run over the whole list without giving
    // anyone a second one.
    for (const Seat& seat : mSeats)
        if (seat.worker == worker)
            return;
    for (int i = 0; i < kSeats; ++i) {
        if (!mSeats[i].worker) {
            // Set before ShowSeat, which plays the animation named after the seat's worker.
            mSeats[i].worker = worker;
            ShowSeat(i, true);
            return;
        }
    }
}

void MiniBar::SeatAll()
{
    for (Worker* guest : mGuests)
        SeatWorker(guest);
}

void MiniBar::Unseat(Worker* worker)
{
    for (int i = 0; i < kSeats; ++i) {
        if (mSeats[i].worker == worker) {
            mSeats[i].worker = nullptr;
            ShowSeat(i, false);
        }
    }
}

void MiniBar::ForgetWorker(Worker* worker)
{
    Unseat(worker);
    mGuests.remove(worker);
}

void MiniBar::ShowSeat(int seat, bool show)
{
    if (seat < 0 || seat >= kSeats)
        return;
    for (ObjectPart* part : {mSeats[seat].up, mSeats[seat].down}) {
        if (!part)
            continue;
        if (show) {
            part->SetSkin("");
            part->PlayAnimation(mSeats[seat].worker ? mSeats[seat].worker->GetName() : std::string(), false);
            part->SetShownFlag(true);
            part->LoadImages();
        } else {
            part->GetPlayer().End();
            part->SetShownFlag(false);
        }
    }
}

void MiniBar::AddSeatPictureNames(std::set<std::string>& names) const
{
    for (const Seat& seat : mSeats)
        for (const ObjectPart* part : {seat.up, seat.down})
            if (part)
                part->AddImageNames(names, std::string());
}

void MiniBar::Update(float dt)
{
    SceneObject::Update(dt);
    for (auto it = mGuests.begin(); it != mGuests.end();) {
        Worker* guest = *it;
        guest->SetTimeOnBreak(guest->GetTimeOnBreak() - dt);
        if (guest->GetTimeOnBreak() < 0) {
            guest->EndBreak();
            // The guest must be off the list before SeatAll runs, or it would be seated again at
            // once.
            it = mGuests.erase(it);
            Unseat(guest);
            SeatAll();
            if (mGuests.empty())
                PlayAnimation("idle");
        } else {
            ++it;
        }
    }
}
