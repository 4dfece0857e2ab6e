/*
 * Draws a dialog button in two layers, the box and then the label centred on it. A nonzero width
 * of the normal cell selects one cell per state; otherwise the whole component image serves all
 * states. Without an image, the base class does the drawing.
 */
#include "framework/widgets/DialogButton.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace Zelk {

DialogButton::DialogButton(Image* componentImage, int id, ButtonListener* listener)
    : ButtonWidget(id, listener), mComponentImage(componentImage)
{
    mDoFinger = true;
    static const int colors[][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                                    {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};
    SetColorTableRGB(colors, 6);
}

void DialogButton::Draw(Graphics* g)
{
    if (!mComponentImage) {
        ButtonWidget::Draw(g);
        return;
    }
    EnsureFont(12, 1);
    const bool pressed = IsButtonDown();
    const Rect area(0, 0, mWidth, mHeight);
    int shiftX = 0, shiftY = 0;

    if (mNormalRect.mWidth != 0) {
        if (mDisabled && mDisabledRect.mWidth > 0 && mDisabledRect.mHeight > 0) {
            g->DrawNineSlice(mDisabledRect, area, mComponentImage);
        } else if (pressed) {
            g->DrawNineSlice(mDownRect, area, mComponentImage);
        } else if (mOverAlpha > 0.0) {
            // During a fade the normal cell lies under the hovered one, whose alpha follows
            // mOverAlpha: 0.5 gives 127.
            if (mOverAlpha < 1.0)
                g->DrawNineSlice(mNormalRect, area, mComponentImage);
            g->SetModulateImages(true);
            g->SetColor(Color(255, 255, 255, int(mOverAlpha * 255)));
            g->DrawNineSlice(mOverRect, area, mComponentImage);
            g->SetModulateImages(false);
        } else {
            g->DrawNineSlice(mIsOver ? mOverRect : mNormalRect, area, mComponentImage);
        }
        // Shifting after the box is drawn moves only the label; with a whole image, the shift
        // comes first and moves both.
        if (pressed) {
            shiftX = mTranslateX;
            shiftY = mTranslateY;
            g->Translate(shiftX, shiftY);
        }
    } else {
        if (pressed) {
            shiftX = mTranslateX;
            shiftY = mTranslateY;
            g->Translate(shiftX, shiftY);
        }
        g->DrawNineSliceImage(area, mComponentImage);
    }

    if (mFont) {
        g->SetFont(mFont);
        const int ascent = mFont->GetAscent();
        const int x = mTextOffsetX + (mWidth - mFont->StringWidth(mLabel)) / 2;
        // With height 30, ascent 12 and padding 2, y is (30 - 2 - 2 + 12 - 1) / 2 = 18.
        const int y = mTextOffsetY + (mHeight - ascent / 6 - mFont->GetAscentPadding() + ascent - 1) / 2;
        DrawLabel(g, x, y, mIsOver);
    }
    // Undoes the pressed shift, which is zero otherwise.
    g->Translate(-shiftX, -shiftY);
}

} // namespace Zelk
