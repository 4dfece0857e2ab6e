/*
 * Shows a wrapped text over an optional picture that can be animated or have a disabled version.
 * SetText only stores the source text; the next Update has Rebuild replace its %name% variables
 * from the string table, and Draw uses the result. Update also turns the frames and rebuilds the
 * text when a variable it uses has changed. When scaled, the text is rendered once into an image
 * that is kept until the text is rebuilt or the layout size no longer fits.
 */
#include "game/ui/UiText.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/core/GameServices.h"
#include "game/core/LocTable.h"
#include "game/core/StringTable.h"
#include "game/effects/Effect.h"
#include "game/ui/UiAttributes.h"
#include "game/ui/UiPicture.h"

UiText::UiText(UiElement* owner, GameServices* context) : UiElement(owner, context) { mNoUpdateFraction = true; SetImage(nullptr); }

UiText::~UiText() = default;

void UiText::Load(const XmlNode& node, GameServices* context)
{
    UiElement::Load(node);
    GameServices* app = context;
    std::string label;
    // Without services or a string source for labels, the text stays as it was.
    if (XmlGetAttrString(node, L"label", label) && app && app->GetLocTable())
        SetText(app->GetLocTable()->Get(label));
    UiGetAttrHex(node, L"line_spacing", mLineSpacing);
    // These are set back first, so values from an earlier Load do not linger. A vertical alignment
    // of -1 makes DrawText hand over the whole box.
    mJustification = -1;
    mFps = 0;
    mVerticalAlignment = -1;
    mOneShot = false;
    XmlGetAttrInt(node, L"justify", mJustification);
    XmlGetAttrInt(node, L"fps", mFps);
    XmlGetAttrInt(node, L"valign", mVerticalAlignment);
    XmlGetAttrBool(node, L"oneshot", mOneShot);
    UiReadTextAttrs(node, context, [this](int layer, const UiTextAttr& attr) {
        SetTextAttr(layer, attr.font, attr.color, attr.disabledColor);
    });

    UiTextureAttr carry;
    UiPicture picture;
    if (picture.Load(node, L"normal", context, carry, mWidth, mHeight)) {
        SetFrame(0, picture.image, picture.source);
        // "+0coin" numbers its frames "+1coin" to "+9coin"; the first one the
        // registry lacks ends them ("+" alone has no digit to replace).
        std::string id = carry.texture;
        if (id.size() >= 2 && id[0] == '+') {
            for (int i = 1; i < kFrames; ++i) {
                id[1] = char('0' + i);
                Zelk::Image* frame = UiGetTexture(context, id);
                // Stored even when null: the empty slot is what ends the frame count in SetFrame,
                // whatever lies in the slots after it.
                SetFrame(i, frame, picture.source);
                if (!frame)
                    break;
            }
        }
    }
    if (picture.Load(node, L"disabled", context, carry, mWidth, mHeight))
        SetFrame(kDisabledFrame, picture.image, picture.source);
}

void UiText::SetText(const std::wstring& text)
{
    mSourceText = text;
    // Rebuild only adds or overwrites entries, so names from the old text would otherwise keep
    // causing rebuilds.
    mVariables.clear();
    mBuilt = false;
    WakeRestingWalks();
}

void UiText::SetTextAttr(int layer, Zelk::Font* font, Zelk::Color color, Zelk::Color disabledColor)
{
    // A text is drawn only plain or disabled, so the plain colour is passed twice.
    mLayers.Set(layer, font, color, color, disabledColor);
}

void UiText::SetFrame(int index, Zelk::Image* image, const Zelk::Rect& source)
{
    if (index == kDisabledFrame) {
        mDisabledImage = image;
        mDisabledSource = source;
    } else if (index >= 0 && index < kFrames) {
        mFrames[index] = image;
        // All frames share the source rectangle of frame 0; the one given with a later frame is
        // not used.
        if (index == 0)
            mFrameSource = source;
    } else {
        return;
    }
    // Counts the frames up to the first gap: with 0, 1, 2 and 4 set, the count is 3. The animation
    // then starts over at frame 0.
    mFrameCount = 0;
    while (mFrameCount < kFrames && mFrames[mFrameCount])
        ++mFrameCount;
    mFrame = 0;
}

void UiText::SetImage(Zelk::Image* image)
{
    mFrames[0] = image;
    mDisabledImage = image;
    for (int i = 1; i < kFrames; ++i)
        mFrames[i] = nullptr;
    // The count is 1 even for a null image; Draw tests the pointer before using it. The source
    // rectangles stay as they were.
    mFrameCount = 1;
    mFrame = 0;
}

void UiText::Update()
{
    const float period = UpdateSeconds();
    // The manager's updates that passed this text by while its hidden
    // subtree rested count as if each had come: the frames come out as they
    // would have.
    uint32_t updates = 1;
    if (mWidgetManager) {
        const uint32_t now = mWidgetManager->mUpdateCnt;
        // 0 means nothing has been counted yet. The unsigned difference stays right when the
        // counter wraps: from 0xFFFFFFFE to 2 is 4 updates.
        if (mCountedUpdate != 0 && now - mCountedUpdate > 1)
            updates = now - mCountedUpdate;
        mCountedUpdate = now;
    }
    // A frame rate of 0 or below is no animation (a negative one would make
    // the frame time grow without end).
    const bool animated = mFps > 0 && mFrameCount > 1;
    if (animated) {
        const float frameLength = 1.0f / float(mFps);
        // Missed updates are replayed one by one because the one-shot and wrap rules below apply
        // after each of them.
        for (uint32_t i = 0; i < updates; ++i) {
            mFrameTime += period;
            // Time left over carries into the next update: at 10 frames a second, a period of 0.25
            // s turns two frames and keeps 0.05 s.
            while (frameLength <= mFrameTime) {
                mFrameTime -= frameLength;
                ++mFrame;
            }
            // A one-shot goes back to frame 0 while hidden, so it plays from the start when shown,
            // and then holds its last frame.
            if (mOneShot) {
                if (!mVisible)
                    mFrame = 0;
                else if (mFrame > mFrameCount - 1)
                    mFrame = mFrameCount - 1;
            } else {
                // Wraps around: frame 5 of 4 becomes 1. The count is above 1 here, so the division
                // is valid.
                mFrame %= mFrameCount;
            }
        }
    } else {
        mFrameTime += period * float(updates);
    }

    StringTable* strings = mGameServices ? mGameServices->GetStringTable() : nullptr;
    // Looked at again only when a variable of the table changed since.
    if (strings && !mVariables.empty() && strings->Changes() != mSeenChanges) {
        mSeenChanges = strings->Changes();
        for (const auto& variable : mVariables) {
            // Compares with the value put in at the last Rebuild, so changes to variables this
            // text does not use cause no rebuild.
            if (strings->Get(variable.first) != variable.second) {
                mBuilt = false;
                break;
            }
        }
    }
    // Comes after the variable check, so a new value shows in the same update. The effect gets
    // "onchange" after every rebuild, even when SetText was given the same text again.
    if (!mBuilt) {
        Rebuild();
        if (mEffect)
            mEffect->SendMessage("onchange");
    }
    UiElement::Update();
    // Its frames turn at every update while it is in sight; out of sight it
    // may rest, and counts the updates it missed when it is walked again.
    const bool turning = animated && !(mOneShot && mFrame >= mFrameCount - 1);
    if (turning && !InHiddenWalk())
        mUpdateRests = false;
}

// An update count taken from a previous manager cannot be compared with the new one's, so it is
// forgotten here.
void UiText::Attached(Zelk::WidgetManager* manager)
{
    UiElement::Attached(manager);
    // Its first update in this tree counts one update.
    mCountedUpdate = 0;
}

// Copies the source text and replaces each %name% by its value: with gold at 12, "%gold% coins"
// becomes "12 coins". A % without a partner drops the rest, so "50% off" shows "50".
void UiText::Rebuild()
{
    StringTable* strings = mGameServices ? mGameServices->GetStringTable() : nullptr;
    // The image holds the old text; dropping it makes a scaled Draw render the new one.
    mTextImage.Drop();
    mDisplayText.clear();
    bool inName = false;
    std::string name;
    for (wchar_t c : mSourceText) {
        if (!inName) {
            if (c == L'%') {
                inName = true;
                name.clear();
            } else {
                mDisplayText.push_back(c);
            }
        } else if (c == L'%') {
            // Without a string table each variable becomes empty text.
            std::wstring value = strings ? strings->Get(name) : std::wstring();
            mDisplayText += value;
            // Remembered so that Update can tell when the value has changed.
            mVariables[name] = value;
            inName = false;
        } else {
            // Names keep only the low byte of each character, so they should be plain ASCII;
            // U+0141 would turn into 'A'.
            name.push_back(char(uint32_t(c) & 0xFF));
        }
    }
    mBuilt = true;
}

void UiText::AddLook(UiLook& look) const
{
    UiElement::AddLook(look);
    look.AddImage(mDisabledImage);
    look.Add(mDisabledSource);
    look.Add(mFrame);
    // Only the current frame's image goes in, under the same index test Draw uses.
    if (mFrame >= 0 && mFrame < kFrames)
        look.AddImage(mFrames[mFrame]);
    look.Add(mFrameSource);
    look.Add(mDisplayText);
    // Scaled, the text is drawn once into its image in the plain colours.
    const UiTextLayers::Look which = mDisabled ? UiTextLayers::DISABLED : UiTextLayers::PLAIN;
    mLayers.AddLook(look, which, IsScaled() ? -1.0f : GetCompoundOpacity());
    look.Add(mLineSpacing);
    look.Add(mJustification);
    look.Add(mVerticalAlignment);
}

void UiText::DrawText(Zelk::Graphics* g, int width, int height, float opacity)
{
    if (!mLayers.GetNormalFont())
        return;
    Zelk::Rect box(0, 0, width, height);
    if (mVerticalAlignment == 0 || mVerticalAlignment == 1) {
        // Measured at the width it is drawn with, as the line breaks and so the height depend on
        // it. Alignment 0 centres the text and 1 puts it at the foot; other values keep the full
        // box.
        const int textHeight = mLayers.WrappedHeight(g, width, mDisplayText, mLineSpacing);
        const int top = mVerticalAlignment == 0 ? UiCentredTop(height, textHeight) : UiFootTop(height, textHeight);
        box = Zelk::Rect(0, top, width, textHeight);
    }
    mLayers.DrawWrapped(g, box, mDisplayText, mLineSpacing, mJustification,
                        mDisabled ? UiTextLayers::DISABLED : UiTextLayers::PLAIN, opacity);
}

void UiText::Draw(Zelk::Graphics* g)
{
    const int alpha = GetDrawAlpha();
    UiBeginPictures(g, alpha);
    if (mDisabled) {
        // Unlike UiBackground, a disabled text without a disabled image shows no picture instead
        // of the normal one.
        if (mDisabledImage)
            g->DrawImageRegionScaled(mDisabledImage, Zelk::Rect(0, 0, mWidth, mHeight), mDisabledSource);
    } else if (mFrame >= 0 && mFrame < kFrames && mFrames[mFrame]) {
        g->DrawImageRegionScaled(mFrames[mFrame], Zelk::Rect(0, 0, mWidth, mHeight), mFrameSource);
    }
    if (mDisplayText.empty())
        return;
    if (!IsScaled()) {
        // Not needed at normal scale, where the text is drawn directly with its opacity.
        mTextImage.Drop();
        DrawText(g, mWidth, mHeight, GetCompoundOpacity());
        return;
    }
    if (!mTextImage.Fits(mLayoutWidth, mLayoutHeight)) {
        if (Zelk::MemoryImage* image = mTextImage.Make(mLayoutWidth, mLayoutHeight)) {
            Zelk::Graphics imageGraphics(image);
            // Rendered with the alpha unchanged (-1); the opacity is applied once, when the image
            // is stretched onto the target below.
            DrawText(&imageGraphics, mLayoutWidth, mLayoutHeight, -1);
        }
    }
    UiBeginPictures(g, alpha);
    mTextImage.DrawStretched(g, mWidth, mHeight);
}
