/*
 * Runs a worker as a state machine in which Update advances the current state and Interact answers
 * a visitor by it. SetState carries the side effects of a change, though a few places set mState
 * directly to avoid them. Stamina ties the states together: it sets the work speed, falls during
 * work, and puts the worker to sleep when it would drop below 0. The item in hand, compared with
 * the two transform words, tells what can be worked on and what is finished. SetActive takes the
 * parameters for the skin and finds the table, so it comes before the rest.
 */
#include "game/world/Worker.h"

#include "framework/app/Random.h"
#include "game/world/MiniBar.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/OfficeScreenInterface.h"
#include "game/world/OfficeSounds.h"
#include "game/world/OfficeWorld.h"
#include "game/world/PeriodItem.h"
#include "game/world/Person.h"

#include <string_view>

namespace {

const size_t kMaxTransformWord = 259;


std::string Narrow(const XmlNode& node, const wchar_t* name)
{
    std::string value;
    XmlGetAttrString(node, name, value);
    if (value.size() > kMaxTransformWord)
        value.resize(kMaxTransformWord);
    return value;
}

// A text shorter than the prefix simply compares unequal, and an empty prefix matches any text.
bool BeginsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

} // namespace

Worker::Worker(OfficeWorld& world) : SceneObject(world), mSnoreChannel(MakeOfficeChannel(world, "worker_snore"))
{
    mListPosition = GetWorld().EnterWorker(this);
    mState = kInactive;
}

Worker::~Worker()
{
    // The mini bar is handed the worker as a guest when a break starts, so it is told to forget it
    // before the object goes.
    if (MiniBar* bar = ObjectAs<MiniBar>(GetWorld().named.miniBar))
        bar->ForgetWorker(this);
    GetWorld().LeaveWorker(mListPosition);
}

Worker* FindWorkerByNamePrefix(const OfficeWorld& world, const std::string& text)
{
    Worker* best = nullptr;
    for (Worker* worker : world.Workers()) {
        const std::string& name = worker->GetName();
        // With workers "worker1" and "worker12", the text "worker12_hp" begins with both names,
        // and the longer one wins.
        if (BeginsWith(text, name) && (!best || name.size() > best->GetName().size()))
            best = worker;
    }
    return best;
}

const std::string& Worker::GetTableName() const
{
    const std::string& name = GetName();
    // The name is compared as well, so a renamed worker gets a new table name instead of the kept
    // one.
    if (mTableNameMade && mTableNameOf == name)
        return mTableName;
    mTableNameOf = name;
    mTableNameMade = true;
    if (!BeginsWith(name, officenames::kWorker))
        mTableName.clear();
    else
        mTableName = officenames::kTable + name.substr(officenames::NameLength(officenames::kWorker));
    return mTableName;
}

SceneObject* Worker::FindTable() const
{
    const std::string table = GetTableName();
    return table.empty() ? nullptr : GetWorld().Find(table);
}

void Worker::SetTransform(const std::string& from, const std::string& to)
{
    mTransformFrom = from;
    mTransformTo = to;
}

bool Worker::Takes(const std::string& transformFrom, const std::string& item)
{
    if (item.empty() || transformFrom.empty())
        return false;
    // For words beginning with "0" the first two characters decide: a transform word "0103" takes
    // "0105" but not "0203". Other items have to match in full.
    if (item[0] == '0')
        return BeginsWith(item, std::string_view(transformFrom).substr(0, 2));
    return item == transformFrom;
}

std::string Worker::ProductOf(const std::string& item, const std::string& transformTo)
{
    // The kind comes from transformTo and the number from the item: "0103" with "0200" gives "02",
    // "0" and 3, so "0203". An item without a "0" gives transformTo unchanged.
    const size_t zero = item.find('0');
    if (zero == std::string::npos)
        return transformTo;
    // The number two characters after the first "0", read only inside the
    // word (none there: 0).
    const size_t from = zero + 2;
    int n = 0;
    if (from < item.size())
        n = ParseDecimal(std::wstring(item.begin() + long(from), item.end()));
    return transformTo.substr(0, 2) + "0" + std::to_string(n);
}

bool Worker::CanTransform(const std::string& item) const { return Takes(mTransformFrom, item); }

// Only the first two characters count, as the rest carries the item's number: "0203" is finished
// work for "0200".
bool Worker::IsWorkDone() const { return BeginsWith(GetItem(), std::string_view(mTransformTo).substr(0, 2)); }

void Worker::ProduceResult() { SetItem(ProductOf(GetItem(), mTransformTo)); }

void Worker::ScheduleBreak()
{
    const float low = mParams.worker_break_low;
    const float high = mParams.worker_break_high;
    // UpdateIdle raises the wish once the timer is below the intent timeout, so that timeout is
    // added on top. With low 20, high 40, timeout 5 and a draw halfway, the timer is 35 and the
    // wish comes after 30.
    mBreakTimer = low + float(Zelk::Rand()) / 32767.0f * (high - low) +
                  GetWorld().levelParams.worker_break_intent_timeout;
    // Set directly, because SetState(kIdle) calls back into this method while the state is still
    // kWantsBreak.
    if (mState == kWantsBreak)
        mState = kIdle;
}

bool Worker::IsBossIdleHere() const
{
    Person* boss = GetWorld().named.BossWalker();
    return boss && !boss->IsBusy() && boss->GetCurrentPoint() == GetTableName();
}

bool Worker::IsProtected() const
{
    Person* boss = GetWorld().named.BossWalker();
    // Unlike IsBossIdleHere, this asks only that the boss is not walking, so a busy boss at the
    // table protects too.
    if (boss && !boss->IsWalking() && boss->GetCurrentPoint() == GetTableName())
        return true;
    return mProtection > 0;
}

void Worker::ChangeStamina(float delta)
{
    // A protected worker loses nothing at all, and each loss turned away also draws a new break
    // time, which ends a wish for a break.
    if (delta < 0 && IsProtected()) {
        ScheduleBreak();
        return;
    }
    mStamina += delta;
    if (mStamina > 100.0f)
        mStamina = 100.0f;
    // Exactly 0 keeps the worker awake. One already asleep is not sent to sleep again, as that
    // would restart its snore timer.
    if (mStamina < 0) {
        mStamina = 0;
        if (mState != kAsleep)
            SetState(kAsleep);
    }
}

void Worker::PlayAnimRepeat(const std::string& name, int32_t count)
{
    // A repeat still running is left alone instead of being started over.
    if (name == mRepeatAnim)
        return;
    mRepeatAnim = name;
    // Recorded as shown, so that ShowStateAnimation sees a different name after the repeat and
    // brings the state's own animation back.
    mShownAnim = name;
    if (count > 0) {
        PlayAnimation(name);
        mRepeatCount = count;
    }
}

void Worker::SetState(State state)
{
    // mState keeps the old state until the last line, because the steps here and the "work_stop"
    // test depend on what is being left.
    if (state == kIdle) {
        if (mState == kOnBreak)
            EndBreak();
        else if (mState == kWantsBreak)
            ScheduleBreak();
    } else if (state == kWorking) {
        if (mTable)
            mTable->FireEvent("work_start");
        GetWorld().Screen().SendTutorialEvent(TutorialEvent::WorkerStarted);
        // Work starts from nothing here, also for a worker woken with an unfinished item.
        mWorkProgress = 0;
        PlayOfficeSample(GetWorld(), "take_paper");
    } else if (state == kOnBreak) {
        MiniBar* bar = ObjectAs<MiniBar>(GetWorld().named.miniBar);
        if (!bar)
            return; // no mini bar: the worker keeps wanting its break
        bar->AddGuest(this);
        SetVisible(false);
    } else if (state == kAsleep) {
        mSnoreTimer = mParams.worker_disruption_start_timeout;
        mSnoring = false;
    }
    if (mState == kWorking && state != kWorking && mTable)
        mTable->FireEvent("work_stop");
    mState = state;
}

void Worker::EndBreak()
{
    SetVisible(true);
    ScheduleBreak();
    // Adding 100 fills the stamina from any value, since ChangeStamina stops at 100.
    ChangeStamina(100.0f);
    // Set directly, because SetState(kIdle) would call this method again while the state is still
    // kOnBreak.
    mState = kIdle;
}

void Worker::WakeUp()
{
    if (mState != kAsleep)
        return;
    ChangeStamina(GetWorld().levelParams.boss_reproof_effect);
    // Back to work only on an unfinished item in hand: a worker sent to
    // sleep by a neighbour's snore while idle has nothing to work on.
    SetState(!GetItem().empty() && !IsWorkDone() ? kWorking : kIdle);
}

void Worker::Disrupt(State state)
{
    if (state != kAsleep)
        return;
    const float effect = GetWorld().levelParams.disruption_effect;
    // The loop runs over a copy, so its iterators stay valid if the world's list changes during
    // the calls below.
    const std::list<Worker*> workers = GetWorld().Workers();
    for (Worker* other : workers) {
        if (other == this || !other->IsVisible() || other->mState == kAsleep)
            continue;
        other->PlayAnimRepeat("disruption_reaction", 1);
        // The loss may send a neighbour to sleep, which can later snore and disturb others in
        // turn.
        other->ChangeStamina(-effect);
    }
}

void Worker::OnConference()
{
    ScheduleBreak();
    PlayAnimRepeat("conference_reaction", 1);
    ChangeStamina(mParams.worker_conference_effect);
    mProtection += GetWorld().levelParams.worker_conference_immortality;
    // A sleeper gets the reproof effect here on top of the conference effect; for a worker awake
    // this does nothing.
    WakeUp();
}

void Worker::ApplyConferenceToAll(OfficeWorld& world)
{
    const std::list<Worker*> workers = world.Workers();
    for (Worker* worker : workers)
        if (worker->IsVisible())
            worker->OnConference();
}

void Worker::StartIdle()
{
    PlayAnimation("idle_usual");
    SetAnimChain("idle_usual", int32_t(mParams.idle_stop_frame), mParams.idle_rastart_time_min,
                 mParams.idle_rastart_time_max);
    StartAnimChain("idle_usual");
}

void Worker::ResetWork()
{
    mStamina = 100.0f;
    mWorkProgress = 0;
    mSnoreTimer = 0;
    mProtection = 0;
    mSnoring = false;
    mShownSelector = -1;
    mHovered = false;
    mShownAnim.clear();
    mRepeatAnim.clear();
    mRepeatCount = 0;
}

void Worker::SetActive(bool on)
{
    if (on == IsActive())
        return;
    SceneObject::SetActive(on);
    mProtection = 0;
    if (on) {
        auto& records = GetWorld().workerParams;
        // Looked up by skin, so the skin has to be set before the worker is switched on. Without a
        // record the parameters stay as they were.
        auto found = records.find(GetSkin());
        if (found != records.end())
            mParams = found->second;
        mStamina = 100.0f;
        SetState(kIdle);
        mShownAnim.clear();
        mRepeatAnim.clear();
        mHovered = false;
        ScheduleBreak();
        StartIdle();
        SetItem("");
        SetVisibleFlag(true);
        // Found at activation, so a table created after the worker is still found. With none, the
        // work events are left out.
        mTable = FindTable();
        for (ObjectPart* part : GetParts())
            part->SetOpacity(1.0f);
    } else {
        ResetWork();
        // Set directly, so a worker switched off during its break does not pass through EndBreak,
        // which would show it. SetState(kInactive) then starts from idle and has no side effects.
        mState = kIdle;
        ScheduleBreak();
        StartIdle();
        SetItem("");
        SetState(kInactive);
        SetVisibleFlag(false);
    }
}

void Worker::ForgetObject(const SceneObject* gone)
{
    SceneObject::ForgetObject(gone);
    if (mTable == gone)
        mTable = nullptr;
}

void Worker::ApplyLevelState(const XmlNode& node)
{
    SceneObject::ApplyLevelState(node);
    mTransformFrom = Narrow(node, L"transform_from");
    mTransformTo = Narrow(node, L"transform_to");
}

void Worker::Update(float dt)
{
    SceneObject::Update(dt);
    if (!IsActive())
        return;
    switch (mState) {
    case kIdle:
        UpdateIdle(dt);
        break;
    case kWorking:
        UpdateWorking(dt);
        break;
    case kWantsBreak:
        UpdateWantsBreak(dt);
        break;
    case kAsleep:
        UpdateAsleep(dt);
        break;
    default:
        break;
    }
    // While a repeat runs it keeps the parts; the state's animation waits until OnAnimationEnd
    // clears the name.
    if (mRepeatAnim.empty())
        ShowStateAnimation();
    // Counted down after the state's step, so protection left at the start of an update still
    // covers that step.
    if (mProtection > 0) {
        mProtection -= dt;
        if (mProtection < 0)
            mProtection = 0;
    }
}

void Worker::UpdateIdle(float dt)
{
    SceneObject* bar = GetWorld().named.miniBar;
    // A break bound of 0 turns breaks off for this worker. The timer also stands still while it
    // holds an item or the mini bar is not visible.
    if (mParams.worker_break_low != 0 && mParams.worker_break_high != 0 && bar && bar->IsVisible() &&
        GetItem().empty()) {
        if (!IsBossIdleHere()) {
            mBreakTimer -= dt;
            if (mBreakTimer < GetWorld().levelParams.worker_break_intent_timeout && mBreakTimer >= 0)
                SetState(kWantsBreak);
        } else {
            // A boss standing idle at the table starts the wait over, so no wish arises while it
            // stays.
            ScheduleBreak();
        }
    }
    ChangeStamina(dt * mParams.worker_stamina_up_speed);
}

void Worker::UpdateWorking(float dt)
{
    const LevelParams& level = GetWorld().levelParams;
    // The stamina band picks the time for a whole job. Progress is a fraction, so a change of band
    // keeps what is done and alters only the speed: with a work time of 4, a dt of 0.5 adds 0.125.
    float workTime = mParams.worker_work_time_r;
    if (mStamina >= level.stamina_g_level)
        workTime = mParams.worker_work_time_g;
    else if (mStamina >= level.stamina_y_level)
        workTime = mParams.worker_work_time_y;
    // A work time of 0 or less (or not a number) finishes at once.
    if (workTime > 0)
        mWorkProgress += dt / workTime;
    else
        mWorkProgress = 1.0f;
    if (mWorkProgress >= 1.0f) {
        SetState(kIdle);
        // The result is made from the item still in hand, so nothing may clear it before this
        // call.
        ProduceResult();
        GetWorld().Screen().SendTutorialEvent(TutorialEvent::WorkerFinished);
        PlayOfficeSample(GetWorld(), "worker_finish");
    }
    PeriodItem* conditioner = ObjectAs<PeriodItem>(GetWorld().named.airConditioner);
    const float m =
        conditioner && conditioner->IsVisible() && conditioner->IsReady() ? level.air_conditioner_effect : 1.0f;
    // This loss also applies in the update that finishes the work, so a worker can fall asleep
    // with its result in hand. WakeUp then leads to idle, not back to work.
    ChangeStamina(-dt * mParams.worker_stamina_down_speed * m);
}

void Worker::UpdateWantsBreak(float dt)
{
    // An idle boss at the table only holds the countdown here; it goes on from the same value
    // afterwards.
    if (IsBossIdleHere())
        return;
    mBreakTimer -= dt;
    if (mBreakTimer < 0)
        SetState(kOnBreak);
}

void Worker::UpdateAsleep(float dt)
{
    // Both timeouts have to be above 0, or the worker sleeps without snoring.
    if (!(mParams.worker_disruption_timeout > 0 && mParams.worker_disruption_start_timeout > 0))
        return;
    mSnoreTimer -= dt;
    if (mSnoreTimer < 0) {
        PlayChannel(mSnoreChannel);
        mSnoreTimer = mParams.worker_disruption_timeout;
        mSnoring = true;
        Disrupt(kAsleep);
        PlayAnimRepeat("disruptive_action", 1);
    } else if (mSnoreTimer < mParams.worker_disruption_timeout - GetWorld().levelParams.worker_showtime_zzz) {
        mSnoring = false;
    }
}

void Worker::ShowStateAnimation()
{
    // Asked at every update: the name is made a string only when it changes.
    std::string_view name;
    int32_t selector = -1;
    int32_t stopFrame = -1;
    // Tested before plain idle, which would otherwise cover it, as finished work is held in the
    // idle state.
    if (mState == kIdle && IsWorkDone()) {
        name = "idle_done";
        selector = 1;
        stopFrame = int32_t(mParams.worker_done_break_frame);
    } else if (mState == kIdle) {
        name = "idle_usual";
        selector = 0;
    } else if (mState == kWorking) {
        name = "work_action";
    } else if (mState == kAsleep) {
        name = "idle_distracted";
    }
    if (std::string_view(mShownAnim) == name && selector == mShownSelector)
        return;
    mShownAnim = name;
    mShownSelector = selector;
    // A copy: the parts' end handlers may change the member meanwhile.
    PlayAnimation(std::string(name));
    if (stopFrame >= 0)
        StopPartsAtFrame(stopFrame);
}

void Worker::TakeMoney()
{
    PlayOfficeSample(GetWorld(), "boss_give_money");
    ChangeStamina(mParams.worker_bonus_effect);
    PlayAnimRepeat("attention", 1);
    // Added to what is left, so several gifts lengthen the protection: 5 left and 10 more make 15.
    mProtection += GetWorld().levelParams.worker_money_immortality;
}

Verdict Worker::Interact(SceneObject* other, bool test, int* word)
{
    // A test call gives the verdict and the state number but leaves the worker as it is; the
    // handlers below change things only when test is false.
    if (!other || !IsActive())
        return Verdict::Refused();
    if (test && word)
        *word = mState;
    // The visitor acts after the worker, so its item is still the one it came with.
    const std::string bossItem = other->GetItem();
    switch (mState) {
    case kIdle:
        return InteractIdle(bossItem, test);
    case kWorking:
        return InteractWorking(bossItem, test);
    case kWantsBreak:
        return InteractWantsBreak(test);
    case kOnBreak:
        return InteractOnBreak(test);
    case kAsleep:
        return InteractAsleep(test);
    default:
        return Refuse();
    }
}

void Worker::ReportRush(RushKind kind) { GetWorld().Screen().AdvanceRushBonus(kind, this); }

Verdict Worker::Refuse() { return Verdict::RushFailure(this); }

Verdict Worker::InteractIdle(const std::string& bossItem, bool test)
{
    // The order matters: a fitting item starts work, money is a gift, and another item is refused,
    // so below this point the visitor's hands are empty.
    if (CanTransform(bossItem)) {
        if (!test) {
            SetItem(bossItem);
            SetState(kWorking);
            ReportRush(RushKind::Success);
        }
        return Verdict::Accepted();
    }
    if (bossItem == "money") {
        if (!test) {
            TakeMoney();
            ReportRush(RushKind::Failure);
        }
        return Verdict::Accepted();
    }
    if (!bossItem.empty())
        return Refuse();
    if (!GetItem().empty()) {
        if (!test) {
            SetItem("");
            PlayOfficeSample(GetWorld(), "take_paper");
            if (mShownAnim == "idle_done") {
                PlayAnimRepeat("idle_done", 1);
                // The done pose may be held at its stop frame. The parts have to run for the play
                // to reach its end, which clears mRepeatAnim.
                SetPartsPaused(false);
            } else {
                PlayAnimRepeat("idle_usual", 1);
            }
            ReportRush(RushKind::Success);
        }
        return Verdict::Accepted();
    }
    // Nothing to give or take: the visit is accepted but still counts as a rush failure.
    if (!test)
        ReportRush(RushKind::Failure);
    return Verdict::Accepted();
}

Verdict Worker::InteractWorking(const std::string& bossItem, bool test)
{
    if (bossItem != "money")
        return Refuse();
    if (!test) {
        TakeMoney();
        ReportRush(RushKind::Failure);
    }
    return Verdict::Accepted();
}

Verdict Worker::InteractWantsBreak(bool test)
{
    if (!test) {
        // Coming from kWantsBreak, this draws a new break time, so the visit puts the break off.
        SetState(kIdle);
        ReportRush(RushKind::Failure);
    }
    return Verdict::Accepted();
}

Verdict Worker::InteractOnBreak(bool test)
{
    if (!IsWorkDone())
        return Refuse();
    if (!test) {
        SetItem("");
        ReportRush(RushKind::Failure);
    }
    return Verdict::Accepted();
}

Verdict Worker::InteractAsleep(bool test)
{
    if (!test) {
        StopChannel(mSnoreChannel);
        WakeUp();
        ReportRush(RushKind::Failure);
    }
    return Verdict::Accepted();
}

void Worker::OnMouseMove(const Zelk::Point&, bool hit)
{
    // Reacts once as the pointer comes in, not on each move over the worker, and only when idle
    // without finished work.
    if (hit != mHovered && hit && mState == kIdle && !IsWorkDone())
        PlayAnimRepeat("attention", 1);
    mHovered = hit;
}

void Worker::OnAnimationEnd(ObjectPart* part, const std::string& name)
{
    SceneObject::OnAnimationEnd(part, name);
    // The ends of other parts are left out, so one play counts once however many parts it runs on.
    if (!part || part->GetPartName() != "worker_up" || name != mRepeatAnim)
        return;
    --mRepeatCount;
    // PlayAnimRepeat would return at once for the same name, so the next round is played directly.
    // A count of 2 plays again after the first end and clears the name after the second.
    if (mRepeatCount >= 1)
        PlayAnimation(name);
    else
        mRepeatAnim.clear();
}

bool Worker::IsStatusShown() const
{
    switch (mState) {
    case kIdle:
        return !GetItem().empty();
    case kWantsBreak:
    case kAsleep:
        return true;
    case kOnBreak:
        return !IsVisible();
    default:
        return false;
    }
}

bool Worker::GetMeterValue(float* value) const
{
    if (!IsActive())
        return false;
    // On a break the value is a fraction of the break, not 0 to 100, and the result is false. The
    // meter hides on that, while the bubble still reads the value for its timer. A duration of 0
    // gives 0 instead of a division by it.
    if (mState == kOnBreak) {
        const float duration = GetWorld().levelParams.worker_break_duration_timeout;
        *value = duration > 0 ? mTimeOnBreak / duration : 0;
        return false;
    }
    *value = mStamina;
    return true;
}

bool Worker::GetBubbleContent(bool*, std::string* word) const
{
    switch (mState) {
    case kOnBreak:
        *word = "timer";
        return true;
    case kWantsBreak:
        *word = "coffee";
        return true;
    case kAsleep:
        *word = mSnoring ? "snore" : "sleep";
        return true;
    // The item is written even when the result is false, so a caller has to test the result before
    // showing the word.
    default:
        *word = GetItem();
        return IsWorkDone();
    }
}

bool Worker::GetProduct(std::string* product) const
{
    *product = mTransformTo;
    return true;
}
