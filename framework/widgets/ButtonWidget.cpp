/*
 * Turns mouse events and updates into listener calls, a hover fade and a redraw when the look
 * changes. The enter and leave handlers set the starting point of mOverAlpha, Update moves it by
 * one speed step per call, and Draw blends the over image with it. Draw picks either the bevelled
 * frame or the state images, then puts the label on top. The font for the label is made on the
 * first draw that needs one, because the widget manager may not be known earlier.
 */
#include "framework/widgets/ButtonWidget.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/SysFontMaker.h"
#include "framework/widgets/WidgetManager.h"

namespace Zelk {

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mButtonListener(listener)
{
    mHasAlpha = true;
    // Label colours 0 and 1 start out equal, so hovering alone causes no redraw until an owner
    // makes them differ or sets an over image.
    static const int colors[][3] = {{0, 0, 0},       {0, 0, 0},       {0, 0, 0},
                                    {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};
    SetColorTableRGB(colors, 6);
}

ButtonWidget::~ButtonWidget() = default;

void ButtonWidget::SetFont(Font* font)
{
    mFont = font;
}

bool ButtonWidget::IsButtonDown()
{
    // A button that is held while the pointer has slid off looks released, and looks pressed again
    // when the pointer returns.
    return mIsDown && mIsOver && !mDisabled;
}

void ButtonWidget::DrawButtonImage(Graphics* g, Image* image, const Rect& rect, int x, int y)
{
    if (rect.mWidth == 0)
        g->DrawImage(image, x, y);
    else
        g->DrawImageRegion(image, x, y, rect);
}

void ButtonWidget::SetDisabled(bool disabled)
{
    Widget::SetDisabled(disabled);
    if (mDisabled)
        MarkDirty();
}

bool ButtonWidget::LooksDifferentWhenOver()
{
    return mIsDown || HaveState(mOverImage, mOverRect) || GetColor(0) != GetColor(1);
}

void ButtonWidget::MouseEnter()
{
    // A fade-out may still be running from the last visit. Without a fade-in speed nothing would
    // raise its alpha again, so it is cleared and Draw shows the over image at full strength
    // through its plain hover case.
    if (mOverAlphaFadeInSpeed == 0.0 && mOverAlpha > 0.0)
        mOverAlpha = 0.0;
    if (LooksDifferentWhenOver())
        MarkDirty();
    if (mButtonListener)
        mButtonListener->OnButtonEnter(mId);
}

void ButtonWidget::MouseLeave()
{
    // Without a fade-out speed the over image goes at once. With one but no fade-in, alpha is
    // still 0 after the hover, so it must start at 1 or there would be nothing to fade.
    if (mOverAlphaSpeed == 0.0 && mOverAlpha > 0.0)
        mOverAlpha = 0.0;
    else if (mOverAlphaSpeed > 0.0 && mOverAlpha == 0.0)
        mOverAlpha = 1.0; // fade out from full
    if (LooksDifferentWhenOver())
        MarkDirty();
    if (mButtonListener)
        mButtonListener->OnButtonLeave(mId);
}

void ButtonWidget::MouseMove(int x, int y)
{
    if (mButtonListener)
        mButtonListener->OnButtonHover(mId, x, y);
}

void ButtonWidget::MouseButtonDown(int x, int y, int button, int clickCount)
{
    if (mButtonListener)
        mButtonListener->OnButtonPressClicks(mId, clickCount);
    MarkDirty();
}

// A release away from the button, or while the application is in the
// background, is no click.
void ButtonWidget::MouseButtonUp(int x, int y, int button, int clickCount)
{
    if (mIsOver && mWidgetManager && mWidgetManager->mHasFocus && mButtonListener)
        mButtonListener->OnButtonClick(mId);
    MarkDirty();
}

void ButtonWidget::Update()
{
    Widget::Update();
    if (mIsDown && mIsOver && mButtonListener)
        mButtonListener->OnButtonHeld(mId);

    // While the button is held with the pointer outside, neither case applies and the alpha stands
    // still. A fade-out at speed 0.3 runs 1.0, 0.7, 0.4, 0.1 and then stops at 0 instead of -0.2;
    // that last step also marks the widget dirty, so the over image is really gone from the
    // screen.
    if (!mIsDown && !mIsOver && mOverAlpha > 0.0) {
        if (mOverAlphaSpeed > 0.0) {
            mOverAlpha -= mOverAlphaSpeed;
            if (mOverAlpha < 0.0)
                mOverAlpha = 0.0;
        } else {
            mOverAlpha = 0.0;
        }
        MarkDirty();
    } else if (mIsOver && mOverAlphaFadeInSpeed > 0.0 && mOverAlpha < 1.0) {
        mOverAlpha += mOverAlphaFadeInSpeed;
        if (mOverAlpha > 1.0)
            mOverAlpha = 1.0;
        MarkDirty();
    }
}

void ButtonWidget::EnsureFont(int pointSize, int charset)
{
    if (mFont || mLabel.empty())
        return;
    // The own font is kept even after SetFont replaces it, so a later SetFont(nullptr) reuses it
    // instead of making another.
    if (!mOwnFont) {
        WidgetHost* app = mWidgetManager ? mWidgetManager->mApp : nullptr;
        mOwnFont = MakeSysFont(app, "Arial Unicode MS", pointSize, charset);
    }
    mFont = mOwnFont.get();
}

void ButtonWidget::DrawLabel(Graphics* g, int x, int y, bool highlighted)
{
    g->SetColor(GetColor(highlighted ? 1 : 0));
    g->DrawString(mLabel, x, y);
}

void ButtonWidget::Draw(Graphics* g)
{
    if (mBtnNoDraw)
        return;
    EnsureFont(10, 0);

    // Inverting swaps both looks: an inverted button is drawn pressed at rest and released while
    // it is held.
    const bool pressed = IsButtonDown() != mInverted;

    const int labelWidth = mFont ? mFont->StringWidth(mLabel) : 0;
    const int fontHeight = mFont ? mFont->GetHeight() : 0;
    const int ascent = mFont ? mFont->GetAscent() : 0;
    int labelX = 0;
    if (mLabelJustify == 0)
        labelX = (mWidth - labelWidth) / 2;
    else if (mLabelJustify == 1)
        labelX = mWidth - labelWidth;
    // Text is placed by its baseline, so the ascent is added to the centred top. With height 40,
    // font height 16 and ascent 12, that is (40 - 16) / 2 + 12 = 24.
    const int labelY = (mHeight - fontHeight) / 2 + ascent;
    g->SetFont(mFont);

    // Only these two pointers decide; a button that has just an over or disabled image still gets
    // the frame look.
    if (!mButtonImage && !mDownImage) {
        // The frame look: a face with a light and a dark bevel.
        const int w = mWidth, h = mHeight;
        if (!mFrameNoDraw) {
            g->SetColor(GetColor(5));
            g->FillRect(0, 0, w, h);
            // Light and dark change places when pressed, which makes the face look sunken. The
            // bottom and right strips run the full length and are drawn last, so they own the
            // corners they share with the top and left ones.
            g->SetColor(GetColor(pressed ? 2 : 3));
            g->FillRect(0, 0, w - 1, 1);
            g->FillRect(0, 0, 1, h - 1);
            g->SetColor(GetColor(pressed ? 3 : 2));
            g->FillRect(0, h - 1, w, 1);
            g->FillRect(w - 1, 0, 1, h);
            g->SetColor(GetColor(4));
            if (pressed) {
                g->FillRect(1, 1, w - 3, 1);
                g->FillRect(1, 1, 1, h - 3);
            } else {
                g->FillRect(1, h - 2, w - 2, 1);
                g->FillRect(w - 2, 1, 1, h - 2);
            }
        }
        // The label moves one pixel down and right along with the sunken face.
        const int shift = pressed ? 1 : 0;
        DrawLabel(g, labelX + shift, labelY + shift, mIsOver);
        return;
    }

    if (pressed) {
        // Without a down state the over image stands in, and failing that the normal image shifted
        // by one pixel. The normal image is surely set at that point, since the frame case has
        // already taken buttons with neither image.
        if (HaveState(mDownImage, mDownRect))
            DrawButtonImage(g, mDownImage, mDownRect, 0, 0);
        else if (HaveState(mOverImage, mOverRect))
            DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
        else
            DrawButtonImage(g, mButtonImage, mNormalRect, 1, 1);
    } else if (mDisabled && HaveState(mDisabledImage, mDisabledRect)) {
        DrawButtonImage(g, mDisabledImage, mDisabledRect, 0, 0);
    } else if (mOverAlpha > 0.0 && HaveState(mOverImage, mOverRect)) {
        // The normal image is needed beneath only while the over image is partly transparent.
        if (HaveState(mButtonImage, mNormalRect) && mOverAlpha < 1.0)
            DrawButtonImage(g, mButtonImage, mNormalRect, 0, 0);
        g->SetModulateImages(true);
        // The alpha reaches the image through the colour, so modulation must be on for this draw
        // and off again afterwards, or later images would be tinted too. A fade of 0.5 gives
        // int(127.5) = 127.
        g->SetColor(Color(255, 255, 255, int(mOverAlpha * 255)));
        DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
        g->SetModulateImages(false);
    } else if ((mIsOver || mIsDown) && HaveState(mOverImage, mOverRect)) {
        DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
    } else if (HaveState(mButtonImage, mNormalRect)) {
        DrawButtonImage(g, mButtonImage, mNormalRect, 0, 0);
    }
    DrawLabel(g, labelX, labelY, pressed || mIsOver);
}

} // namespace Zelk
