/*
 * Draws a button from state pictures and a layered label, and reports mouse events to a listener
 * under the button's id. Load reads pictures, label and text styles from the layout, and the
 * setters can replace them later. The mouse handlers mainly notify, while Draw and AddLook derive
 * the current look from the disabled, down and over flags. An unscaled label is drawn directly; a
 * scaled one goes through a cached image that SetLabel discards.
 */
#include "game/ui/UiButton.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/core/GameServices.h"
#include "game/core/LocTable.h"
#include "game/ui/UiAttributes.h"


UiButton::UiButton(UiElement* owner, intptr_t id, Zelk::ButtonListener* listener, GameServices* services)
    : UiElement(owner, services), mId(id), mListener(listener)
{
    // Goes with the empty, final UpdateFraction: there is nothing for the fraction walk to do
    // here.
    mNoUpdateFraction = true;
    mHasAlpha = true;
}

UiButton::~UiButton() = default;

void UiButton::Load(const XmlNode& node, GameServices* context)
{
    UiElement::Load(node);
    std::string label;
    GameServices* app = context;
    // The attribute holds a key of the localisation table, not the text itself; without a table
    // the label stays as it was.
    if (XmlGetAttrString(node, L"label", label) && app && app->GetLocTable())
        SetLabel(app->GetLocTable()->Get(label));
    // Read as hexadecimal, so "10" means 16; without the attribute the spacing keeps its default
    // of -1.
    UiGetAttrHex(node, L"line_spacing", mLineSpacing);
    UiGetAttrHex(node, L"justify", mJustification);

    // The order must match the State enum, because the loop uses the state as the index.
    static const wchar_t* const kStates[] = {L"normal", L"over", L"down", L"disabled"};
    UiTextureAttr carry;
    for (int state = NORMAL; state <= DISABLED; ++state) {
        UiPicture picture;
        // A state missing from the layout is not set at all and keeps the picture it had. carry
        // hands "u" and "v" from one state to the next.
        if (picture.Load(node, kStates[state], context, carry, mWidth, mHeight))
            SetTexture(state, picture.image, picture.source);
    }
    std::wstring mode;
    XmlNode over = node.SelectSingle(L"texture[@id=\"over\"]");
    // The match is exact and case-sensitive; without an "over" texture the flag is false.
    mAdditiveOver = over && XmlGetAttrWString(over, L"mode", mode) && mode == L"additive";

    UiReadTextAttrs(node, context, [this](int layer, const UiTextAttr& attr) {
        // Goes through the virtual setter, so a derived class can take the text layers
        // differently.
        SetTextAttr(layer, attr.font, attr.color, attr.hoverColor, attr.disabledColor);
    });
}

void UiButton::SetTextAttr(int layer, Zelk::Font* font, Zelk::Color color, Zelk::Color hoverColor,
                           Zelk::Color disabledColor)
{
    mLayers.Set(layer, font, color, hoverColor, disabledColor);
}

void UiButton::SetTexture(int state, Zelk::Image* image, const Zelk::Rect& source)
{
    if (state >= NORMAL && state <= DISABLED)
        mPictures[state] = {image, source};
}

void UiButton::SetAllTextures(Zelk::Image* image)
{
    // The source rectangles are kept, so each state still shows its own region of the new picture.
    for (UiPicture& picture : mPictures)
        picture.image = image;
}

void UiButton::SetLabel(const std::wstring& label)
{
    // Compared before the assignment below, so that setting the same text again wakes nothing.
    if (label != mLabel)
        WakeRestingWalks();
    mLabel = label;
    // The cached image is checked only by size in Draw, so a new label must drop it here or the
    // old text would stay on screen.
    mLabelImage.Drop();
}

void UiButton::SetId(intptr_t id) { mId = id; }

void UiButton::Update()
{
    UiElement::Update();
    if (mIsDown && mIsOver && mListener) {
        // Cleared on each held update so that the button does not come to rest while pressed and
        // the held events continue.
        mUpdateRests = false;
        mListener->OnButtonHeld(mId);
    }
}

void UiButton::MouseEnter()
{
    MarkDirty();
    if (mListener)
        mListener->OnButtonEnter(mId);
    SelectCursor("active");
    PlaySound("button_hover");
}

void UiButton::MouseLeave()
{
    MarkDirty();
    if (mListener)
        mListener->OnButtonLeave(mId);
    SelectCursor("normal");
}

void UiButton::MouseMove(int x, int y)
{
    if (mListener)
        mListener->OnButtonHover(mId, x, y);
}

void UiButton::MouseButtonDown(int x, int y, int button, int clickCount)
{
    // A disabled button gives neither the press event nor the click sound.
    if (!mDisabled) {
        if (mListener)
            mListener->OnButtonPressClicks(mId, clickCount);
        PlaySound("button_click");
    }
    MarkDirty();
}

void UiButton::MouseButtonUp(int x, int y, int button, int clickCount)
{
    // A press that is dragged off the button and released elsewhere gives no click, nor does a
    // release while the widget manager lacks focus. The button is used again after the call, so
    // the listener must not delete it from OnButtonClick.
    if (mIsOver && mWidgetManager && mWidgetManager->mHasFocus && mListener)
        mListener->OnButtonClick(mId);
    MarkDirty();
}

void UiButton::AddLook(UiLook& look) const
{
    UiElement::AddLook(look);
    for (const UiPicture& picture : mPictures)
        picture.AddLook(look);
    look.Add(mAdditiveOver);
    look.Add(mLabel);
    // Mirrors the two label paths of Draw: scaled, the label ignores hover and is made without
    // opacity; unscaled, it uses both. A change to one method needs the same change in the other.
    if (IsScaled())
        mLayers.AddLook(look, mDisabled ? UiTextLayers::DISABLED : UiTextLayers::PLAIN, -1.0f);
    else
        mLayers.AddLook(look, mDisabled ? UiTextLayers::DISABLED : mIsOver ? UiTextLayers::HOVER : UiTextLayers::PLAIN,
                        GetCompoundOpacity());
    look.Add(mLineSpacing);
    look.Add(mJustification);
}

void UiButton::DrawLabel(Zelk::Graphics* g, int width, int height, UiTextLayers::Look look, float opacity)
{
    // The normal layer's font decides: without it no layer is drawn, even if the others have
    // fonts.
    if (!mLayers.GetNormalFont())
        return;
    // Wrapping depends on the width, so the height is measured first and then used to centre the
    // text vertically.
    const int textHeight = mLayers.WrappedHeight(g, width, mLabel, mLineSpacing);
    mLayers.DrawWrapped(g, Zelk::Rect(0, UiCentredTop(height, textHeight), width, textHeight), mLabel,
                        mLineSpacing, mJustification, look, opacity);
}

void UiButton::Draw(Zelk::Graphics* g)
{
    const int alpha = GetDrawAlpha();
    UiBeginPictures(g, alpha);
    const UiPicture& normal = mPictures[NORMAL];
    const UiPicture& over = mPictures[OVER];
    const UiPicture& down = mPictures[DOWN];
    bool addOver = false;
    // Disabled comes before pressed, and pressed before hover. A pressed button without a down
    // picture falls through to the hover look, and so does one whose pointer has moved off while
    // it is held.
    if (mDisabled) {
        mPictures[DISABLED].Draw(g, mWidth, mHeight);
    } else if (mIsDown && down) {
        down.Draw(g, mWidth, mHeight);
    } else if (mIsDown || mIsOver) {
        (over && !mAdditiveOver ? over : normal).Draw(g, mWidth, mHeight);
        // In additive mode the normal picture has just been drawn as the base, and the over
        // picture is added to it below.
        addOver = mAdditiveOver && over;
    } else {
        normal.Draw(g, mWidth, mHeight);
    }
    if (addOver) {
        g->SetDrawMode(Zelk::DRAWMODE_ADDITIVE);
        over.Draw(g, mWidth, mHeight);
        // Reset so that the label and later drawing are not added to the screen as well.
        g->SetDrawMode(Zelk::DRAWMODE_NORMAL);
    }

    if (mLabel.empty())
        return;
    if (!IsScaled()) {
        // The cached image serves only the scaled path, so it is given up once the button is back
        // at its own size.
        mLabelImage.Drop();
        DrawLabel(g, mWidth, mHeight,
                  mDisabled ? UiTextLayers::DISABLED : mIsOver ? UiTextLayers::HOVER : UiTextLayers::PLAIN,
                  GetCompoundOpacity());
        return;
    }
    // Scaled: the label at layout size, in the plain or disabled colours,
    // made again only for a new layout size or label.
    if (!mLabelImage.Fits(mLayoutWidth, mLayoutHeight)) {
        if (Zelk::MemoryImage* image = mLabelImage.Make(mLayoutWidth, mLayoutHeight)) {
            Zelk::Graphics imageGraphics(image);
            // Opacity -1 leaves the colours' alpha unchanged; the button's alpha comes in once,
            // when the finished image is stretched. Applying it here too would fade the label
            // twice.
            DrawLabel(&imageGraphics, mLayoutWidth, mLayoutHeight,
                      mDisabled ? UiTextLayers::DISABLED : UiTextLayers::PLAIN, -1);
        }
    }
    UiBeginPictures(g, alpha);
    mLabelImage.DrawStretched(g, mWidth, mHeight);
}
