#pragma once
// A running scripted effect: timers (AnimTrack) under ids, the targets of its
// callbacks under parameter ids, and named messages that start, stop, pause
// and resume timers or call a function. Update holds gEffectLock, then each
// track takes gAnimTrackLock: always in that order.
#include "framework/base/CriticalSection.h"
#include "game/core/XmlFunctions.h"
#include "game/effects/EffectCallback.h"

#include <cstdint>
#include <functional>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class AnimTrack;
class ParticleRegistry;

extern Zelk::CriticalSection gEffectLock;

// Holds the effect lock, then the track lock (always in that order) while it
// lives: over an effect's update, or over a run of them on this thread (the
// office's objects, each with its effects and animation tracks), where every
// update inside takes them again at the cost of a count.
class EffectLocksHeld {
public:
    EffectLocksHeld();

private:
    Zelk::CritSectGuard mEffects;
    Zelk::CritSectGuard mTracks;
};

enum EffectCommand : int32_t {
    EFFECT_CMD_NONE = 0,
    EFFECT_CMD_STOP = 1,
    EFFECT_CMD_START = 2,
    EFFECT_CMD_RESUME = 3,
    EFFECT_CMD_PAUSE = 4,
    EFFECT_CMD_CALL = 5,
};

struct EffectMessage {
    AnimTrack* track = nullptr; // not owned; null for "call" and for an unknown timer
    int32_t command = EFFECT_CMD_NONE;
    bool enabled = true;
    EffectCallback function = nullptr; // "call" only
};

class Effect {
public:
    // The particle systems its callbacks start are filed in the registry
    // given (none: the effect starts none).
    explicit Effect(ParticleRegistry* particles = nullptr);
    virtual ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Fills the tables from an "effect" element.
    void Load(const XmlNode& effect);
    // A new empty track under the id; false when the id is taken.
    bool AddTrack(int32_t id);
    AnimTrack* GetTrack(int32_t id) const;
    bool SetParam(int32_t id, void* value);
    void* GetParam(int32_t id) const;
    // Slots that hold an integer itself rather than a pointer.
    bool SetParamValue(int32_t id, intptr_t value) { return SetParam(id, reinterpret_cast<void*>(value)); }
    intptr_t GetParamValue(int32_t id) const { return reinterpret_cast<intptr_t>(GetParam(id)); }

    // Runs the enabled messages of the name in load order, then Update(0);
    // false (and no update) when no message has the name.
    bool SendMessage(std::string_view name);
    // The same for a message that draws (the particle systems' render): it
    // changes nothing a widget's Update reads, so it wakes no resting walk
    // itself (a track it starts still does). A widget drawn at every frame
    // would otherwise have every subtree at rest walked again after it.
    bool SendDrawMessage(std::string_view name);
    void Update(float seconds);
    // A track of this effect started (+1) or stopped (-1) running (active
    // and not finished); its own operations say so, under the track lock.
    void CountRunningTrack(int change);
    // Whether an Update would change nothing: no track runs and no particle
    // system is filed.
    bool Rests() const { return mRunningTracks.load(std::memory_order_relaxed) == 0 && !HasParticleSystems(); }
    // From now on, while the effect lives, the flag is kept at the opposite
    // of Rests: the owner asks its own flag whether the effect and its
    // particle systems have anything to update, instead of reaching for the
    // effect at every update (an office has some hundreds, most at rest).
    void MirrorBusy(std::atomic<bool>* busy);
    // Set by the widget this effect drives: its messages and the tracks it
    // starts change what the widget's Update reads, so they wake the widget
    // walks that pass over resting subtrees.
    void SetWakesWidgets() { mWakesWidgets = true; }
    // A particle system was filed for this effect (it stays filed while the
    // effect lives): an effect without one has none to update.
    void NoteParticleSystem();
    ParticleRegistry* GetParticleRegistry() const { return mParticles; }
    // The systems this effect started stop and lose their particles.
    void ClearParticles();
    bool HasParticleSystems() const { return mHasParticleSystems.load(std::memory_order_relaxed); }
    bool HasMessage(std::string_view name) const;
    void SetMessageEnabled(std::string_view name, bool enabled);
    bool IsMessageEnabled(std::string_view name) const;
    // The names of the message table, in name order.
    std::vector<std::string> GetMessageNames() const;

private:
    using MessageList = std::vector<EffectMessage>;

    bool Send(std::string_view name, bool wakes);
    void WriteBusyMirror() const;

    std::map<int32_t, std::unique_ptr<AnimTrack>> mTracks;
    // A handful per effect, looked up by every callback a step runs: kept in
    // a short list.
    std::vector<std::pair<int32_t, void*>> mParams;
    std::map<std::string, MessageList, std::less<>> mMessages;
    // The tracks running: an effect without one updates nothing.
    std::atomic<int> mRunningTracks{0};
    std::atomic<bool> mHasParticleSystems{false};
    bool mWakesWidgets = false;
    ParticleRegistry* mParticles;
    std::atomic<bool>* mBusyMirror = nullptr;
};
