#pragma once
// A worker at a table who turns items into products: it takes an item that
// matches its "transform_from" word, works for a time its stamina chooses,
// then holds a product built from its "transform_to" word until the boss
// takes it. Working tires it, resting refreshes it; it wants breaks (taken at
// the mini bar), falls asleep when worn out and snores, disturbing the
// others. Every worker is in its world's worker list from
// construction to destruction, in creation order.
#include "game/core/SfxChannel.h"
#include "game/world/OfficeScreenInterface.h"
#include "game/world/SceneObject.h"
#include "game/world/StatusSource.h"
#include "game/world/WorkerParams.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>


class Worker : public SceneObject, public StatusSource {
public:
    // The numbers are the words the worker answers the boss's handshake with.
    enum State : int32_t {
        kInactive = -1,
        kIdle = 0,
        kWorking = 1,
        kWantsBreak = 4,
        kOnBreak = 5,
        kAsleep = 6,
    };

    explicit Worker(OfficeWorld& world);
    ~Worker() override;

    void SetActive(bool on) override;
    void OnMouseMove(const Zelk::Point& point, bool hit) override;
    // "transform_from" and "transform_to" of the level element.
    void ApplyLevelState(const XmlNode& node) override;
    void Update(float dt) override;
    Verdict Interact(SceneObject* other, bool test, int* word) override;
    void OnAnimationEnd(ObjectPart* part, const std::string& name) override;
    // A table that goes is looked up again when the worker is switched on.
    void ForgetObject(const SceneObject* gone) override;

    bool IsStatusShown() const override;
    bool IsHovered() const override { return mState != kOnBreak && mHovered; }
    bool CheckOrder() const override { return false; }
    bool GetMeterValue(float* value) const override;
    bool GetBubbleContent(bool* last, std::string* word) const override;
    bool GetProduct(std::string* product) const override;

    // "table" + the suffix after "worker"; empty for another name. Made once
    // per name (the meters and the boss's checks ask for it every update).
    const std::string& GetTableName() const;
    SceneObject* FindTable() const;
    bool CanTransform(const std::string& item) const;
    bool IsWorkDone() const;
    void ProduceResult();
    // The rules of the two above for any words: whether a worker with that
    // "transform_from" takes the item, and what one with that
    // "transform_to" makes of it.
    static bool Takes(const std::string& transformFrom, const std::string& item);
    static std::string ProductOf(const std::string& item, const std::string& transformTo);
    void ScheduleBreak();
    void ChangeStamina(float delta);
    bool IsProtected() const;
    void PlayAnimRepeat(const std::string& name, int32_t count);
    void SetState(State state);
    void EndBreak();
    void WakeUp();
    void Disrupt(State state);
    void OnConference();
    // The conference for every visible worker.
    static void ApplyConferenceToAll(OfficeWorld& world);

    std::string GetTransformTo() const { return mTransformTo; }
    const std::string& GetTransformFrom() const { return mTransformFrom; }
    void SetTransform(const std::string& from, const std::string& to);
    State GetState() const { return mState; }
    float GetStamina() const { return mStamina; }
    float GetWorkProgress() const { return mWorkProgress; }
    float GetBreakTimer() const { return mBreakTimer; }
    float GetProtection() const { return mProtection; }
    bool IsSnoring() const { return mSnoring; }
    float GetTimeOnBreak() const { return mTimeOnBreak; }
    void SetTimeOnBreak(float time) { mTimeOnBreak = time; }
    SceneObject* GetTable() const { return mTable; }
    const WorkerParams& GetParams() const { return mParams; }

private:
    // The boss stands idle at this worker's table.
    bool IsBossIdleHere() const;
    void ResetWork();
    void StartIdle();
    void TakeMoney();
    // One update tick in each state that has one.
    void UpdateIdle(float dt);
    void UpdateWorking(float dt);
    void UpdateWantsBreak(float dt);
    void UpdateAsleep(float dt);
    // The state's animation, when it is not the one shown.
    void ShowStateAnimation();
    // The handshake with the boss in each state, given the boss's item.
    Verdict InteractIdle(const std::string& bossItem, bool test);
    Verdict InteractWorking(const std::string& bossItem, bool test);
    Verdict InteractWantsBreak(bool test);
    Verdict InteractOnBreak(bool test);
    Verdict InteractAsleep(bool test);
    // A rush-bonus report on this worker: 1 success, 0 failure.
    void ReportRush(RushKind kind);
    // A refusal that breaks the rush chain, counted against this worker.
    Verdict Refuse();

    std::list<Worker*>::iterator mListPosition;
    SceneObject* mTable = nullptr;
    State mState = kIdle;
    bool mHovered = false;
    std::string mTransformFrom;
    std::string mTransformTo;
    std::string mShownAnim;
    std::string mRepeatAnim;
    int32_t mRepeatCount = 0;
    float mStamina = 100.0f;
    float mWorkProgress = 0;
    float mSnoreTimer = 0;
    bool mSnoring = false;
    float mBreakTimer = 0;
    float mProtection = 0;
    int32_t mShownSelector = -1;
    WorkerParams mParams;
    std::unique_ptr<SfxChannel> mSnoreChannel;
    float mTimeOnBreak = 0;
    // GetTableName's answer and the name it was made from.
    mutable std::string mTableName;
    mutable std::string mTableNameOf;
    mutable bool mTableNameMade = false;
};

// The worker with the longest name that begins the text (so "worker_12_hp"
// finds "worker_12" before "worker_1"), or null.
Worker* FindWorkerByNamePrefix(const OfficeWorld& world, const std::string& text);
