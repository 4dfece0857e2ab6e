/*
 * Keeps an on/off state that a mouse release flips, and shows it with one of six pictures. The
 * pictures form two rows, unchecked and checked, each with normal, over and disabled. Load fills
 * them, and Draw picks the row by mChecked and the column by the disabled and over flags. There is
 * no listener; other code learns the state by calling IsChecked.
 */
#include "game/ui/UiCheckBox.h"

#include "game/ui/UiAttributes.h"

UiCheckBox::UiCheckBox(UiElement* owner) : UiElement(owner) { mNoUpdateFraction = true; }

UiCheckBox::~UiCheckBox() = default;

void UiCheckBox::SetChecked(bool checked)
{
    // A resting Update may read it (the options take the mute from it).
    if (mChecked != checked)
        WakeRestingWalks();
    mChecked = checked;
    MarkDirty();
}

bool UiCheckBox::IsChecked() { return mChecked; }

// checkedLook serves as the row index, false being 0 and true 1; a state outside 0 to 2 is
// ignored.
void UiCheckBox::SetTexture(int state, bool checkedLook, Zelk::Image* image, const Zelk::Rect& source)
{
    if (state < 0 || state > 2)
        return;
    mPictures[checkedLook][state] = {image, source};
}

void UiCheckBox::Load(const XmlNode& node, GameServices* context)
{
    UiElement::Load(node);
    static const struct {
        const wchar_t* id;
        bool checkedLook;
        int state;
    } kTextures[] = {{L"normal", false, 0},      {L"over", false, 1},      {L"disabled", false, 2},
                     {L"check_normal", true, 0}, {L"check_over", true, 1}, {L"check_disabled", true, 2}};
    // Carried through all six entries in table order, so "check_normal" without "u" or "v" takes
    // them from the last texture found before it.
    UiTextureAttr carry;
    for (const auto& entry : kTextures) {
        UiPicture picture;
        if (picture.Load(node, entry.id, context, carry, mWidth, mHeight))
            SetTexture(entry.state, entry.checkedLook, picture.image, picture.source);
    }
}

void UiCheckBox::MouseEnter() { MarkDirty(); }

void UiCheckBox::MouseLeave() { MarkDirty(); }

void UiCheckBox::MouseButtonUp(int x, int y, int button, int clickCount)
{
    // Releasing the button away from the box leaves the state alone, so a press can be cancelled
    // by dragging off.
    if (mIsOver)
        mChecked = !mChecked;
    MarkDirty();
}

void UiCheckBox::AddLook(UiLook& look) const
{
    UiElement::AddLook(look);
    look.Add(mChecked);
    for (const auto& pictures : mPictures)
        for (const UiPicture& picture : pictures)
            picture.AddLook(look);
}

void UiCheckBox::Draw(Zelk::Graphics* g)
{
    UiBeginPictures(g, GetDrawAlpha());
    const UiPicture* look = mPictures[mChecked];
    const UiPicture* picture = &look[0];
    // Disabled wins over hover. Only the over look falls back to the normal picture when it has
    // none.
    if (mDisabled)
        picture = &look[2];
    else if (mIsOver && look[1])
        picture = &look[1];
    picture->Draw(g, mWidth, mHeight);
}
