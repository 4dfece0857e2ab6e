/*
 * Keeps one object of the office: a look handed to its parts, a click polygon, links to other
 * objects and a chain that pauses an animation. Load reads the attributes; the links arrive as
 * names and become pointers only when SetActive(true) looks them up in the world. Starting an
 * animation that has a chain record stops the parts at its frame and starts a countdown, which
 * Update runs down before it lets the parts go on. The destructor and ForgetObject keep pointers
 * to deleted objects out of the lists.
 */
#include "game/world/SceneObject.h"

#include "framework/app/Random.h"
#include "framework/graphics/Rect.h"
#include "game/core/DebugTrace.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectFile.h"
#include "game/world/ObjectParams.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/OfficeScreenInterface.h"
#include "game/world/OfficeWorld.h"
#include "game/world/RegionText.h"

#include <algorithm>

SceneObject::SceneObject(OfficeWorld& world) : mWorld(&world)
{
    mItemList.ownerActive = &mActive;
    // The destructor hands this list iterator back to LeaveObject, so it must stay valid for the
    // object's whole life.
    mListPosition = mWorld->EnterObject(this);
}

SceneObject::~SceneObject()
{
    // Nothing may point at a deleted object: every other object of the
    // world, the drawing order (its parts) and the office screen let go of
    // it first, whenever it is deleted.
    mWorld->LeaveObject(mListPosition, mParts);
    GetWorld().Screen().ForgetObject(this);
    // The parts are deleted only after LeaveObject has been given the filled list.
    for (ObjectPart* part : mParts)
        delete part;
    mParts.clear();
    mApproachPoints.clear();
    mPairItems.clear();
    mPicks.clear();
    // Load gave the effect the addresses of mEffectBusy, mItemList and mVisible, so it is deleted
    // here, while those members still exist.
    delete mEffect;
    mEffect = nullptr;
    // A named slot must not outlive its object.
    mWorld->named.Forget(this);
}

void SceneObject::ForgetObject(const SceneObject* gone)
{
    // Only addresses are compared, so the half-deleted object is not read. A name listed twice put
    // its pointer in twice, and both go.
    for (std::vector<SceneObject*>* list : {&mPairItems, &mPicks})
        list->erase(std::remove(list->begin(), list->end(), gone), list->end());
}

void SceneObject::SetPosition(int32_t x, int32_t y)
{
    mPosX = x;
    mPosY = y;
}

Zelk::Point SceneObject::AddPosition(const Zelk::Point& point) const
{
    // The sums are made in double, so three large int32 values cannot overflow on the way. A point
    // x of 10 with position 200 and offset -5 gives 205.
    return Zelk::Point{Zelk::TruncToInt(double(point.mX) + mPosX + mOffsX),
                       Zelk::TruncToInt(double(point.mY) + mPosY + mOffsY)};
}

void SceneObject::AddPart(ObjectPart* part) { mParts.push_back(part); }

void SceneObject::AddApproachPoint(const ApproachPoint& point) { mApproachPoints.push_back(point); }

// Only the name is kept; a name added while the object is active counts from the next
// SetActive(true).
void SceneObject::AddPairItemName(const std::string& name) { mPairItemNames.push_back(name); }

void SceneObject::AddPickName(const std::string& name) { mPickNames.push_back(name); }

void SceneObject::Load(const XmlNode& node)
{
    mName.clear();
    XmlGetAttrString(node, L"name", mName);
    XmlGetAttrString(node, L"orient", mOrientation);
    mPosX = mPosY = mOffsX = mOffsY = 0;
    XmlGetAttrInt(node, L"pos_x", mPosX);
    XmlGetAttrInt(node, L"pos_y", mPosY);
    XmlGetAttrInt(node, L"offs_x", mOffsX);
    XmlGetAttrInt(node, L"offs_y", mOffsY);

    std::string rgn;
    XmlGetAttrString(node, L"rgn", rgn);
    // The text "0 0 10 0 10 10 5" gives three points, the lone 5 being dropped.
    mPolygon = ParseRegionText(rgn);
    // Fewer than two points cannot be clicked.
    mRegion = mPolygon.size() > 1 ? plat::PolygonRegion(mPolygon) : plat::PolygonRegion();

    // The old effect goes before the attribute is read, so loading a node without "effect" leaves
    // the object with none.
    delete mEffect;
    mEffect = nullptr;
    std::string effect;
    if (XmlGetAttrString(node, L"effect", effect) && !effect.empty()) {
        mEffect = CreateEffect(effect, mWorld->Screen().GetParticleRegistry());
        if (mEffect) {
            mEffect->MirrorBusy(&mEffectBusy);
            mEffect->SetParam(OBJECT_PARAM_ITEMS, &mItemList);
            mEffect->SetParam(OBJECT_PARAM_VISIBLE, &mVisible);
        }
    }
}

// Without toParts the parts keep their present skin until PlayAnimation hands them mSkin. The
// event is fired even when the word has not changed.
void SceneObject::SetSkin(const std::string& word, bool toParts)
{
    if (toParts)
        for (ObjectPart* part : mParts)
            part->SetSkin(word);
    mSkin = word;
    FireEvent("onsetskin");
}

// Without toParts only the word is stored; PlayAnimation, or SwitchAnimation with
// resetOrientation, passes it on later.
void SceneObject::SetOrientation(const std::string& word, bool toParts)
{
    mOrientation = word;
    if (toParts)
        for (ObjectPart* part : mParts)
            part->SetOrientation(word, true);
}

bool SceneObject::PlayAnimation(const std::string& name, float* duration)
{
    if (duration)
        *duration = -1.0f;
    bool played = false;
    for (ObjectPart* part : mParts) {
        // The skin comes before LoadImages because it decides which pictures a part loads.
        part->SetSkin(mSkin);
        part->SetOrientation(mOrientation, false);
        part->LoadImages();
        // The call stands left of the "or" so that every part plays; the other way round, the
        // parts after the first success would be skipped.
        played = part->PlayAnimation(name, false) || played;
        // Lengths of 0.5, 2 and 1.25 leave 2. A part's length counts even if that part did not
        // play this animation.
        if (duration && part->GetDuration() > *duration)
            *duration = part->GetDuration();
    }
    if (played) {
        mAnimation = name;
        // StartAnimChain arms only for a name that has a record, so a chain left from the previous
        // animation must be disarmed here, or its countdown would later resume the parts.
        mChainArmed = false;
        StartAnimChain(name);
    }
    return played;
}

void SceneObject::SwitchAnimation(const std::string& name, bool resetOrientation)
{
    for (ObjectPart* part : mParts) {
        if (resetOrientation)
            part->SetOrientation(mOrientation, false);
        // As a played animation does: a reset released the pictures, and a
        // look switched to without them would be drawn as nothing.
        part->LoadImages();
        // With several parts playing, the chain is armed once for each and the last random pause
        // stands. That last call also comes after the last of them has started, so its stop frame
        // reaches them all.
        if (part->PlayAnimation(name, false)) {
            mAnimation = name;
            mChainArmed = false;
            StartAnimChain(name);
        }
    }
}

void SceneObject::SetAnimChain(const std::string& name, int32_t frame, float min, float max)
{
    bool found = false;
    // A name has at most one record: a second call for it replaces the frame and the pause limits.
    for (ChainRecord& record : mChain) {
        if (record.name == name) {
            record.stopFrame = frame;
            record.min = min;
            record.max = max;
            found = true;
        }
    }
    if (!found)
        mChain.push_back(ChainRecord{name, frame, min, max});
}

void SceneObject::ArmAnimChain(const std::string& name, bool stopParts)
{
    for (const ChainRecord& record : mChain) {
        if (record.name != name)
            continue;
        mChainArmed = true;
        // A pause drawn when the animation starts begins to run at once. Reaching the stop frame,
        // reported through OnAnimationEnd, draws a new one, so the full pause is counted from
        // there.
        mChainDelay = Zelk::RandomFloat(record.min, record.max);
        mChainName = name;
        if (stopParts)
            StopPartsAtFrame(record.stopFrame);
    }
}

bool SceneObject::HasAnimChain(const std::string& name) const
{
    for (const ChainRecord& record : mChain)
        if (record.name == name)
            return true;
    return false;
}

void SceneObject::StartAnimChain(const std::string& name) { ArmAnimChain(name, true); }

// Whichever part ended, the chain is armed; when several parts end one after another, the last
// one's pause counts. The stop frame is not set here, since Update sets it when the pause is over.
void SceneObject::OnAnimationEnd(ObjectPart*, const std::string& name) { ArmAnimChain(name, false); }

void SceneObject::StopPartsAtFrame(int32_t frame)
{
    for (ObjectPart* part : mParts)
        part->GetPlayer().StopAtFrame(frame);
}

void SceneObject::SetPartsPaused(bool pause)
{
    for (ObjectPart* part : mParts) {
        if (pause)
            part->GetPlayer().Pause();
        else
            part->GetPlayer().Resume();
    }
}

void SceneObject::ReleasePartImages()
{
    for (ObjectPart* part : mParts)
        part->ReleaseImages();
}

void SceneObject::AddPictureNames(std::set<std::string>& names, const std::set<std::string>& skins) const
{
    for (const ObjectPart* part : mParts)
        for (const std::string& skin : skins)
            part->AddImageNames(names, skin);
}

ObjectPart* SceneObject::FindPart(const std::string& partName, int n) const
{
    // n counts down over matching parts only: with parts "a", "b", "a" and n = 1 the first "a" is
    // skipped and the third part returned. A negative n finds nothing.
    for (ObjectPart* part : mParts) {
        if (part->GetPartName() != partName)
            continue;
        if (n == 0)
            return part;
        --n;
    }
    return nullptr;
}

void SceneObject::Update(float dt)
{
    // The effect gets its turn before the check below, so it runs on while the object is hidden or
    // inactive.
    if (mEffect && mEffectBusy.load(std::memory_order_relaxed))
        mEffect->Update(dt);
    if (!mActive || !mVisible)
        return;
    for (ObjectPart* part : mParts)
        part->Update(dt);
    if (!mChainArmed)
        return;
    // A pause of 0.5 with updates of 0.2 goes 0.3, 0.1, -0.1 and ends in the third update. It
    // stands still while the object is hidden or inactive.
    mChainDelay -= dt;
    if (mChainDelay < 0.0f) {
        // The pause is over: the animation plays on to its stop frame again.
        for (const ChainRecord& record : mChain) {
            if (record.name != mChainName)
                continue;
            StopPartsAtFrame(record.stopFrame);
            SetPartsPaused(false);
        }
        // Without this the parts would be resumed in every update; OnAnimationEnd arms the chain
        // again at the stop frame.
        mChainArmed = false;
    }
}

void SceneObject::SetActive(bool on)
{
    // The flag changes before the event is fired, so a receiver that reads it finds the new state.
    mActive = on;
    SetSkin(GetSkin(), false);
    if (on) {
        // Both lists are rebuilt from the names at each switch on, and names the world does not
        // know are skipped. Switching off leaves the pointers in place, which is why ForgetObject
        // must clean them at any time.
        mPairItems.clear();
        for (const std::string& name : mPairItemNames)
            if (SceneObject* object = mWorld->Find(name))
                mPairItems.push_back(object);
        mPicks.clear();
        for (const std::string& name : mPickNames)
            if (SceneObject* object = mWorld->Find(name))
                mPicks.push_back(object);
    }
    for (ObjectPart* part : mParts)
        part->Start(on);
}

void SceneObject::Reset()
{
    SetItem(std::string());
    ReleasePartImages();
    SetVisibleFlag(false);
    // SetActive is virtual, so a derived kind's own switching off runs too, with the object
    // already marked hidden.
    SetActive(false);
}

void SceneObject::ApplyLevelState(const XmlNode& node)
{
    std::string skin, anim;
    XmlGetAttrString(node, L"skin", skin);
    XmlGetAttrString(node, L"anim", anim);
    // The skin is stored first because PlayAnimation hands mSkin to the parts.
    SetSkin(skin, false);
    if (!anim.empty()) {
        PlayAnimation(anim);
        SwitchAnimation(anim, false);
    }
    bool stop = false;
    // Activation comes after the skin and the animation, since SetActive starts the parts with the
    // look they have by then.
    if (XmlGetAttrBool(node, L"stop", stop) && stop) {
        SetVisibleFlag(false);
        SetActive(false);
    } else {
        SetVisibleFlag(true);
        SetActive(true);
    }
    std::string oldSkin;
    OfficeScreenInterface& screen = GetWorld().Screen();
    if (screen.IsSurvival() || !XmlGetAttrString(node, L"old_skin", oldSkin))
        return;
    const StageObject change{mName, skin, anim};
    if (oldSkin == "none") {
        // The object blinks in from nothing.
        mSkin = "none";
        screen.ChangeObjects(change);
        mSkin = skin;
        SetVisibleFlag(false);
    } else {
        // Here the object is left with the old skin word; the new one travels only in the change
        // record.
        SetSkin(oldSkin, false);
        screen.ChangeObjects(change);
    }
}

void SceneObject::ClearParticles()
{
    if (mEffect)
        mEffect->ClearParticles();
    for (ObjectPart* part : mParts)
        if (Effect* effect = part->GetEffect())
            effect->ClearParticles();
}

Verdict SceneObject::Interact(SceneObject* other, bool test, int* out)
{
    SceneObject* linked = FindLinkedObject();
    // Linked to nothing else: nothing to interact with.
    if (linked == this)
        return Verdict::Refused();
    // The call is virtual, so the linked object's own kind decides. Asking "table3" gives the
    // answer of "worker3".
    return linked->Interact(other, test, out);
}

void SceneObject::FireEvent(const std::string& name)
{
    if (mEffect)
        mEffect->SendMessage(name);
    for (ObjectPart* part : mParts)
        part->FireEvent(name);
}

void SceneObject::SetMessageEnabled(const std::string& name, bool enabled)
{
    if (mEffect)
        mEffect->SetMessageEnabled(name, enabled);
    for (ObjectPart* part : mParts)
        part->SetMessageEnabled(name, enabled);
}

bool SceneObject::IsMessageEnabled(const std::string& name) const
{
    // Only a holder of the message has a say: one holder with it disabled makes the answer false,
    // and a message nobody has counts as enabled.
    bool enabled = true;
    if (mEffect && mEffect->HasMessage(name))
        enabled = enabled && mEffect->IsMessageEnabled(name);
    if (enabled)
        for (ObjectPart* part : mParts)
            if (part->HasMessage(name))
                enabled = enabled && part->IsMessageEnabled(name);
    return enabled;
}

bool SceneObject::HasMessage(const std::string& name) const
{
    if (mEffect && mEffect->HasMessage(name))
        return true;
    for (ObjectPart* part : mParts)
        if (part->HasMessage(name))
            return true;
    return false;
}

void SceneObject::SetVisible(bool show)
{
    // When the effect takes the message, mVisible is not changed here, so a caller cannot count on
    // the flag having its new value on return.
    if (mEffect && mEffect->SendMessage(show ? "onshow" : "onhide"))
        return;
    mVisible = show;
    for (ObjectPart* part : mParts)
        part->Show(show);
}

bool SceneObject::HitTest(const Zelk::Point& point) const
{
    // If two objects are each other's picks and both cover the point, the one asked first asks the
    // second, whose question back ends here with false. The second is then hit and the first is
    // not.
    if (mHitTesting || !mRegion.Contains(point.mX, point.mY))
        return false;
    mHitTesting = true;
    bool hit = true;
    for (SceneObject* pick : mPicks) {
        // A click on something lying on the object belongs to that thing.
        if (pick->IsActive() && pick->IsVisible() && pick->HitTest(point)) {
            hit = false;
            break;
        }
    }
    // The mark must be cleared on every way out, hence the break above instead of a return; left
    // set, it would make each later test fail.
    mHitTesting = false;
    return hit;
}

bool SceneObject::GetPairItem(int* index, SceneObject** out) const
{
    if (!index)
        return false;
    // index serves both ways: it receives the count here and names the wanted item below. When
    // that item does not exist, *out stays as it was.
    if (!out) {
        *index = int(mPairItems.size());
        return !mPairItems.empty();
    }
    if (*index < 0 || size_t(*index) >= mPairItems.size())
        return false;
    *out = mPairItems[size_t(*index)];
    return true;
}

// A name shorter than the prefix does not match; an empty prefix matches every name.
bool SceneObject::NameStartsWith(const std::string& prefix) const { return mName.compare(0, prefix.size(), prefix) == 0; }

SceneObject* SceneObject::FindLinkedObject()
{
    std::string linked;
    using namespace officenames;
    if (NameStartsWith(kTable))
        linked = kWorker + mName.substr(NameLength(kTable));
    else if (NameStartsWith(kClientPlace))
        linked = kClient + mName.substr(NameLength(kClientPlace));
    else
        return this;
    SceneObject* object = mWorld->Find(linked);
    return object ? object : this;
}

bool SceneObject::GetApproachPoint(const std::string& walker, Zelk::Point& point, std::string& direction) const
{
    // The first record for the walker wins; without one, point and direction keep the caller's
    // values.
    for (const ApproachPoint& approach : mApproachPoints) {
        if (approach.owner == walker) {
            point = Zelk::Point{approach.offs_x, approach.offs_y};
            direction = approach.direction;
            return true;
        }
    }
    return false;
}

void SceneObject::AddEffectItem(const EffectItem& item)
{
    // One slot always stays unused: at count 14 the sum 15 is below 16 and the item goes in, at
    // count 15 it is not and the item is reported instead.
    if (mItemList.count + 1 < EffectItemList::kCapacity) {
        mItemList.items[mItemList.count++] = item;
        return;
    }
    ReportProblem("object \"%s\": part left out of its effect's list (%d parts at most)\n", mName.c_str(),
               EffectItemList::kCapacity - 1);
}
