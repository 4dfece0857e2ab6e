/*
 * Moves a walker between the named points of its graph and lets it deal with the objects in its
 * queue. Update starts a walk to the front target, UpdateSmooth carries the walker along the path,
 * and a later Update that finds it idle at that point runs Meet and removes the entry. The current
 * point names the destination from the moment a walk starts, so it tells where the walker stands
 * only while no walk is under way. Without a graph set of its name a walker can neither be placed
 * nor walk.
 */
#include "game/world/Person.h"

#include "framework/app/ZelkAppBase.h"
#include "framework/graphics/Rect.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeWorld.h"
#include "game/world/PathGraphSet.h"
#include "game/world/Pickable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

const char* const kHeldItems = "held_items";

// The update period of the running application in milliseconds.
int32_t UpdatePeriod()
{
    // Without an application object a period of 10 ms is used.
    return Zelk::gAppBase ? Zelk::gAppBase->mUpdatePeriod : 10;
}

// Words whose carried item is drawn over the body.
bool ItemInFront(const std::string& word)
{
    return word == "b" || word == "br" || word == "bl" || word == "r" || word == "l";
}

void Play(ObjectPart* part, const std::string& word)
{
    part->PlayAnimation(word, true);
    part->LoadImages();
}

} // namespace

// The world hands back this walker's list position, which the destructor needs to take out exactly
// that entry.
Person::Person(OfficeWorld& world) : SceneObject(world) { mWalkerPosition = GetWorld().EnterWalker(this); }

Person::~Person() { GetWorld().LeaveWalker(mWalkerPosition); }

PathGraphSet* Person::FindWalkGraphs() const
{
    auto& sets = GetWorld().walkGraphs;
    const auto found = sets.find(GetName());
    return found == sets.end() ? nullptr : found->second.get();
}

void Person::SetActive(bool on)
{
    if (on) {
        // Set here as well as in PlaceAtPoint, which leaves the current point alone when there is
        // no graph or the graph lacks the point.
        mCurrentPoint = mStartPoint;
        PlaceAtPoint(mStartPoint);
    } else {
        ClearTargets();
    }
    // The graph set is not told. With the flag off UpdateSmooth stops advancing it, and WalkTo
    // gives it a new start and path before the flag goes on again.
    mWalking = false;
    mPendingTarget = nullptr;
    mEventDelay = 0;
    mEventPending = false;
    if (on) {
        ClearTargets();
        SetOrientWord("b");
    }
    SceneObject::SetActive(on);
}

void Person::Load(const XmlNode& node)
{
    SceneObject::Load(node);
    std::string start;
    XmlGetAttrString(node, L"start_point", start);
    if (start.size() > 259)
        start.resize(259);
    mCurrentPoint = start;
    mStartPoint = start;
}

bool Person::Meet(SceneObject* target, int* word)
{
    NotePartnerItem(target);
    Verdict verdict = target->Interact(this, true, word);
    // A refusal by the target skips the walker's own test, so the verdict reported below comes
    // from the side that refused first.
    if (verdict.Agreed())
        verdict = Interact(target, true, word);
    if (!verdict.Agreed()) {
        ReportRushFailure(verdict);
        return false;
    }
    // An act answers too; a refusal there counts as one of the test.
    ReportRushFailure(target->Interact(this, false, word));
    // The walker acts whatever the target's act answered; the result of the meeting was settled by
    // the two tests.
    ReportRushFailure(Interact(target, false, word));
    return true;
}

void Person::ReportRushFailure(const Verdict& verdict)
{
    int reports = verdict.GetKind() == Verdict::kRushFailure ? 1 : 0;
    // ZELK_FAULT_MEETING_RUSH puts a fault of the report back, for the tests:
    // a rush refusal left unreported ("silent") or reported twice ("twice"),
    // a plain refusal reported too ("plain").
    if (const char* fault = std::getenv("ZELK_FAULT_MEETING_RUSH")) {
        // Doubling affects rush failures only: a count of 1 becomes 2, while a plain refusal stays
        // at 0.
        const std::string_view put = fault;
        if (put == "silent")
            reports = 0;
        else if (put == "twice")
            reports *= 2;
        else if (put == "plain" && verdict.GetKind() == Verdict::kRefused)
            reports = 1;
    }
    for (int i = 0; i < reports; ++i)
        GetWorld().Screen().AdvanceRushBonus(RushKind::Failure, verdict.FailedAt());
}

void Person::Update(float dt)
{
    SceneObject::Update(dt);
    // A walk or a waiting event holds the queue back, so a target is met in a later update than
    // the one that started the walk to it.
    if (!mTargets.empty() && !IsBusy()) {
        Pickable* target = mTargets.front();
        int32_t word = 0;
        // An object's name is also the name of its graph point. The busy test above matters here,
        // since the current point already equals the destination during the walk.
        if (target->GetName() == mCurrentPoint) {
            if (Meet(target, &word)) {
                target->Unpick();
                // One mark goes per queue entry: a target queued twice shows marks 0 and 1, loses
                // 1 here and keeps 0 until its second entry is met.
                target->HideCheckmark();
                // A partner may have changed the queue meanwhile.
                if (!mTargets.empty() && mTargets.front() == target)
                    mTargets.pop_front();
            } else {
                // A refusal drops the whole queue. The clicks are reset while the queue still
                // lists its targets, because ClearTargets hides marks but leaves clicks alone.
                for (Pickable* queued : mTargets)
                    queued->Unpick();
                ClearTargets();
            }
        } else if (!WalkTo(target->GetName(), GetMoveSpeed())) {
            ClearTargets();
        }
    }
    // Tested after the queue, so a walker that has just met its last target can set off home in
    // the same update, unless the meeting left it busy.
    if (mReturnHome && mTargets.empty() && !IsAtStartPoint() && !IsBusy())
        WalkTo(mStartPoint, GetMoveSpeed());
    if (mHideAtHome) {
        // The busy test keeps the walker in view on its way home, when IsAtStartPoint is already
        // true because WalkTo has set the destination.
        const bool visible = mPendingTarget || !IsAtStartPoint() || IsBusy();
        if (visible != IsVisible())
            SetVisible(visible);
    }
}

void Person::UpdateSmooth(float fraction)
{
    SceneObject::UpdateSmooth(fraction);
    if (!IsActive())
        return;
    // Seconds covered by this step: a period of 10 ms and a fraction of 0.5 give 0.005.
    const float dt = float(UpdatePeriod()) * fraction / 1000.0f;
    if (mEventPending) {
        mEventDelay -= dt;
        // The second test catches a delay that is not a number; comparing it with 0 is false, so
        // the event would otherwise stay pending for good.
        if (mEventDelay <= 0 || !(mEventDelay == mEventDelay)) {
            // Cleared before the call, so an event that the handler schedules is not wiped
            // afterwards.
            mEventDelay = 0;
            mEventPending = false;
            OnScheduledEvent(mEventCode);
        }
    }
    PathGraphSet* graphs = FindWalkGraphs();
    if (!graphs || !mWalking)
        return;
    Zelk::Point position = GetPosition();
    Zelk::Point direction{0, 0};
    mWalking = graphs->Advance(dt, position, direction);
    FaceDirection(direction);
    SetPosition(position.mX, position.mY);
    UpdatePartBaseLines();
    // Raised after the last position and base lines are set, so the handler sees the walker where
    // the walk ended.
    if (!mWalking)
        OnScheduledEvent(kWalkEnded);
}

void Person::ForgetObject(const SceneObject* gone)
{
    SceneObject::ForgetObject(gone);
    // The queue holds bare pointers and may list an object twice, so all its entries go. No method
    // of the departing object is called.
    mTargets.erase(std::remove(mTargets.begin(), mTargets.end(), gone), mTargets.end());
    if (mPendingTarget == gone)
        mPendingTarget = nullptr;
}

void Person::EnqueueTarget(Pickable* target)
{
    if (!target)
        return;
    mTargets.push_back(target);
    target->ShowCheckmark();
}

Pickable* Person::SetPendingTarget(Pickable* target)
{
    Pickable* previous = mPendingTarget;
    mPendingTarget = target;
    // Also happens when the same target is set again, which clears its clicks.
    if (previous)
        previous->Unpick();
    return previous;
}

Pickable* Person::GetNextTarget() const { return mTargets.size() > 1 ? mTargets[1] : nullptr; }

void Person::PlaceAtPoint(const std::string& name)
{
    PathGraphSet* graphs = FindWalkGraphs();
    Zelk::Point position;
    // A failed look-up changes neither the position nor the current point.
    if (!graphs || !graphs->GetPointPosition(name, position))
        return;
    mCurrentPoint = name;
    SetPosition(position.mX, position.mY);
    UpdatePartBaseLines();
}

bool Person::WalkTo(const std::string& point, float speed)
{
    if (!IsActive() || point == mCurrentPoint)
        return false;
    PathGraphSet* graphs = FindWalkGraphs();
    // The route starts at the point set first, so the order of the two calls matters. If either
    // fails, the current point and walking flag stay as they were.
    if (!graphs || !graphs->SetCurrentPoint(mCurrentPoint) || !graphs->FindPath(point, speed))
        return false;
    mCurrentPoint = point;
    mWalking = true;
    return true;
}

void Person::ScheduleEvent(float delay, int32_t code)
{
    // A pending flag, not the value 0, marks the event: "after 0 s" comes.
    mEventDelay = delay > 0 && std::isfinite(delay) ? delay : 0.0f;
    mEventPending = true;
    mEventCode = code;
}

void Person::ClearTargets()
{
    // A target queued twice is visited twice and so loses both marks.
    for (Pickable* target : mTargets)
        target->HideCheckmark();
    mTargets.clear();
}

void Person::BindPersParams(const std::string& recordName)
{
    for (ObjectPart* part : GetParts()) {
        if (part->GetPartName() == kHeldItems) {
            if (!mHeld1)
                mHeld1 = part;
            else
                mHeld2 = part;
        }
        if (part->GetPartName() == GetName())
            mBody = part;
    }
    // An empty name is what UpdateHeldItems takes to mean that no record was found.
    mPers.name.clear();
    const auto& records = GetWorld().persParams;
    const auto found = records.find(recordName);
    if (found != records.end())
        mPers = found->second;
}

void Person::AddHeldPictureNames(std::set<std::string>& names) const
{
    for (const ObjectPart* part : {mHeld1, mHeld2})
        if (part)
            part->AddImageNames(names, std::string());
}

void Person::UpdateHeldItems()
{
    // While an event is pending the hands are shown empty, whatever is carried.
    if (HasScheduledEvent()) {
        if (mHeld1)
            mHeld1->SetShownFlag(false);
        if (mHeld2)
            mHeld2->SetShownFlag(false);
        return;
    }
    if (!mHeld1)
        return;
    bool showSecond = false;
    const std::string& item = GetItem();
    if (mPers.name.empty() || item.empty()) {
        mHeld1->SetShownFlag(false);
    } else {
        mHeld1->SetShownFlag(true);
        // FaceDirection gives mr, mtr and mbr for leftward directions. ItemInFront and the
        // orientation records are asked by l, tl and bl, so a walker facing mr has its item drawn
        // over the body.
        std::string word = GetOrientWord();
        if (word == "mr")
            word = "l";
        else if (word == "mtr")
            word = "tl";
        else if (word == "mbr")
            word = "bl";
        if (mBody) {
            ZOrderManager& order = GetWorld().zOrder;
            if (ItemInFront(word)) {
                if (mHeld2)
                    order.AddDrawnAfter(mBody, mHeld2);
                order.AddDrawnAfter(mBody, mHeld1);
            } else {
                order.AddDrawnBefore(mBody, mHeld1);
            }
        }
        const auto entry = mPers.orientations.find(word);
        if (entry == mPers.orientations.end()) {
            mHeld1->SetShownFlag(false);
        } else {
            const PersOrientation& look = entry->second;
            mHeld1->SetOrientation(look.actual_orientation, true);
            mHeld1->SetOffset(look.ofs_x, look.ofs_y);
            mHeld1->SetSkin(std::string());
            // An item 0XYZ shows 0X00 in the second part and 01YZ in the
            // first; only words of four or more characters split.
            if (item[0] == '0' && mHeld2 && item.size() >= 4 && item[1] != '1') {
                mHeld2->SetOrientation(look.actual_orientation, true);
                mHeld2->SetOffset(look.ofs_x, look.ofs_y);
                mHeld2->SetSkin(std::string());
                // For example, 0234 puts 0200 in the second part and 0134 in the first, while 0134
                // itself is not split and goes whole into the first.
                Play(mHeld2, item.substr(0, 2) + "00" + item.substr(4));
                Play(mHeld1, "01" + item.substr(2));
                showSecond = true;
            } else {
                Play(mHeld1, item);
            }
        }
    }
    // The second part shows only beside a shown first one: with nothing
    // carried it goes too, or half of the last product stays in the hand.
    if (mHeld2)
        mHeld2->SetShownFlag(showSecond);
}

void Person::FaceDirection(const Zelk::Point& direction)
{
    const double vx = double(direction.mX);
    // Screen y grows downwards; negated, a positive vy means up.
    const double vy = -double(direction.mY);
    int index = 0;
    if (vx == 0) {
        if (vy == 0)
            return;
        index = vy > 0 ? 0 : 4;
    } else if (vy == 0) {
        index = vx > 0 ? 2 : 6;
    } else {
        // The angle to the horizontal, from 0 to half pi, is turned into a bearing clockwise from
        // straight up. Direction (-1, 2) gives a = 1.107 and, being left and down, a bearing of
        // 4.712 - 1.107 = 3.605. That passes 9 pi / 8 (3.534) but not 11 pi / 8 (4.320), so the
        // index is 5, "mbr".
        const float a = float(std::acos(std::fabs(vx) / std::sqrt(vx * vx + vy * vy)));
        const float halfPi = 1.5707964f;
        const float threeHalfPi = 4.712389f;
        float bearing;
        if (vy > 0)
            bearing = vx > 0 ? halfPi - a : threeHalfPi + a;
        else
            bearing = vx > 0 ? halfPi + a : threeHalfPi - a;
        const float pi = 3.14159265f;
        const struct {
            float threshold;
            int index;
        } kSectors[] = {{0, 0},
                        {pi / 8, 1},
                        {3 * pi / 8, 2},
                        {5 * pi / 8, 3},
                        {7 * pi / 8, 4},
                        {9 * pi / 8, 5},
                        {11 * pi / 8, 6},
                        {13 * pi / 8, 7},
                        {15 * pi / 8, 0}};
        // The thresholds rise, so the last one passed decides and the loop must run to its end.
        // The final row wraps bearings close to a full turn back to "t".
        for (const auto& sector : kSectors)
            if (bearing > sector.threshold)
                index = sector.index;
    }
    static const char* const kWords[8] = {"t", "tr", "r", "br", "b", "mbr", "mr", "mtr"};
    mFacing = kWords[index];
    // Held parts are left out because UpdateHeldItems gives them the orientation word from the
    // walker's record.
    for (ObjectPart* part : GetParts())
        if (part->GetPartName() != kHeldItems)
            part->SetOrientation(mFacing, true);
    SetOrientWord(mFacing);
}

void Person::UpdatePartBaseLines()
{
    const Zelk::Point at = GetPosition();
    // The sums are made in 64 bits and then clamped, so an x near the integer limits does not
    // overflow.
    const ObjectPart::BasePoint line[3] = {{Zelk::ClampToInt(int64_t(at.mX) - 20), at.mY},
                                           {at.mX, at.mY},
                                           {Zelk::ClampToInt(int64_t(at.mX) + 20), at.mY}};
    for (ObjectPart* part : GetParts())
        part->SetBaseLine(line);
}
