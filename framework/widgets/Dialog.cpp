/*
 * Shows a message with a header, wrapped lines, a footer and up to two buttons, and can block its
 * caller until one is clicked. The buttons are owned here but live in the widget manager as
 * siblings, so attaching, detaching, reordering and resizing the dialog must each be repeated for
 * them. A click comes back through OnButtonClick, which stores the result and tells the listener.
 * WaitForResult runs application steps until that result appears, and a shared Outcome carries it
 * past the dialog's deletion. GetPreferredHeight and Draw compute the same layout and must be
 * changed together.
 */
#include "framework/widgets/Dialog.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/DialogListener.h"
#include "framework/widgets/SysFontMaker.h"
#include "framework/widgets/WidgetHost.h"
#include "framework/widgets/WidgetManager.h"

namespace Zelk {

const std::wstring DIALOG_YES_STRING = L"YES";
const std::wstring DIALOG_NO_STRING = L"NO";
const std::wstring DIALOG_OK_STRING = L"OK";
const std::wstring DIALOG_CANCEL_STRING = L"CANCEL";

Dialog::Dialog(Image* componentImage, Image* buttonImage, int dialogId, bool isModal, const std::wstring& header,
               const std::wstring& lines, const std::wstring& footer, int buttonMode)
    : mDialogListener(gWidgetHost), mComponentImage(componentImage), mDialogHeader(header), mDialogFooter(footer),
      mDialogLines(lines), mButtonMode(buttonMode), mButtonHeight(buttonImage ? buttonImage->GetHeight() : 24),
      mId(dialogId), mIsModal(isModal), mOutcome(std::make_shared<Outcome>())
{
    mContentInsets = Insets{24, 24, 24, 24};
    mHasAlpha = true;
    mHasTransparencies = true;
    mPriority = 1;

    // OK and Cancel reuse the yes and no buttons and ids, so callers get DIALOG_ID_YES for OK. In
    // footer mode the footer text becomes the label of a single yes button; other modes have no
    // buttons.
    if (buttonMode == BUTTONS_YES_NO || buttonMode == BUTTONS_OK_CANCEL) {
        mYesButton = std::make_unique<DialogButton>(buttonImage, DIALOG_ID_YES, this);
        mNoButton = std::make_unique<DialogButton>(buttonImage, DIALOG_ID_NO, this);
        const bool yesNo = buttonMode == BUTTONS_YES_NO;
        mYesButton->mLabel = yesNo ? DIALOG_YES_STRING : DIALOG_OK_STRING;
        mNoButton->mLabel = yesNo ? DIALOG_NO_STRING : DIALOG_CANCEL_STRING;
    } else if (buttonMode == BUTTONS_FOOTER) {
        mYesButton = std::make_unique<DialogButton>(buttonImage, DIALOG_ID_YES, this);
        mYesButton->mLabel = footer;
    }

    // Each dialog has a table of its own. Plain buttons (no button image)
    // have a light face, so their labels are black.
    int colors[][3] = {{255, 255, 255}, {255, 255, 0},   {255, 255, 255}, {255, 255, 255},
                       {255, 255, 255}, {80, 80, 80},    {255, 255, 255}};
    if (!buttonImage) {
        for (int i : {3, 4})
            colors[i][0] = colors[i][1] = colors[i][2] = 0;
    }
    SetColorTableRGB(colors, 7);
}

Dialog::~Dialog()
{
    // A WaitForResult further up the stack may hold its own reference to this outcome, and after
    // deletion it is all that call can read.
    mOutcome->deleted = true;
    mOutcome->result = mResult;
    mYesButton.reset();
    mNoButton.reset();
    mHeaderFont.reset();
    mLinesFont.reset();
}

void Dialog::SetButtonFont(Font* font)
{
    if (mYesButton)
        mYesButton->SetFont(font);
    if (mNoButton)
        mNoButton->SetFont(font);
}

void Dialog::SetHeaderFont(Font* font)
{
    // The dialog keeps a duplicate, so the caller's font stays the caller's. Null drops the
    // current one, and EnsureFonts then makes the default at the next draw or measurement.
    mHeaderFont.reset(font ? font->Duplicate() : nullptr);
}

void Dialog::SetLinesFont(Font* font)
{
    mLinesFont.reset(font ? font->Duplicate() : nullptr);
}

void Dialog::EnsureFonts()
{
    // A dialog can be measured before it is attached to a manager, so the global host serves until
    // then.
    WidgetHost* app = mWidgetManager ? mWidgetManager->mApp : gWidgetHost;
    if (!mHeaderFont)
        mHeaderFont = MakeSysFont(app, "Arial Unicode MS", 14, 0);
    if (!mLinesFont)
        mLinesFont = MakeSysFont(app, "Arial Unicode MS", 12, 0);
}

bool Dialog::IsModal()
{
    return mIsModal;
}

void Dialog::SetColor(int index, const Color& color)
{
    Widget::SetColor(index, color);
    if (index == 3 || index == 4) {
        // Entries 3 and 4 of the dialog are the buttons' label colours, plain and hovered, which
        // are entries 0 and 1 in the button's own table.
        for (DialogButton* button : {mYesButton.get(), mNoButton.get()})
            if (button)
                button->SetColor(index - 3, color);
    }
}

void Dialog::Attached(WidgetManager* manager)
{
    Widget::Attached(manager);
    for (DialogButton* button : {mYesButton.get(), mNoButton.get()})
        if (button)
            manager->AddWidget(button);
}

void Dialog::Detached(WidgetManager* manager)
{
    Widget::Detached(manager);
    for (DialogButton* button : {mYesButton.get(), mNoButton.get()})
        if (button)
            manager->RemoveWidget(button);
}

void Dialog::OrderChanged()
{
    if (!mWidgetManager)
        return;
    // Raising the dialog alone would put it over its sibling buttons and hide them.
    for (DialogButton* button : {mYesButton.get(), mNoButton.get()})
        if (button)
            mWidgetManager->MoveAbove(button, this);
}

// The buttons sit on the bottom edge of the content area, in manager
// coordinates (they are the dialog's siblings).
void Dialog::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    const Insets& bg = mBackgroundInsets;
    const Insets& content = mContentInsets;
    const int buttonY = y + height - content.mBottom - bg.mBottom - mButtonHeight;
    const int left = x + bg.mLeft + content.mLeft;
    if (mYesButton && mNoButton) {
        // Both buttons share what is left after insets, side padding and the gap. For x 100, width
        // 300, content insets 24 and a gap of 8, with no padding or background insets, each is
        // (300 - 48 - 8) / 2 = 122 wide: yes starts at 124, no at 254, and no ends at 376, 24
        // short of the right edge.
        const int buttonWidth = (width - 2 * mButtonSidePadding - content.mRight - bg.mRight - bg.mLeft -
                                 content.mLeft - mButtonHorzSpacing) /
                                2;
        const int yesX = left + mButtonSidePadding;
        mYesButton->Resize(yesX, buttonY, buttonWidth, mButtonHeight);
        mNoButton->Resize(yesX + buttonWidth + mButtonHorzSpacing, buttonY, buttonWidth, mButtonHeight);
    } else if (mYesButton) {
        mYesButton->Resize(left, buttonY, width - content.mRight - bg.mRight - bg.mLeft - content.mLeft,
                           mButtonHeight);
    }
}

void Dialog::SetCursor(int kind)
{
    WidgetHost* app = mWidgetManager ? mWidgetManager->mApp : nullptr;
    if (app)
        app->SetCursor(kind);
}

void Dialog::MouseButtonDown(int x, int y, int button, int clickCount)
{
    // Only a single click takes hold; the second press of a double click starts no drag.
    if (clickCount != 1)
        return;
    SetCursor(CURSOR_DRAGGING);
    mDragging = true;
    // The grip is kept in the dialog's own coordinates, as the mouse positions are.
    mDragMouseX = x;
    mDragMouseY = y;
}

void Dialog::MouseButtonUp(int x, int y, int button, int clickCount)
{
    if (!mDragging)
        return;
    SetCursor(CURSOR_POINTER);
    mDragging = false;
}

namespace {

// low wins over high when the range is empty.
int Clamp(int value, int low, int high)
{
    if (value > high)
        value = high;
    if (value < low)
        value = low;
    return value;
}

} // namespace

// The dialog follows the mouse but never leaves the manager by more than 8
// pixels, and the point it is held by stays 8 pixels inside it.
void Dialog::MouseDrag(int x, int y)
{
    if (!mDragging || !mWidgetManager)
        return;
    // Mouse positions are relative to the dialog's old place, so the move is the distance from the
    // grip. At mX 100 with grip 50, a mouse at 60 gives 110. If the dialog is wider than the
    // manager by more than 16 pixels, the upper limit falls below -8 and -8 wins, which keeps the
    // left edge near the manager's.
    const int newX = Clamp(mX - mDragMouseX + x, -8, mWidgetManager->mWidth - mWidth + 8);
    const int newY = Clamp(mY - mDragMouseY + y, -8, mWidgetManager->mHeight - mHeight + 8);
    // The grip is worked out again for the new place. After a free move it is unchanged, but when
    // an edge stopped the dialog it shifts: from mX 0 with grip 50 and the mouse at 30, the dialog
    // stops at -8 and the grip becomes 0 + 8 + 30 = 38. This must run before Move changes mX and
    // mY.
    mDragMouseX = Clamp(mX - newX + x, 8, mWidth - 9);
    mDragMouseY = Clamp(mY - newY + y, 8, mHeight - 9);
    Move(newX, newY);
}

void Dialog::OnButtonPress(intptr_t id)
{
    if ((id == DIALOG_ID_YES || id == DIALOG_ID_NO) && mDialogListener)
        mDialogListener->OnDialogButtonPress(mId, int(id));
}

void Dialog::OnButtonClick(intptr_t id)
{
    if (id != DIALOG_ID_YES && id != DIALOG_ID_NO)
        return;
    // Stored before the listener runs, because the listener may close and delete the dialog; the
    // destructor then copies this value into the outcome. For the same reason no member is touched
    // after the call.
    mResult = int32_t(id);
    if (mDialogListener)
        mDialogListener->OnDialogButtonClick(mId, int(id));
}

// The dialog may be closed, and so deleted, by whatever runs inside a step:
// after each step only the shared outcome is read until it is known to live.
int Dialog::WaitForResult(bool kill)
{
    WidgetHost* app = gWidgetHost;
    // A reference and an id of its own, as both are needed after steps that may have destroyed the
    // members.
    std::shared_ptr<Outcome> outcome = mOutcome;
    const int id = mId;
    // The deleted flag must be tested before the members to its right. The wait also ends without
    // a result when a step returns false or the dialog has left its manager; without a host it
    // doesn't start.
    while (app && !outcome->deleted && mWidgetManager && mResult == NO_RESULT) {
        if (!app->AppStep(nullptr))
            break;
    }
    if (outcome->deleted)
        return outcome->result;
    const int result = mResult;
    // Only this dialog: another may have taken its id since.
    if (kill && app && app->FindDialog(id) == this)
        app->CloseDialogById(id);
    return result;
}

int Dialog::GetPreferredHeight(int width)
{
    EnsureFonts();
    const Insets& bg = mBackgroundInsets;
    const Insets& content = mContentInsets;
    int height = bg.mTop + bg.mBottom + content.mTop + content.mBottom;
    bool anything = false;
    if (!mDialogHeader.empty() && mHeaderFont) {
        height += mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding();
        anything = true;
    }
    if (!mDialogLines.empty() && mLinesFont) {
        if (anything)
            height += mSpaceAfterHeader;
        Graphics g;
        g.SetFont(mLinesFont.get());
        // The width must equal that of the text box in Draw, including the 4 pixels of margin, or
        // the lines would wrap differently and the height would be wrong.
        height += GetWrappedTextHeight(&g, mDialogLines,
                                       width - content.mRight - content.mLeft - bg.mRight - bg.mLeft - 4,
                                       mLinesFont->GetLineSpacing() + mLineSpacingOffset);
        anything = true;
    }
    if (!mDialogFooter.empty() && mButtonMode != BUTTONS_FOOTER && mHeaderFont) {
        if (anything)
            height += 8;
        height += mHeaderFont->GetLineSpacing();
        anything = true;
    }
    if (mYesButton) {
        if (anything)
            height += 8;
        // Buttons need a gap of 8 plus their height, and 8 more when text stands above. With
        // content insets of 24, no background insets, no text and 24 pixel buttons, the total is
        // 48 + 8 + 24 = 80.
        height += 8 + mButtonHeight;
    }
    return height;
}

void Dialog::Draw(Graphics* g)
{
    EnsureFonts();
    const Insets& bg = mBackgroundInsets;
    const Insets& content = mContentInsets;

    if (!mComponentImage) {
        g->SetColor(GetColorOr(6, Color(255, 255, 255)));
        g->DrawRect(12, 12, mWidth - 25, mHeight - 25);
        g->SetColor(GetColorOr(5, Color(80, 80, 80)));
        g->FillRect(13, 13, mWidth - 26, mHeight - 26);
        g->SetColor(Color(0, 0, 0, 128));
        // The half-transparent shadow is two strips that meet but don't overlap, since an overlap
        // would be darkened twice. At height 100 the right strip covers rows 24 to 87 and the
        // bottom one starts at 88.
        g->FillRect(mWidth - 12, 24, 12, mHeight - 36);
        g->FillRect(24, mHeight - 12, mWidth - 24, 12);
    } else {
        g->DrawNineSliceImage(Rect(bg.mLeft, bg.mTop, mWidth - bg.mRight - bg.mLeft, mHeight - bg.mBottom - bg.mTop),
                              mComponentImage);
    }

    int y = content.mTop + bg.mTop;
    if (!mDialogHeader.empty() && mHeaderFont) {
        // From here y is the header's baseline; the step after drawing moves it on to the top of
        // the lines, so header and gap together take up what GetPreferredHeight counts for them.
        y += mHeaderFont->GetAscent() - mHeaderFont->GetAscentPadding();
        g->SetFont(mHeaderFont.get());
        g->SetColor(GetColor(0));
        DrawCenteredText(g, y, mDialogHeader);
        y += mHeaderFont->GetHeight() - mHeaderFont->GetAscent() + mSpaceAfterHeader;
    }

    int linesHeight = 0;
    if (mLinesFont) {
        g->SetFont(mLinesFont.get());
        g->SetColor(GetColor(1));
        const Rect box(bg.mLeft + 2 + content.mLeft, y,
                       mWidth - content.mRight - bg.mLeft - content.mLeft - bg.mRight - 4, 0);
        linesHeight =
            DrawWrappedText(g, box, mDialogLines, mLinesFont->GetLineSpacing() + mLineSpacingOffset, mTextAlign);
    }

    // In footer mode this text is already the button's label, so it isn't drawn a second time.
    if (!mDialogFooter.empty() && mButtonMode != BUTTONS_FOOTER && mHeaderFont) {
        g->SetFont(mHeaderFont.get());
        g->SetColor(GetColor(2));
        DrawCenteredText(g, y + linesHeight + 8 + mHeaderFont->GetLineSpacing(), mDialogFooter);
    }
}

} // namespace Zelk
