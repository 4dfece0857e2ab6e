/*
 * Keeps a widget's basic state and turns changes to it into redraws and mouse updates. Setters for
 * visibility, enabled state and geometry return early when nothing changes; otherwise they store
 * the value, mark areas dirty and, when attached, tell the manager. Mouse codes are decoded here
 * and passed on to the button hooks that derived widgets override.
 */
#include "framework/widgets/Widget.h"

#include "framework/widgets/WidgetHost.h"
#include "framework/widgets/WidgetManager.h"

namespace Zelk {

Widget::Widget() = default;
Widget::~Widget() = default;

void Widget::SetVisible(bool visible)
{
    if (mVisible == visible)
        return;
    mVisible = visible;
    // UpdateTree passes over subtrees noted as resting, and its note includes visibility, so the
    // note must lapse here.
    WakeRestingWalks();
    if (visible)
        MarkDirty();
    else
        MarkDirtyOverlapping();
    if (mWidgetManager)
        mWidgetManager->RecheckMouse();
}

void Widget::SetColorTable(const int (*colors)[4], int count)
{
    // Clearing first drops entries left from a longer table.
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2], colors[i][3]));
    MarkDirty();
}

void Widget::SetColorTableRGB(const int (*colors)[3], int count)
{
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2], 255));
    MarkDirty();
}

void Widget::SetColor(int index, const Color& color)
{
    if (index < 0)
        return;
    // Setting index 5 of an empty table grows it to six entries, with 0 to 4 opaque black.
    if (size_t(index) >= mColors.size())
        mColors.resize(size_t(index) + 1, Color(0, 0, 0, 255));
    mColors[size_t(index)] = color;
    MarkDirty();
}

Color Widget::GetColorOr(int index, const Color& fallback)
{
    if (index >= 0 && size_t(index) < mColors.size())
        return mColors[size_t(index)];
    return fallback;
}

const Color& Widget::GetColor(int index)
{
    // Static, because the returned reference must outlive the call.
    static const Color black(0, 0, 0, 255);
    if (index >= 0 && size_t(index) < mColors.size())
        return mColors[size_t(index)];
    return black;
}

void Widget::SetDisabled(bool disabled)
{
    if (mDisabled == disabled)
        return;
    mDisabled = disabled;
    if (disabled && mWidgetManager)
        mWidgetManager->ForgetWidget(this);
    MarkDirty();
    // Replays the last mouse position, so a widget enabled under a resting mouse needs no movement
    // to be noticed.
    if (!disabled && mWidgetManager && Contains(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY))
        mWidgetManager->MousePosition(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
}

void Widget::SetHandCursor(bool on)
{
    if (mWidgetManager && mWidgetManager->mApp)
        mWidgetManager->mApp->SetCursor(on ? CURSOR_HAND : CURSOR_POINTER);
}

void Widget::SetRect(const Rect& rect)
{
    Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

void Widget::Resize(int x, int y, int width, int height)
{
    if (mX == x && mY == y && mWidth == width && mHeight == height)
        return;
    WakeRestingWalks();
    // Must run before the new geometry is stored, since the overlap is found from the current
    // rectangle.
    MarkDirtyOverlapping(); // the area it leaves
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    MarkDirty();
    if (mWidgetManager)
        mWidgetManager->RecheckMouse();
}

void Widget::Move(int x, int y)
{
    Resize(x, y, mWidth, mHeight);
}

bool Widget::WantsFocus()
{
    return mWantsFocus;
}

void Widget::DrawOverlayAt(Graphics* g, int priority)
{
    DrawOverlay(g);
}

void Widget::GotFocus()
{
    mHasFocus = true;
}

void Widget::LostFocus()
{
    mHasFocus = false;
}

void Widget::KeyDown(int key)
{
    if (key != KEYCODE_TAB || !mWidgetManager)
        return;
    Widget* next = mWidgetManager->IsKeyDown(KEYCODE_SHIFT) ? mTabPrev : mTabNext;
    if (next)
        mWidgetManager->SetFocus(next);
}

void Widget::DecodeClick(int clickCode, int& button, int& clickCount)
{
    // Tested first, or code 3 would decode as a left button click with count 3. Code -2 gives
    // button 1, count 2.
    if (clickCode == 3) {
        button = 2;
        clickCount = 1;
    } else if (clickCode < 0) {
        button = 1;
        clickCount = -clickCode;
    } else {
        button = 0;
        clickCount = clickCode;
    }
}

void Widget::MouseDown(int x, int y, int clickCode)
{
    int button, clickCount;
    DecodeClick(clickCode, button, clickCount);
    MouseButtonDown(x, y, button, clickCount);
}

void Widget::MouseUp(int x, int y, int clickCode)
{
    MouseUpAt(x, y);
    int button, clickCount;
    DecodeClick(clickCode, button, clickCount);
    MouseButtonUp(x, y, button, clickCount);
}

int Widget::GetNumDigits(int number)
{
    int digits = 1;
    // For 250 the bound passes 10 and 100 and stops at 1000, giving 3. It is 64-bit because
    // ten-digit numbers push it to 10000000000. Negative numbers give 1.
    for (int64_t bound = 10; number >= bound; bound *= 10)
        ++digits;
    return digits;
}

bool Widget::Contains(int x, int y)
{
    // The sums are 64-bit so that a far edge beyond the int range doesn't overflow.
    return x >= mX && int64_t(x) < int64_t(mX) + mWidth && y >= mY && int64_t(y) < int64_t(mY) + mHeight;
}

Rect Widget::GetInsetRect()
{
    const Insets& in = mMouseInsets;
    return Rect(ClampToInt(int64_t(mX) + in.mLeft), ClampToInt(int64_t(mY) + in.mTop),
                ClampToInt(int64_t(mWidth) - in.mLeft - in.mRight), ClampToInt(int64_t(mHeight) - in.mTop - in.mBottom));
}

} // namespace Zelk
