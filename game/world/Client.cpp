/*
 * Runs a client's visit as a state machine. Spawn starts it as just arrived or, for a VIP, as a
 * ringing call; Update moves it on with time, and Interact moves it on when the boss takes the
 * order or brings the item. Each served order is paid for by the patience left, and then the next
 * order begins or the client leaves. Patience falls while the client waits, and running out ends
 * the visit with a loss. Looks go through SetAnim, whose lock protects a reaction until
 * OnAnimationEnd releases it.
 */
#include "game/world/Client.h"

#include "game/world/ItemBonus.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/OfficeScreenInterface.h"
#include "game/world/OfficeSounds.h"
#include "game/world/OfficeWorld.h"
#include "game/world/PeriodItem.h"
#include "game/world/Phone.h"
#include "game/world/SaturatedInt.h"

#include <cstdlib>

// Indexed by the animation constants passed to SetAnim, so the order of names must match them.
const char* const Client::kAnimNames[kAnimCount] = {
    "idle_green",   "idle_yellow", "idle_red",        "idle_thinking",   "presentation_reaction",
    "drink_coffee", "patience_content", "patience_angry", "gratitude", "scandal"};

Client::~Client()
{
    // The phone and the world both hold pointers to clients, and neither may keep one to a
    // destroyed client.
    if (Phone* phone = ObjectAs<Phone>(GetWorld().named.phone))
        if (phone->GetCaller() == this)
            phone->ClearCaller();
    GetWorld().ForgetClient(this);
}

int Client::PlaceIndexOf(const std::string& name)
{
    // The number starts at the first zero, so it must be written with a leading one: "client01"
    // reads "01" and gives place 0. A name without a zero gives -1.
    const size_t zero = name.find('0');
    if (zero == std::string::npos)
        return -1;
    return std::atoi(name.c_str() + zero) - 1;
}

void Client::Load(const XmlNode& node)
{
    SceneObject::Load(node);
    GetWorld().RegisterClient(this, PlaceIndexOf(GetName()));
}

void Client::Reset()
{
    SceneObject::Reset();
    mState = kNeverSpawned;
}

void Client::ApplyLevelState(const XmlNode& node)
{
    Pickable::ApplyLevelState(node);
    SetVisibleFlag(false);
    SetActive(false);
    // Set by hand because SetActive(false) returns early for a client that is already off, which
    // would leave the state from before.
    mState = kPlaceFree;
    PlayAnimation("");
}

void Client::SetActive(bool on)
{
    if (on == IsActive())
        return;
    mAnimLocked = false;
    if (on) {
        mHovered = false;
    } else {
        SetVisible(false);
        // Null parameters mark a client without a visit; Update, Interact and OnPresentation turn
        // back on them.
        mParams = nullptr;
        mState = mKeepsPlace ? kLeaving : kPlaceFree;
        SetItem("");
    }
    Pickable::SetActive(on);
}

void Client::Spawn(const std::string& type, bool vip, const std::vector<std::string>& orders)
{
    // An unknown type leaves the client as it was.
    auto found = GetWorld().clientParams.find(type);
    if (found == GetWorld().clientParams.end())
        return;
    mKeepsPlace = std::getenv("ZELK_FAULT_PLACE_KEPT") != nullptr;
    SetActive(true);
    mTypeName = type;
    // Points into the world's table, so the entry must stay in place as long as the visit lasts.
    mParams = &found->second;
    mVip = vip;
    mState = vip ? kVipCalling : kJustArrived;
    mTimer = 0;
    mPatience = kFullPatience;
    mAnimLocked = false;
    // No animation counts as current, so the first SetAnim is not dropped as a repeat.
    mCurrentAnim = -1;
    mOrders = orders;
    // NextOrder steps forward before it reads, so the first call takes order 0.
    mOrderIndex = -1;
    mScandalShown = false;
    // Starts full, so the first scandal breaks out as soon as patience is below the scandal level,
    // with no delay.
    mScandalTimer = mParams->client_scandal_timeout;
    // Each visit has its own service time.
    mWaitedTime = 0;
    // A VIP stays invisible while the phone rings; EndVipRing shows it once the call is taken.
    if (vip) {
        if (Phone* phone = ObjectAs<Phone>(GetWorld().named.phone))
            phone->StartRing(this);
    } else {
        StartLook();
        SetVisible(true);
        PlayOfficeSample(GetWorld(), "client_spawn");
    }
}

void Client::SetAnim(int32_t index, bool lock, bool force)
{
    // A repeat of the current animation is ignored even when forced, and the lock stays as it was.
    if (index < 0 || index >= kAnimCount || index == mCurrentAnim)
        return;
    if (mAnimLocked && !force)
        return;
    PlayAnimation(kAnimNames[index]);
    mCurrentAnim = index;
    // Set after the play, because an animation being replaced can report its end during it, and
    // OnAnimationEnd would then clear the new lock.
    mAnimLocked = lock;
}

void Client::ShowIdleByPatience()
{
    const LevelParams& level = GetWorld().levelParams;
    // Patience exactly at a level already gets the lower look.
    if (mPatience > level.patience_g_level)
        SetAnim(kIdleGreen, false, false);
    else if (mPatience > level.patience_y_level)
        SetAnim(kIdleYellow, false, false);
    else
        SetAnim(kIdleRed, false, false);
}

bool Client::StartLook()
{
    SetSkin(mTypeName, false);
    ShowIdleByPatience();
    return true;
}

void Client::ChangePatience(float delta)
{
    // Holds back every change, gains included, while the tutorial does not allow it.
    if (!GetWorld().Screen().IsTutorialActionAllowed(TutorialAction::PatienceFalls))
        return;
    mPatience += delta;
    if (mPatience > kFullPatience)
        mPatience = kFullPatience;
    if (mPatience < 0)
        mPatience = 0;
}

void Client::Pay(float amount)
{
    // The pop-up shows what the day's money took: a loss at $0 takes nothing.
    const int32_t taken = GetWorld().Screen().AddDayMoney(TruncateToInt32(amount));
    if (ItemBonus* bonus = ObjectAs<ItemBonus>(GetWorld().named.bonus))
        bonus->ShowPopup(1, this, taken, std::wstring());
}

bool Client::NextOrder()
{
    // The index moves even when no order is left. With two orders, the calls give order 0, order 1
    // and then false, and the item stays that of the last order.
    ++mOrderIndex;
    if (mOrderIndex >= 0 && size_t(mOrderIndex) < mOrders.size()) {
        SetItem(mOrders[size_t(mOrderIndex)]);
        return true;
    }
    return false;
}

void Client::EndVipRing()
{
    // Does nothing unless the call is still ringing, so a later visit state is never set back.
    if (mState != kVipCalling)
        return;
    mState = kJustArrived;
    StartLook();
    SetVisible(true);
}

void Client::OnPresentation()
{
    if (!IsActive() || !mParams)
        return;
    ChangePatience(mParams->client_presentation_effect);
    // Releases an earlier reaction's lock, so this one gets through without being forced.
    mAnimLocked = false;
    SetAnim(kPresentationReaction, true, false);
    PlayOfficeSample(GetWorld(), "hp_up_presentation");
}

void Client::SpreadScandal(float delta)
{
    const LevelParams& level = GetWorld().levelParams;
    for (Client* other : GetWorld().Clients()) {
        // A VIP still on the phone is not in the office and sees nothing of it.
        if (!other || other == this || !other->IsActive() || other->mState == kVipCalling)
            continue;
        // Patience changes first, since the look is chosen by the new value.
        other->ChangePatience(delta);
        other->SetAnim(other->mPatience < level.patience_r_level ? kPatienceAngry : kPatienceContent, true, true);
    }
}

void Client::Update(float dt)
{
    SceneObject::Update(dt);
    // A client switched on without being brought in has nothing to do.
    if (!IsActive() || !mParams)
        return;
    switch (mState) {
    case kJustArrived:
        // The waiting check below the switch sees the new state, so patience starts to fall in
        // this same update. The same goes for kOrdered.
        mState = kWaitingForBoss;
        break;
    case kDeciding:
        UpdateDeciding(dt);
        break;
    case kOrdered:
        mState = kWaitingForOrder;
        break;
    case kWaitingForOrder:
        // Adds up over all orders of the visit: 4 seconds for the first and 5 for the second make
        // 9 to compare with service_timeout.
        mWaitedTime += dt;
        break;
    case kServed:
        // The payment follows in the next update.
        mState = kPaying;
        break;
    case kPaying:
        UpdatePaying();
        break;
    case kLeaving:
        // Clears mParams, so nothing further may run for this client in this update.
        SetActive(false);
        return;
    case kVipCalling:
        UpdateVipCalling(dt);
        return;
    default:
        break;
    }
    if (mState == kWaitingForBoss || mState == kWaitingForOrder)
        UpdateWaiting(dt);
}

void Client::UpdateDeciding(float dt)
{
    SetAnim(kIdleThinking, false, false);
    mTimer += dt;
    // mTimer was set to 0 by Interact when the boss took the order.
    if (mTimer < mParams->client_decision_timeout)
        return;
    PlayOfficeSample(GetWorld(), "client_ready");
    // Puts the ordered item in place before the state turns to kOrdered, where Interact compares
    // it with what the boss carries.
    NextOrder();
    mState = kOrdered;
    GetWorld().Screen().SendTutorialEvent(mOrders.size() < 2 ? TutorialEvent::ClientOrderedFew
                                                             : TutorialEvent::ClientOrderedMany);
    SetAnim(kGratitude, true, true);
}

float Client::MoneyAt(const ClientParams& params, const LevelParams& level, float patience)
{
    // Patience exactly at a level earns the higher sum. With levels 30 and 60, patience 60 pays
    // the green sum, 59 the yellow and 29 the red.
    if (patience < level.patience_y_level)
        return params.client_money_r;
    if (patience < level.patience_g_level)
        return params.client_money_y;
    return params.client_money_g;
}

void Client::UpdatePaying()
{
    Pay(MoneyAt(*mParams, GetWorld().levelParams, mPatience));
    // Another order starts a new wait with the patience left over; it is not refilled.
    if (NextOrder()) {
        mState = kOrdered;
    } else {
        PlayOfficeSample(GetWorld(), "client_positiv");
        mState = kLeaving;
    }
}

void Client::UpdateVipCalling(float dt)
{
    const LevelParams& level = GetWorld().levelParams;
    mTimer += dt;
    if (mTimer < level.ring_timeout)
        return;
    // Nobody took the call in time: money and a life are lost, and the client leaves without
    // having been seen.
    Pay(-level.ring_losses_money);
    if (Phone* phone = ObjectAs<Phone>(GetWorld().named.phone)) {
        phone->Answer();
        phone->ClearCaller();
    }
    mState = kLeaving;
    GetWorld().Screen().LoseDayLife();
}

void Client::UpdateWaiting(float dt)
{
    const ClientParams& params = *mParams;
    const LevelParams& level = GetWorld().levelParams;
    // Brings the idle look back once a reaction's lock is off; while one is locked this has no
    // effect.
    ShowIdleByPatience();
    float delta = -dt * params.client_patience_speed;
    PeriodItem* stereo = ObjectAs<PeriodItem>(GetWorld().named.stereoSystem);
    // The factor scales the loss: with dt 0.5, a speed of 2 and an effect of 0.5, patience falls
    // by 0.5 instead of 1.
    if (stereo && stereo->IsVisible() && !stereo->IsReady())
        delta *= level.stereo_system_effect;
    const float before = mPatience;
    ChangePatience(delta);
    // Reacts once each time patience crosses a ten: 50.2 to 49.9 goes from 5 to 4 and plays, 49.9
    // to 49.5 does not. The limit of 99 keeps the first fall from 100 quiet.
    if (int32_t(before / 10) != int32_t(mPatience / 10) && mPatience < 99.0f)
        SetAnim(mPatience < level.patience_r_level ? kPatienceAngry : kPatienceContent, true, false);
    if (mPatience < 0.0001f) {
        Pay(-params.client_losses_money);
        GetWorld().Screen().LoseDayLife();
        PlayOfficeSample(GetWorld(), "client_negativ");
        mState = kLeaving;
        mPatience = 0;
        // A client that has given up makes no scandal on the way out.
        return;
    }
    UpdateScandal(dt);
}

void Client::UpdateScandal(float dt)
{
    const ClientParams& params = *mParams;
    if (mPatience >= params.client_scandal_level) {
        // Refilled while patience is high enough, so dropping below the level again causes a
        // scandal at once. While it stays below, they repeat one timeout apart.
        mScandalTimer = params.client_scandal_timeout;
        return;
    }
    mScandalTimer += dt;
    if (mScandalTimer < params.client_scandal_timeout)
        return;
    PlayOfficeSample(GetWorld(), "client_scandal");
    SetAnim(kScandal, true, true);
    // The effect is an amount to take away, hence the sign.
    SpreadScandal(-GetWorld().levelParams.scandal_effect);
    mScandalTimer = 0;
    mScandalShown = true;
}

Verdict Client::Interact(SceneObject* other, bool test, int* word)
{
    if (!other || !mParams)
        return Verdict::Refused();
    OfficeScreenInterface& screen = GetWorld().Screen();
    if (other->GetName() == officenames::kBoss) {
        if (mState == kWaitingForBoss) {
            if (test) {
                // The word tells the boss what the visit means: 0 here, so it keeps its item, and
                // 1 below, so its hands are emptied.
                if (word)
                    *word = 0;
            } else {
                mTimer = 0;
                mState = kDeciding;
                screen.SendTutorialEvent(TutorialEvent::BossReachedClient);
                screen.AdvanceRushBonus(RushKind::Success, this);
            }
            return Verdict::Accepted();
        }
        // kOrdered lasts until the next update, so an item brought at that moment is accepted too.
        if ((mState == kOrdered || mState == kWaitingForOrder) && other->GetItem() == GetItem()) {
            if (test) {
                if (word)
                    *word = 1;
            } else {
                // Quick service is rewarded with patience before the payment, which can raise the
                // sum paid.
                if (mWaitedTime < GetWorld().levelParams.service_timeout)
                    ChangePatience(mParams->client_service_effect);
                mState = kServed;
                screen.AdvanceRushBonus(RushKind::Success, this);
            }
            return Verdict::Accepted();
        }
        // Reached by a boss who brings the wrong item or comes while the client is busy, for
        // instance still deciding.
        return Verdict::RushFailure(this);
    }
    // Coffee is accepted in any state of the visit except the ringing call, and leaves the state
    // alone.
    if (other->GetName() == officenames::kSecretary && other->GetItem() == "coffe_cup" && mState != kVipCalling) {
        if (!test) {
            mAnimLocked = false;
            SetAnim(kDrinkCoffee, true, false);
            PlayOfficeSample(GetWorld(), "hp_up_coffee");
            ChangePatience(mParams->client_coffee_effect);
        }
        return Verdict::Accepted();
    }
    return Verdict::Refused();
}

void Client::OnMouseMove(const Zelk::Point& point, bool hit)
{
    Pickable::OnMouseMove(point, hit);
    // Reacts only as the pointer enters. mHovered is updated afterwards, so staying over the
    // client does not repeat it.
    if (hit && !mHovered && IsActive() && IsVisible())
        SetAnim(kGratitude, true, true);
    mHovered = hit;
}

void Client::OnAnimationEnd(ObjectPart* part, const std::string& name)
{
    // Only the end of the current animation releases the lock; a late end of another one must not
    // cut a reaction short.
    if (part && mCurrentAnim >= 0 && mCurrentAnim < kAnimCount && part->GetAnimationName() == kAnimNames[mCurrentAnim])
        mAnimLocked = false;
    if (name == "scandal")
        mScandalShown = false;
}

bool Client::IsStatusShown() const
{
    return IsActive() && (mState == kJustArrived || mState == kWaitingForBoss || mState == kWaitingForOrder);
}

// Empty hands never match a client without an order.
bool Client::CheckOrder() const { return !GetItem().empty() && GetWorld().named.boss && GetItem() == GetWorld().named.boss->GetItem(); }

bool Client::GetMeterValue(float* value) const
{
    if (!IsActive() || mState == kLeaving)
        return false;
    if (mState == kVipCalling) {
        // The share of ringing time left: with a timeout of 20 and 5 seconds gone, 75. The value
        // is filled in although the answer is false.
        const float ring = GetWorld().levelParams.ring_timeout;
        *value = ring > 0 ? (ring - mTimer) / ring * 100.0f : 0;
        return false;
    }
    *value = mPatience;
    return true;
}

bool Client::GetBubbleContent(bool* last, std::string* word) const
{
    if (!IsActive())
        return false;
    // True when no order follows the current one: with three orders, index 1 leaves 2 and gives
    // false, index 2 leaves 1 and gives true. It is set even when no bubble is shown.
    if (last)
        *last = mOrders.size() <= 1 || int64_t(mOrders.size()) - mOrderIndex <= 1;
    // A scandal takes the bubble over from "ready" and from the ordered item.
    if (mState == kWaitingForBoss || mState == kWaitingForOrder) {
        *word = mScandalShown ? "scandal" : (mState == kWaitingForBoss ? "ready" : GetItem());
        return true;
    }
    if (mScandalShown) {
        *word = "scandal";
        return true;
    }
    return false;
}

bool SpawnClient(OfficeWorld& world, const std::string& type, bool vip, int place, const std::vector<std::string>& orders)
{
    // Type and place are checked first, so the tutorial hears of a client only when one is really
    // brought in.
    if (!world.clientParams.count(type))
        return false;
    Client* client = world.GetClient(place);
    if (!client)
        return false;
    world.Screen().SendTutorialEvent(TutorialEvent::ClientBroughtIn);
    client->Spawn(type, vip, orders);
    return true;
}

Client* FindClientByName(const OfficeWorld& world, const std::string& text)
{
    Client* best = nullptr;
    for (Client* client : world.Clients()) {
        if (!client)
            continue;
        const std::string& name = client->GetName();
        // The text must begin with the client's name, and the longest such name wins: for
        // "client12_x", "client12" beats "client1".
        if (text.compare(0, name.size(), name) == 0 && (!best || name.size() > best->GetName().size()))
            best = client;
    }
    return best;
}

void GivePresentationToClients(OfficeWorld& world)
{
    for (Client* client : world.Clients())
        if (client && client->IsActive() && client->GetState() != Client::kVipCalling)
            client->OnPresentation();
}
