/*
 * Plays, loads and draws one visual piece of a scene object. The part's name, skin and orientation
 * form the start of the request text that PlayAnimation hands to the player, and LoadImages
 * fetches the pictures of the records matching the same skin and orientation. Changing either word
 * does not by itself switch the running animation, so PlayAnimation and LoadImages have to follow,
 * as SetOrientation does on replay. The effect works on the part through pointers to its fields,
 * and Draw reads those fields when it places, scales and fades the frame or the text.
 */
#include "game/world/ObjectPart.h"

#include "framework/app/ZelkAppBase.h"
#include "framework/base/PathUtil.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/Rect.h"
#include "framework/resources/ImageLib.h"
#include "game/core/DebugTrace.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectFile.h"
#include "game/effects/ParticleRegistry.h"
#include "game/world/ObjectParams.h"
#include "game/world/OfficeScreenInterface.h"
#include "game/world/OfficeWorld.h"
#include "game/world/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace {

// A font colour packed 0xRRGGBBAA.
Zelk::Color FromRgba(uint32_t rgba)
{
    // For example 0xFF800040 gives red 255, green 128, blue 0 and alpha 64.
    return Zelk::Color(int(rgba >> 24), int((rgba >> 16) & 0xFF), int((rgba >> 8) & 0xFF), int(rgba & 0xFF));
}

int Alpha(double value) { return std::clamp(Zelk::TruncToInt(value), 0, 255); }

// Sums of values from the files, kept inside the int range.
int Sum(int64_t value) { return Zelk::TruncToInt(double(value)); }

// The orientation a checkmark's records leave out.
const std::string kNoOrientation;

// The day that runs the owner's world: its fonts and particles.
OfficeScreenInterface& DayOf(const SceneObject* owner) { return owner ? owner->GetWorld().Screen() : NoOfficeScreen(); }

Zelk::Font* FontOf(const SceneObject* owner, const std::string& name)
{
    return name.empty() ? nullptr : DayOf(owner).GetFont(name);
}

} // namespace

ObjectPart::ObjectPart(SceneObject* owner) : mOwner(owner), mPlayer(this)
{
    // The item holds the addresses of this part's fields, so what an effect writes through it is
    // what the next draw reads. The same item goes into the part's own list, used by its own
    // effect, and into the owner's list.
    EffectItem item;
    item.offset = mEffectOffset;
    item.scale = &mScale;
    item.scalePoint = mEffectScalePoint;
    item.opacity = &mOpacity;
    item.shown = &mShown;
    item.checkmark = &mCheckmark;
    item.fontColor = &mFontColor;
    item.subFontColor = &mSubFontColor;
    item.repeatBlock = &mRepeat.tint;
    item.part = this;
    // The part's own list has no owner-active flag.
    mItemList.count = 1;
    mItemList.ownerActive = nullptr;
    mItemList.items[0] = item;
    if (mOwner)
        mOwner->AddEffectItem(item);
}

ObjectPart::~ObjectPart()
{
    // The records belong to the player's file, so they are released here, while the player member
    // still exists.
    ReleaseImages();
    delete mEffect;
    mEffect = nullptr;
}

void ObjectPart::LoadFromXml(const XmlNode& element)
{
    mScalePoint[0] = mScalePoint[1] = 0;
    std::string name, parentZ, effect, font, subFont;
    XmlGetAttrString(element, L"name", name);
    XmlGetAttrString(element, L"parent_z", parentZ);
    XmlGetAttrString(element, L"effect", effect);
    int offsX = 0, offsY = 0;
    XmlGetAttrInt(element, L"offs_x", offsX);
    XmlGetAttrInt(element, L"offs_y", offsY);
    XmlGetAttrInt(element, L"scale_point_x", mScalePoint[0]);
    XmlGetAttrInt(element, L"scale_point_y", mScalePoint[1]);
    // Without the attribute the font set earlier stays.
    if (XmlGetAttrString(element, L"font", font))
        mFont = FontOf(mOwner, font);
    if (XmlGetAttrString(element, L"sub_font", subFont))
        mSubFont = FontOf(mOwner, subFont);

    std::vector<XmlNode> exchanges;
    element.Select(L"exchange_skin", exchanges);
    for (const XmlNode& exchange : exchanges) {
        std::string from, to;
        XmlGetAttrString(exchange, L"from", from);
        XmlGetAttrString(exchange, L"to", to);
        // Pairs are added to those already in the map, and a later pair with the same "from"
        // replaces the earlier one.
        mExchange[from] = to;
    }

    int mirror = 0;
    XmlGetAttrInt(element, L"mirror", mirror);
    mMirror = mirror != 0;
    for (int i = 0; i < 3; ++i) {
        const std::wstring n = std::to_wstring(i);
        mBase[i] = BasePoint();
        XmlGetAttrInt(element, L"order" + n + L"_x", mBase[i].x);
        XmlGetAttrInt(element, L"order" + n + L"_y", mBase[i].y);
    }

    mParentZ = parentZ;
    mPartName = name;
    mOffsX = offsX;
    mOffsY = offsY;
    // The name alone makes a part a checkmark. Such a part leaves the orientation out of its
    // requests and its picture key, and is never drawn mirrored.
    mCheckmark = mPartName == "checkmark";
    // The name has changed, so the kept request stem no longer fits and PlayAnimation must build
    // it again.
    mRequestStem = std::string::npos;
    mPlayedFromStart = false;

    delete mEffect;
    mEffect = nullptr;
    if (!effect.empty()) {
        mEffect = CreateEffect(effect, DayOf(mOwner).GetParticleRegistry());
        if (mEffect) {
            mEffect->MirrorBusy(&mEffectBusy);
            // The parameters are set before "oncreate" is sent, so a handler of that message
            // already finds the item list and the shown flag.
            mEffect->SetParam(OBJECT_PARAM_ITEMS, &mItemList);
            mEffect->SetParam(OBJECT_PARAM_VISIBLE, &mShown);
            mEffect->SendMessage("oncreate");
        }
    }
    mPlayer.Load(mPartName);
    mImagesFile = nullptr; // a new file: its records are looked at again
}

void ObjectPart::SetSkin(const std::string& word)
{
    auto it = mExchange.find(word);
    // With an exchange from "a" to "b", the word "a" stores "b", and requests and picture keys
    // then use "b". A word without an exchange is stored unchanged.
    mSkin = it != mExchange.end() ? it->second : word;
    mRequestStem = std::string::npos;
    mPlayedFromStart = false;
    FireEvent("onsetskin");
}

void ObjectPart::SetOrientation(const std::string& word, bool replay)
{
    mOrientation = word;
    mRequestStem = std::string::npos;
    mPlayedFromStart = false;
    // An empty word clears the orientation but leaves the mirror flag as it was.
    if (!word.empty()) {
        if (word[0] == 'm') {
            // For "mbr" the stored orientation becomes "br" and the mirror flag is set, so the
            // "br" pictures are played and flipped when drawn. A word starting with "m" that is
            // missing from this table keeps its spelling.
            static const char* const kMirrored[][2] = {
                {"mbr", "br"}, {"mtr", "tr"}, {"mtl", "tl"}, {"mbl", "bl"}, {"mr", "r"}};
            for (const auto& pair : kMirrored) {
                if (word == pair[0]) {
                    mOrientation = pair[1];
                    break;
                }
            }
            mMirror = true;
        } else {
            mMirror = false;
        }
    }
    if (replay && mPlayer.GetState() == AnmPlayer::STATE_PLAYING) {
        // Keeping the time lets a walker turn without its step starting over. LoadImages follows
        // because the records of the new orientation may not have their pictures yet.
        PlayAnimation(mAnimation, true);
        LoadImages();
    }
}

bool ObjectPart::PlayAnimation(const std::string& name, bool keepTime)
{
    mPlayedFromStart = false;
    if (name.empty())
        return false;
    // Built in place, on a stem kept while the part's name, skin and
    // orientation stay: parts replay their animations every update.
    if (mRequestStem == std::string::npos) {
        // The pieces are joined without separators: name "worker", skin "1", orientation "br" and
        // animation "idle" ask for "worker1bridle". The stem is "worker1br", 9 characters long,
        // and the next call cuts the text back to those 9 before adding its animation name.
        mRequest.assign(mPartName);
        mRequest += mSkin;
        if (!mCheckmark)
            mRequest += mOrientation;
        mRequestStem = mRequest.size();
    } else {
        mRequest.resize(mRequestStem);
    }
    mRequest += name;
    // When the player refuses the request, mAnimation keeps the name of the last animation that
    // did play, and mPlayedFromStart stays false.
    if (!mPlayer.PlayByName(mRequest, keepTime))
        return false;
    mAnimation = name;
    mPlayedFromStart = !keepTime;
    return true;
}

bool ObjectPart::LoadImages()
{
    AnmFile* file = mPlayer.GetFile();
    if (!file)
        return false;
    // Every record of the key was tried by the last call, and none given
    // back since: the walk below would find nothing to load (meters call this
    // every update).
    const std::string& orientation = mCheckmark ? kNoOrientation : mOrientation;
    if (file == mImagesFile && file->GetImageReleases() == mImagesReleases && mSkin == mImagesSkin &&
        orientation == mImagesOrientation)
        return true;
    mImagesFile = file;
    // The count is kept in the file, so a release noted there makes this part's remembered answer
    // stale and the records are walked again.
    mImagesReleases = file->GetImageReleases();
    mImagesSkin = mSkin;
    mImagesOrientation = orientation;
    const std::string key = mSkin + orientation;
    for (int i = 0; i < file->GetCount(); ++i) {
        AnmRecord& record = file->GetRecord(i);
        // The key may stand anywhere in the record's name, and when skin and orientation are both
        // empty it is found in every record.
        if (record.imageTried || record.name.find(key) == std::string::npos)
            continue;
        // Set before the picture is read, so a picture that fails is not tried again on each call;
        // ReleaseImages clears the flag.
        record.imageTried = true;
        // The picture name comes from the animation file, so one that leads out of the game's
        // folder is reported and never opened.
        if (!Zelk::IsPathInsideFolder(record.imageName)) {
            ReportProblem("anm\\%s.anm: picture \"%s\" lies outside the game's data\n", mPartName.c_str(),
                          record.imageName.c_str());
            continue;
        }
        record.image = ReadImage(record.imageName);
    }
    return true;
}

void ObjectPart::AddImageNames(std::set<std::string>& names, const std::string& objectSkin) const
{
    const AnmFile* file = mPlayer.GetFile();
    if (!file)
        return;
    // The skin is passed in because the object may not have taken it yet; mSkin and the part's
    // requests stay untouched.
    const auto exchanged = mExchange.find(objectSkin);
    const std::string& skin = exchanged != mExchange.end() ? exchanged->second : objectSkin;
    for (int i = 0; i < file->GetCount(); ++i) {
        const AnmRecord& record = file->GetRecord(i);
        const std::string& name = record.imageName;
        // As LoadImages finds them: the key (skin + orientation) inside the
        // record's name.
        if (!name.empty() && record.name.find(skin) != std::string::npos && Zelk::IsPathInsideFolder(name))
            names.insert(name);
    }
}

Zelk::SharedImageRef ObjectPart::ReadImage(const std::string& imageName)
{
    if (!Zelk::gAppBase)
        return {};
    bool loadedNow = false;
    Zelk::SharedImageRef image = Zelk::gAppBase->GetSharedImage(imageName, "", &loadedNow);
    // The last read problem belongs to this picture only if this call did the reading. Without the
    // loadedNow test, a picture that failed once would be reported for every part that asks for
    // it.
    if (loadedNow && !image.GetImage() && !ImageLib::LastReadProblem().empty())
        ReportFileProblem(imageName, ImageLib::LastReadProblem());
    return image;
}

void ObjectPart::ReleaseImages()
{
    AnmFile* file = mPlayer.GetFile();
    if (!file)
        return;
    // Every record is released, whatever its skin or orientation, and can be tried again by a
    // later LoadImages.
    for (int i = 0; i < file->GetCount(); ++i) {
        AnmRecord& record = file->GetRecord(i);
        record.image.Release();
        record.imageTried = false;
    }
    // Moves the file's release count on; otherwise LoadImages would take its shortcut and leave
    // the released records without pictures.
    file->NoteImagesReleased();
}

float ObjectPart::GetDuration() const { return mPlayer.GetDuration(); }

void ObjectPart::Start(bool on)
{
    if (!on)
        return;
    FireEvent("onstart");
    // Sets the current skin once more so that the effect gets "onsetskin" after "onstart".
    SetSkin(mSkin);
}

void ObjectPart::Show(bool show)
{
    // When the effect accepts the message, showing or hiding is left to it, for instance as a
    // fade, and it changes mShown through its item. Otherwise the flag is switched at once.
    if (mEffect && mEffect->SendMessage(show ? "onshow" : "onhide"))
        return;
    mShown = show;
}

// False without an owner, and Draw relies on that: past this test it uses mOwner unchecked.
bool ObjectPart::IsVisible() const { return mShown && mOwner && mOwner->IsVisible(); }

void ObjectPart::SetText(const std::wstring& text, int width, int height)
{
    // Only a mark: the text is rendered by the next draw that shows it, so several changes between
    // two draws cost one rendering.
    mTextDirty = true;
    if (text.empty()) {
        mHasText = false;
        return;
    }
    mHasText = true;
    mText = text;
    mTextWidth = width;
    mTextHeight = height;
}

void ObjectPart::SetFonts(Zelk::Font* font, Zelk::Font* subFont)
{
    mFont = font;
    mSubFont = subFont;
}

void ObjectPart::SetScalePoint(int32_t x, int32_t y)
{
    mScalePoint[0] = x;
    mScalePoint[1] = y;
}

Zelk::Point ObjectPart::GetScalePoint() const { return Zelk::Point{mScalePoint[0], mScalePoint[1]}; }

Zelk::Point ObjectPart::GetPosition()
{
    // The sum runs in 64 bits and is narrowed once at the end, so large offsets from the files
    // cannot overflow on the way. The frame counts only while the player has a current one, and
    // the effect's offset is not included.
    int64_t x = mOffsX, y = mOffsY;
    if (mOwner) {
        x += int64_t(mOwner->GetPosition().mX) + mOwner->GetOffset().mX;
        y += int64_t(mOwner->GetPosition().mY) + mOwner->GetOffset().mY;
    }
    AnmFrame frame;
    if (AnmRecord* record = mPlayer.GetCurrentAnimation()) {
        if (mPlayer.GetCurrentFrame(frame)) {
            x += int64_t(record->canvasWidth) - (int64_t(frame.w) + frame.offsetX);
            y += frame.offsetY;
        }
    }
    x += mScalePoint[0];
    y += mScalePoint[1];
    return Zelk::Point{Sum(x), Sum(y)};
}

void ObjectPart::InitEffectParams()
{
    if (!mEffect)
        return;
    Zelk::Point p = GetPosition();
    // The x and y handed over are values of this moment and do not follow a moving object.
    // Orientation and mirror are passed as addresses, so the effect sees later changes of them.
    mEffect->SetParamValue(OBJECT_PARAM_X, intptr_t(p.mX) + 400);
    mEffect->SetParamValue(OBJECT_PARAM_Y, intptr_t(p.mY) + 300);
    mEffect->SetParam(OBJECT_PARAM_ORIENTATION, &mOrientation);
    mEffect->SetParam(OBJECT_PARAM_MIRROR, &mMirror);
}

void ObjectPart::Update(float dt)
{
    // A hidden part stands still: neither its effect nor its animation advances, so no animation
    // end reaches the owner until it is shown again.
    if (!mShown)
        return;
    // A resting effect without particle systems has nothing to update.
    if (mEffect && mEffectBusy.load(std::memory_order_relaxed)) {
        mEffect->Update(dt);
        if (ParticleRegistry* particles = mEffect->GetParticleRegistry())
            particles->UpdateOwner(mEffect, dt);
    }
    UpdateAnimation(dt);
}

void ObjectPart::UpdateAnimation(float dt)
{
    bool ended = false;
    mPlayer.Update(dt, ended);
    if (ended && mOwner) {
        // The handler may play another animation, which renames this one.
        const std::string name = mAnimation;
        mOwner->OnAnimationEnd(this, name);
    }
}

void ObjectPart::Draw(Zelk::Graphics* g)
{
    const int32_t state = mPlayer.GetState();
    // A text is drawn even when no animation plays, while a frame needs a playing or paused
    // player.
    if (IsVisible() && (state == AnmPlayer::STATE_PLAYING || state == AnmPlayer::STATE_PAUSED || mHasText)) {
        int64_t x = int64_t(mOffsX) + mEffectOffset[0];
        int64_t y = int64_t(mOffsY) + mEffectOffset[1];
        x += int64_t(mOwner->GetPosition().mX) + mOwner->GetOffset().mX;
        y += int64_t(mOwner->GetPosition().mY) + mOwner->GetOffset().mY;
        const Zelk::Point position{Sum(x), Sum(y)};
        if (!mHasText) {
            AnmFrame frame;
            AnmRecord* record = mPlayer.GetCurrentAnimation();
            if (record && mPlayer.GetCurrentFrame(frame))
                DrawFrame(g, position, record, &frame);
        } else {
            if (mTextDirty)
                RenderText();
            if (mTextPicture) {
                // The text is handed on as a frame with its own width as the canvas width, so
                // DrawRegion gives it the same tint, opacity, scale and repeats as a picture.
                AnmFrame frame;
                frame.w = mTextWidth;
                frame.h = mTextHeight;
                DrawRegion(g, position, mTextPicture, mTextWidth, frame);
            }
        }
    }
    if (mEffect) {
        // This runs for a hidden part too, so the effect can still draw its particles after the
        // picture is gone.
        mEffect->SetParam(OBJECT_PARAM_GRAPHICS, g);
        FireEvent("render_ps");
        // The graphics lives only for this draw.
        mEffect->SetParam(OBJECT_PARAM_GRAPHICS, nullptr);
    }
}

void ObjectPart::RenderText()
{
    // Cleared before the early return, so a size that yields no image or a missing font is not
    // tried again at every draw until SetText marks the text anew.
    mTextDirty = false;
    // No image for a size of 0 or less (or beyond what the text images hold).
    Zelk::MemoryImage* image = mTextImage.Make(mTextWidth, mTextHeight);
    mTextPicture = image;
    if (!image || !mFont)
        return;
    Zelk::Graphics g(image);
    const Zelk::Rect box(0, 0, mTextWidth, mTextHeight);
    // The sub font is drawn first in the same box, so the main text lies on top of it.
    if (mSubFont) {
        g.SetFont(mSubFont);
        g.SetColor(FromRgba(mSubFontColor));
        g.DrawWrappedText(box, mText, -1, 0);
    }
    g.SetFont(mFont);
    g.SetColor(FromRgba(mFontColor));
    g.DrawWrappedText(box, mText, -1, 0);
}

void ObjectPart::DrawFrame(Zelk::Graphics* g, const Zelk::Point& position, AnmRecord* record, const AnmFrame* frame)
{
    if (!g || !record || !frame)
        return;
    Zelk::Image* image = record->image.GetImage();
    if (!image) {
        // A record not tried yet is merely not loaded, so the figure appears only after an attempt
        // to read the picture.
        if (mStandIn && record->imageTried)
            DrawStandIn(g, position, record->canvasWidth, *frame);
        return;
    }
    DrawRegion(g, position, image, record->canvasWidth, *frame);
}

void ObjectPart::DrawStandIn(Zelk::Graphics* g, const Zelk::Point& position, int32_t canvasWidth,
                             const AnmFrame& frame)
{
    // A head over a body in the frame's box, placed as the picture would be.
    const int64_t w = frame.w, h = frame.h;
    if (w <= 0 || h <= 0)
        return;
    const int64_t left = mMirror ? int64_t(canvasWidth) - (w + frame.offsetX) : frame.offsetX;
    const int64_t x = int64_t(position.mX) + left;
    const int64_t y = int64_t(position.mY) + frame.offsetY;
    // A 60 by 120 frame gets a head 30 wide and high, 15 from the left, over a body 40 wide and 90
    // high, 10 from the left. The lower bound of 1 keeps head and body widths from rounding to 0
    // in very small frames.
    const int64_t head = std::max<int64_t>(1, std::min(w / 2, h / 4));
    const int64_t body = std::max<int64_t>(1, w * 2 / 3);
    const Zelk::Color saved = g->GetColor();
    g->SetColor(Zelk::Color(232, 196, 160));
    g->FillRect(Sum(x + (w - head) / 2), Sum(y), Sum(head), Sum(head));
    g->SetColor(Zelk::Color(52, 64, 112));
    g->FillRect(Sum(x + (w - body) / 2), Sum(y + head), Sum(body), Sum(h - head));
    g->SetColor(Zelk::Color(255, 255, 255));
    g->DrawRect(Sum(x + (w - body) / 2), Sum(y + head), Sum(body - 1), Sum(h - head - 1));
    g->SetColor(saved);
}

bool ObjectPart::IsHighlighted() const
{
    SceneObject* hovered = mOwner ? mOwner->GetWorld().Screen().GetHoveredObject() : nullptr;
    if (!hovered)
        return false;
    int count = 0;
    // Called without an item pointer, this is used to get the number of paired objects; the calls
    // in the loop then fetch them one at a time.
    hovered->GetPairItem(&count, nullptr);
    for (int i = 0; i < count; ++i) {
        SceneObject* item = nullptr;
        // A copy, because the call takes the index by pointer and must not be able to change the
        // loop counter.
        int index = i;
        if (hovered->GetPairItem(&index, &item) && item == mOwner)
            return true;
    }
    return false;
}

void ObjectPart::DrawRegion(Zelk::Graphics* g, const Zelk::Point& position, Zelk::Image* image, int32_t canvasWidth,
                            const AnmFrame& frame)
{
    const bool mirrored = mMirror && !mCheckmark;
    const bool highlight = IsHighlighted();
    const Zelk::Color saved = g->GetColor();
    if (mRepeat.tint != 0) {
        g->SetColor(Zelk::Color(mRepeat.tint));
        g->SetModulateImages(true);
    }
    if (mOpacity != 1.0f) {
        // Effects may leave the opacity outside 0..1; the alpha stays 0..255.
        if (g->mModulateImages) {
            Zelk::Color color = g->GetColor();
            color.mAlpha = Alpha(double(color.mAlpha) * double(mOpacity));
            g->SetColor(color);
        } else {
            g->SetModulateImages(true);
            g->SetColor(Zelk::Color(255, 255, 255, Alpha(255.0 * double(mOpacity))));
        }
    }
    const Zelk::Rect source(frame.x, frame.y, frame.w, frame.h);
    // The pivot is measured from the frame's top left corner and combines the part's own scale
    // point with the effect's.
    const int32_t pivotX = Sum(int64_t(mScalePoint[0]) + mEffectScalePoint[0]);
    const int32_t pivotY = Sum(int64_t(mScalePoint[1]) + mEffectScalePoint[1]);
    int64_t x = position.mX;
    int64_t y = position.mY;
    // A count of 0 or less draws nothing. With count 3 and stepX 10 the copies stand at x, x + 10
    // and x + 20, as the scale does not change the steps.
    for (int32_t i = 0; i < mRepeat.count; ++i) {
        // On a canvas 100 wide, a frame 30 wide at offset 20 starts at 20, or at 50 when mirrored,
        // which leaves the same gap of 20 on the other side.
        const int64_t left = mirrored ? int64_t(canvasWidth) - (int64_t(frame.w) + frame.offsetX) : frame.offsetX;
        const int dx = Sum(x + left);
        const int dy = Sum(y + frame.offsetY);
        Zelk::Rect dest(dx, dy, frame.w, frame.h);
        // Scaling keeps the pivot in place: with dx 100, pivotX 20, width 40 and scale 0.5 the
        // frame runs from 110 to 130, and its pivot is still at 120. A scale within 0.01 of 1
        // keeps the exact size and skips the rounding.
        if (!(std::fabs(mScale - 1.0f) < 0.01f)) {
            const float px = float(dx) + float(pivotX);
            const float py = float(dy) + float(pivotY);
            dest = Zelk::Rect(Zelk::TruncToInt(px - float(pivotX) * mScale), Zelk::TruncToInt(py - float(pivotY) * mScale),
                              Zelk::TruncToInt(float(frame.w) * mScale), Zelk::TruncToInt(float(frame.h) * mScale));
        }
        g->DrawImageRegionScaledMirror(image, dest, source, mirrored);
        // The highlight is a second, additive pass over the same rectangle, which brightens the
        // picture without changing its outline.
        if (highlight) {
            const Zelk::Color previous = g->GetColor();
            g->SetDrawMode(Zelk::DRAWMODE_ADDITIVE);
            g->SetColor(Zelk::Color(255, 255, 255, 50));
            g->SetModulateImages(true);
            g->DrawImageRegionScaledMirror(image, dest, source, mirrored);
            g->SetDrawMode(Zelk::DRAWMODE_NORMAL);
            g->SetColor(previous);
            g->SetModulateImages(false);
        }
        x += mRepeat.stepX;
        y += mRepeat.stepY;
    }
    g->SetColor(saved);
    // Modulation is off after this call whatever it was before, so a caller that needs it has to
    // switch it on again.
    g->SetModulateImages(false);
}

void ObjectPart::FireEvent(const std::string& name)
{
    // Without an effect the message is simply dropped, so callers need not check for one.
    if (mEffect)
        mEffect->SendMessage(name);
}

void ObjectPart::SetMessageEnabled(const std::string& name, bool enabled)
{
    if (mEffect)
        mEffect->SetMessageEnabled(name, enabled);
}

bool ObjectPart::IsMessageEnabled(const std::string& name) const { return mEffect && mEffect->IsMessageEnabled(name); }

bool ObjectPart::HasMessage(const std::string& name) const { return mEffect && mEffect->HasMessage(name); }

ObjectPart* ObjectPart::GetParentZPart() const
{
    // The first colon splits the text: "desk:top" looks for the object "desk" and its part "top".
    // Text without a colon gives null, and with one the part must have an owner, whose world is
    // searched.
    const size_t colon = mParentZ.find(':');
    if (mParentZ.empty() || colon == std::string::npos)
        return nullptr;
    SceneObject* object = mOwner->GetWorld().Find(mParentZ.substr(0, colon));
    return object ? object->FindPart(mParentZ.substr(colon + 1), 0) : nullptr;
}
