/*
 * Builds an effect's tracks and named messages from XML, runs the messages on request and moves
 * the running tracks on. Messages start and stop tracks, tracks report back through
 * CountRunningTrack, and that count lets Update return at once when nothing runs. The count and
 * the particle flag together decide whether the effect rests, which is copied to the owner's flag
 * at each change. Code that needs both locks takes gEffectLock before gAnimTrackLock.
 */
#include "game/effects/Effect.h"

#include "game/effects/AnimTrack.h"
#include "game/effects/ExportedFunctions.h"
#include "game/effects/ParticleRegistry.h"
#include "framework/widgets/WidgetContainer.h"

Zelk::CriticalSection gEffectLock;

// The lock order comes from the declaration order of the two members, not from this list; swapping
// them in the class would reverse it.
EffectLocksHeld::EffectLocksHeld() : mEffects(gEffectLock), mTracks(gAnimTrackLock) {}

namespace {

// The match is exact. Any other word gives EFFECT_CMD_NONE: the message is still filed and found
// by name, but its turn in Send does nothing.
int32_t CommandFromWord(const std::string& word)
{
    if (word == "stop")
        return EFFECT_CMD_STOP;
    if (word == "start")
        return EFFECT_CMD_START;
    if (word == "resume")
        return EFFECT_CMD_RESUME;
    if (word == "pause")
        return EFFECT_CMD_PAUSE;
    if (word == "call")
        return EFFECT_CMD_CALL;
    return EFFECT_CMD_NONE;
}

} // namespace

Effect::Effect(ParticleRegistry* particles) : mParticles(particles) {}

Effect::~Effect()
{
    // From here WriteBusyMirror does nothing, so a change of the running count during the teardown
    // cannot write to the owner's flag.
    mBusyMirror = nullptr;
    // The systems started for this effect can be reached through it only.
    if (mParticles)
        mParticles->RemoveOwner(this);
    // The messages hold plain pointers to these tracks, so nothing may be sent from here on.
    mTracks.clear();
    mMessages.clear();
    mParams.clear();
}

void Effect::ClearParticles()
{
    // The particle flag stays set, so an effect that has had a system does not count as resting
    // even after this.
    if (mParticles && HasParticleSystems())
        mParticles->ClearOwner(this);
}

// Meant for a fresh effect: ids are given from 0, so a second load would replace tracks that
// earlier messages still point to.
void Effect::Load(const XmlNode& effect)
{
    std::map<std::string, AnimTrack*> timersByName;
    std::vector<XmlNode> nodes;
    effect.Select(L"timers/timer", nodes);
    int32_t id = 0;
    for (const XmlNode& node : nodes) {
        auto track = std::make_unique<AnimTrack>(this);
        track->Load(node);
        std::string name;
        // When two timers share a name, messages reach the later one; both keep their own id.
        if (XmlGetAttrString(node, L"name", name))
            timersByName[name] = track.get();
        mTracks[id++] = std::move(track);
    }

    nodes.clear();
    effect.Select(L"messages/message", nodes);
    for (const XmlNode& node : nodes) {
        std::string timerId, command, name;
        bool hasTimerId = XmlGetAttrString(node, L"timer_id", timerId);
        XmlGetAttrString(node, L"command", command);
        XmlGetAttrString(node, L"name", name);
        EffectMessage message;
        message.command = CommandFromWord(command);
        if (message.command == EFFECT_CMD_CALL) {
            // For "call" the timer_id attribute holds the name of a function, not of a timer.
            if (hasTimerId)
                message.function = ExportedFunctions::FindMessageCallback(timerId);
        } else if (hasTimerId) {
            auto it = timersByName.find(timerId);
            if (it != timersByName.end())
                message.track = it->second;
        }
        mMessages[name].push_back(message);
    }
}

bool Effect::AddTrack(int32_t id)
{
    if (mTracks.count(id))
        return false;
    mTracks[id] = std::make_unique<AnimTrack>(this);
    return true;
}

AnimTrack* Effect::GetTrack(int32_t id) const
{
    auto it = mTracks.find(id);
    return it == mTracks.end() ? nullptr : it->second.get();
}

// Replaces the value of a known id, so an id has one entry at most. The pointer is not owned, and
// a stored null reads like an unset id.
bool Effect::SetParam(int32_t id, void* value)
{
    for (auto& param : mParams) {
        if (param.first == id) {
            param.second = value;
            return true;
        }
    }
    mParams.emplace_back(id, value);
    return true;
}

void* Effect::GetParam(int32_t id) const
{
    for (const auto& param : mParams) {
        if (param.first == id)
            return param.second;
    }
    return nullptr;
}

bool Effect::SendMessage(std::string_view name) { return Send(name, true); }

bool Effect::SendDrawMessage(std::string_view name) { return Send(name, false); }

bool Effect::Send(std::string_view name, bool wakes)
{
    auto it = mMessages.find(name);
    if (it == mMessages.end())
        return false;
    if (wakes && mWakesWidgets)
        Zelk::WidgetContainer::WakeRestingWalks();
    const MessageList& list = it->second;
    for (size_t i = 0; i < list.size(); ++i) {
        // The enabled flag is read at each message's turn, so a function called earlier in the
        // list can still switch off a later one. It must not destroy the effect: the loop and
        // Update go on using it.
        const EffectMessage message = list[i];
        if (!message.enabled)
            continue;
        AnimTrack* track = message.track;
        switch (message.command) {
        case EFFECT_CMD_STOP:
            if (track) {
                track->SetActive(false);
                track->Restart();
            }
            break;
        case EFFECT_CMD_START:
            if (track) {
                // Rewound before it is activated, so the track starts with its finished flag
                // cleared; resume leaves out the rewind.
                track->Restart();
                track->SetActive(true);
            }
            break;
        case EFFECT_CMD_RESUME:
            if (track)
                track->SetActive(true);
            break;
        case EFFECT_CMD_PAUSE:
            if (track)
                track->SetActive(false);
            break;
        case EFFECT_CMD_CALL:
            if (message.function)
                message.function(this);
            break;
        default:
            break;
        }
    }
    // With zero seconds, a track just started gets its first update within this call instead of at
    // the next frame.
    Update(0);
    return true;
}

void Effect::Update(float seconds)
{
    // A track starts running only through an operation of its own: with
    // none running, no track would be updated.
    if (mRunningTracks.load(std::memory_order_relaxed) == 0)
        return;
    // The tracks' states read under the track lock, taken once for the loop
    // (a track's update takes it again).
    const EffectLocksHeld locks;
    // Tracks go in id order and are asked at their turn: one started by the callback of a lower id
    // is still updated in this pass with the full seconds.
    for (auto& [id, track] : mTracks) {
        if (track->Runs())
            track->Update(double(seconds));
    }
}

// Starts and stops must balance: a missed start could leave the count at 0, and Update would then
// skip a running track.
void Effect::CountRunningTrack(int change)
{
    mRunningTracks.fetch_add(change, std::memory_order_relaxed);
    WriteBusyMirror();
    if (change > 0 && mWakesWidgets)
        Zelk::WidgetContainer::WakeRestingWalks();
}

void Effect::NoteParticleSystem()
{
    // Under the track lock, as the running tracks are counted: the mirror
    // takes the last of the two changes.
    Zelk::CritSectGuard guard(gAnimTrackLock);
    mHasParticleSystems.store(true, std::memory_order_relaxed);
    WriteBusyMirror();
}

// Writes the flag at once, so it is right before the next change. The flag must outlive the effect
// or be detached by passing null.
void Effect::MirrorBusy(std::atomic<bool>* busy)
{
    Zelk::CritSectGuard guard(gAnimTrackLock);
    mBusyMirror = busy;
    WriteBusyMirror();
}

// Called with gAnimTrackLock held; otherwise two changes could store their results in the wrong
// order and leave the flag stale.
void Effect::WriteBusyMirror() const
{
    if (mBusyMirror)
        mBusyMirror->store(!Rests(), std::memory_order_relaxed);
}

bool Effect::HasMessage(std::string_view name) const { return mMessages.find(name) != mMessages.end(); }

void Effect::SetMessageEnabled(std::string_view name, bool enabled)
{
    auto it = mMessages.find(name);
    if (it == mMessages.end())
        return;
    for (EffectMessage& message : it->second)
        message.enabled = enabled;
}

bool Effect::IsMessageEnabled(std::string_view name) const
{
    auto it = mMessages.find(name);
    if (it == mMessages.end())
        return false;
    for (const EffectMessage& message : it->second) {
        if (!message.enabled)
            return false;
    }
    return true;
}

std::vector<std::string> Effect::GetMessageNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : mMessages)
        names.push_back(entry.first);
    return names;
}
