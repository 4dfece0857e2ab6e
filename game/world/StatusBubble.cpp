/*
 * Draws a status word as animations on up to four parts and keeps the bubble in step with the
 * source found at load. Update does the steady work: it switches the bubble on or off as the
 * source's status shows or ends, then compares the new word with the last one to start or stop the
 * shake. It redraws the pictures when the bubble is switched on, when the shake changes and on
 * each pass for "timer". Load has to come first, as it sets the source and part pointers the other
 * methods test.
 */
#include "game/world/StatusBubble.h"

#include "game/world/ObjectPart.h"
#include "game/world/OfficeWorld.h"
#include "game/world/OfficeObjectNames.h"
#include "game/world/StatusSource.h"

#include <cctype>
#include <cstdio>
#include <string_view>

namespace {

bool IsShaking(std::string_view word) { return word == "snore" || word == "scandal"; }

void EndAnimation(ObjectPart* part)
{
    if (part)
        part->GetPlayer().End();
}

void Play(ObjectPart* part, const std::string& name, bool keepTime = false)
{
    if (part)
        part->PlayAnimation(name, keepTime);
}

// An order or product word: "0", a digit, anything, a digit.
bool IsOrderWord(const std::string& word)
{
    // The length is tested first so that the reads at 1 and 3 stay inside the word. The casts are
    // needed because isdigit is undefined for a negative char. Longer words pass too.
    return word.size() >= 4 && word[0] == '0' && std::isdigit(static_cast<unsigned char>(word[1])) &&
           std::isdigit(static_cast<unsigned char>(word[3]));
}

// Upper-case hexadecimal behind a fixed "0": 0x103 gives "0103" and 0x200 gives "0200".
std::string Hex(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0%X", unsigned(value));
    return text;
}

} // namespace

StatusBubble::StatusBubble(OfficeWorld& world) : SceneObject(world) { SetVisibleFlag(false); }

StatusBubble::~StatusBubble() { SetVisibleFlag(false); }

void StatusBubble::Load(const XmlNode& node)
{
    SceneObject::Load(node);
    // Both pointers name one object seen through two types, and both are null when the name finds
    // nothing.
    mSource = FindStatusSource(GetWorld(), GetName(), &mSourceObject);
    if (mSourceObject) {
        const Zelk::Point position = mSourceObject->GetPosition();
        SetPosition(position.mX, position.mY);
    }
    mBubble = FindPart("status_bubble", 0);
    mType = FindPart("status_type", 0);
    mProduction[0] = FindPart("status_production", 0);
    mProduction[1] = FindPart("status_production", 1);
    for (ObjectPart* part : {mBubble, mType, mProduction[0], mProduction[1]})
        if (part)
            part->LoadImages();
}

void StatusBubble::SetActive(bool on)
{
    SceneObject::SetActive(on);
    if (on) {
        // With the last word forgotten, the next update sees "snore" or "scandal" as a change and
        // starts the shake again.
        mLastFlag = false;
        mLastWord.clear();
        SetVisibleFlag(false);
        for (ObjectPart* part : {mBubble, mType, mProduction[0], mProduction[1]})
            EndAnimation(part);
        SetMessageEnabled("product_highlight", false);
    } else {
        // The message's enabled flag is the record of a showing highlight, so the hide event goes
        // out once for each showing.
        if (HasMessage("product_highlight") && IsMessageEnabled("product_highlight")) {
            FireEvent("hide_product_highlight");
            SetMessageEnabled("product_highlight", false);
        }
        if (IsShaking(mLastWord)) {
            FireEvent("shake_stop");
            bool last = false;
            std::string word;
            if (mSource)
                mSource->GetBubbleContent(&last, &word);
            ShowContent(last, word);
        }
    }
    SetVisible(on);
}

void StatusBubble::ApplyLevelState(const XmlNode& node)
{
    // The base goes first, so the bubble ends up off whatever it set. The next update switches it
    // on if the source already shows its status.
    SceneObject::ApplyLevelState(node);
    SetVisibleFlag(false);
    SetActive(false);
}

const char* StatusBubble::ShapeFor(bool last, const std::string& word) const
{
    // The bubble's name begins like its source's, so the prefix gives the kind without a cast.
    if (NameStartsWith(officenames::kWorker)) {
        if (word == "sleep" || word == "timer")
            return "cloud";
        if (word == "snore")
            return "aggro";
        return "right";
    }
    if (NameStartsWith(officenames::kClient)) {
        if (word == "scandal")
            return "aggro";
        return last ? "right" : "multi_right";
    }
    return "right";
}

void StatusBubble::SetPartsPlacement(int32_t offsetX, int32_t offsetY, int32_t scaleX, int32_t scaleY)
{
    for (ObjectPart* part : {mBubble, mType}) {
        if (!part)
            continue;
        part->SetEffectOffset(offsetX, offsetY);
        part->SetEffectScalePoint(scaleX, scaleY);
    }
}

void StatusBubble::ShowContent(bool last, const std::string& word)
{
    Play(mBubble, ShapeFor(last, word));
    if (IsOrderWord(word)) {
        SetPartsPlacement(0, 0, 0, 0);
        // Digits 1 and 3 choose the pictures. A word such as "0103" is played whole on the first
        // part; "0203" has a = 2 and b = 3 and is split into "0103" and "0200".
        const int a = word[1] - '0';
        const int b = word[3] - '0';
        if (word[1] == '1') {
            Play(mProduction[0], word);
        } else {
            Play(mProduction[0], Hex(0x100 + b));
            Play(mProduction[1], Hex(a * 0x100));
        }
        EndAnimation(mType);
    } else if (word == "timer") {
        // The shift is for the timer alone. The other branches pass zeros, or it would stay on the
        // parts after the word changes.
        SetPartsPlacement(-31, 51, 25, -25);
        // A worker on its break writes the fraction of its break but returns false, so the result
        // is not tested. A value of 0.5 gives "timer02", and 0 plays plain "timer".
        float v = 0;
        if (mSource)
            mSource->GetMeterValue(&v);
        const char* suffix = v > 0.8f ? "00" : v > 0.6f ? "01" : v > 0.4f ? "02" : v > 0.2f ? "03" : v > 0 ? "04" : "";
        Play(mType, word + suffix, true);
        EndAnimation(mProduction[0]);
        EndAnimation(mProduction[1]);
    } else {
        SetPartsPlacement(0, 0, 0, 0);
        Play(mType, word);
        EndAnimation(mProduction[0]);
        EndAnimation(mProduction[1]);
    }
    for (ObjectPart* part : {mBubble, mType, mProduction[0], mProduction[1]})
        if (part)
            part->LoadImages();
}

void StatusBubble::ForgetObject(const SceneObject* gone)
{
    SceneObject::ForgetObject(gone);
    if (mSourceObject == gone) {
        // Both go together, since the source is the same object. Update then returns before it
        // touches either.
        mSourceObject = nullptr;
        mSource = nullptr;
    }
}

void StatusBubble::Update(float dt)
{
    SceneObject::Update(dt);
    // A bubble bound to nothing stays hidden; as tabled, an inactive bubble
    // that is visible does nothing.
    if (!mSource || (!IsActive() && IsVisible()))
        return;
    const bool statusShown = mSource->IsStatusShown();
    bool last = false;
    std::string word;
    if (statusShown != IsActive()) {
        SetActive(statusShown);
        if (statusShown && mSource->GetBubbleContent(&last, &word)) {
            mLastFlag = last;
            ShowContent(last, word);
        }
    }
    word.clear();
    // A worker never writes the flag, so it starts from the value taken when the bubble was
    // switched on.
    last = mLastFlag;
    if (!mSource->GetBubbleContent(&last, &word)) {
        mLastWord = word;
        return;
    }
    const bool wasShaking = IsShaking(mLastWord);
    const bool shaking = IsShaking(word);
    if (wasShaking && !shaking) {
        FireEvent("shake_stop");
        // The shape changes with the shake, so the parts are redrawn: a worker going from "snore"
        // to "sleep" changes from "aggro" to "cloud".
        ShowContent(last, word);
    } else if (!wasShaking && shaking) {
        FireEvent("shake_start");
        ShowContent(last, word);
    }
    if (NameStartsWith(officenames::kClient)) {
        static const std::string kHighlight = "product_highlight";
        static const std::string kEmpty;
        const SceneObject* boss = GetWorld().named.boss;
        // The whole word has to equal the boss's item. Without a boss the item counts as empty, so
        // a client's order does not match.
        if (word != (boss ? boss->GetItem() : kEmpty)) {
            if (HasMessage(kHighlight) && IsMessageEnabled(kHighlight)) {
                FireEvent("hide_product_highlight");
                SetMessageEnabled(kHighlight, false);
            }
        } else if (HasMessage(kHighlight) && !IsMessageEnabled(kHighlight)) {
            // Once enabled, the message fails the test above, so the event does not fire again on
            // later updates.
            SetMessageEnabled(kHighlight, true);
            FireEvent(kHighlight);
        }
    }
    // The timer's suffix follows the meter while the word stays the same, so a change of word
    // cannot trigger this redraw.
    if (statusShown && word == "timer")
        ShowContent(last, word);
    mLastWord = word;
}
