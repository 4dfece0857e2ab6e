/*
 * Edits one line of text in place, with a caret, a selection, the clipboard, one saved undo state
 * and sideways scrolling. Key codes and characters both end in ProcessKey, while the mouse
 * handlers turn a pixel position into a caret index. They share the text, the caret, the anchor
 * (-1 for no selection) and the first visible index, which are clamped to the text before it is
 * measured or cut. Drawing goes straight to the target at normal size, and through a kept picture
 * of the text while the field is scaled.
 */
#include "game/ui/UiEdit.h"

#include "framework/app/ZelkAppBase.h"
#include "framework/base/StringUtil.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/core/CursorManager.h"
#include "game/core/GameServices.h"
#include "game/ui/UiAttributes.h"
#include "platform/Platform.h"

#include <algorithm>
#include <memory>

namespace {

// Compared with the key argument only, because the same numbers are also printable characters: 46
// is Delete as a key but a full stop as a character, 37 is Left but also a percent sign.
enum : int {
    KEY_BACKSPACE = 8,
    KEY_END = 35,
    KEY_HOME = 36,
    KEY_LEFT = 37,
    KEY_RIGHT = 39,
    KEY_DELETE = 46,
};
// Control with a letter arrives as the character numbered by the letter's place in the alphabet,
// so V, the 22nd letter, gives 22.
enum : char16_t { CHAR_COPY = 3, CHAR_PASTE = 22, CHAR_CUT = 24, CHAR_UNDO = 26 };

// The application of the widget manager the field is in; the framework's
// application while it is in none.
Zelk::ZelkAppBase* AppOf(const Zelk::WidgetManager* manager)
{
    return manager ? static_cast<Zelk::ZelkAppBase*>(manager->mApp) : Zelk::gAppBase;
}

} // namespace

UiEdit::UiEdit(UiElement* owner, GameServices* services) : UiElement(owner, services) { mNoUpdateFraction = true; }

UiEdit::~UiEdit() = default;

void UiEdit::Load(const XmlNode& node, GameServices* context)
{
    UiElement::Load(node);
    mHighlightColor = Zelk::Color();
    UiGetAttrColor(node, L"hilite_color", mHighlightColor);
    UiReadTextAttrs(node, context, [this](int layer, const UiTextAttr& attr) {
        SetTextAttr(layer, attr.font, attr.color, attr.hoverColor);
    });
    UiTextureAttr carry;
    UiBackground::Load(node, context, carry, mWidth, mHeight,
                       [this](int state, const UiPicture& picture) { SetTexture(state, picture.image, picture.source); });
}

void UiEdit::SetTexture(int state, Zelk::Image* image, const Zelk::Rect& source)
{
    mBackground.Set(state, image, source);
}

void UiEdit::SetAllTextures(Zelk::Image* image) { mBackground.SetAll(image); }

void UiEdit::SetTextAttr(int layer, Zelk::Font* font, Zelk::Color color, Zelk::Color highlightColor)
{
    mLayers.Set(layer, font, color, highlightColor, color);
}

// The anchor at 0 and the caret at the end select the whole text. With showStart the view stays at
// the beginning although the caret is at the end; otherwise it scrolls until the caret shows.
void UiEdit::SetText(const std::wstring& text, bool showStart)
{
    mText = text;
    mCaret = int(mText.size());
    mAnchor = 0;
    if (showStart)
        mFirstVisible = 0;
    else
        KeepCaretVisible(true);
    MarkDirty();
}

// Latin letters, digits, the underscore and the Cyrillic letters U+0410 to U+044F make up words.
// Anything else ends one, so "ab-cd" is two words.
bool UiEdit::IsWordChar(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           (c >= 0x410 && c <= 0x44F) || c == u'_';
}

void UiEdit::ClampIndices()
{
    const int length = int(mText.size());
    mCaret = std::clamp(mCaret, 0, length);
    if (mAnchor != -1)
        mAnchor = std::clamp(mAnchor, 0, length);
    // Stops at the last character rather than the end, so a text that is not empty keeps at least
    // one character in view.
    mFirstVisible = std::clamp(mFirstVisible, 0, std::max(length - 1, 0));
}

// Zero without a font and for an empty or reversed range. The indices must already lie within the
// text, since substr throws for a start beyond its end; callers clamp first.
int UiEdit::TextWidth(int from, int to) const
{
    Zelk::Font* font = mLayers.GetNormalFont();
    if (!font || to <= from)
        return 0;
    return font->StringWidth(mText.substr(size_t(from), size_t(to - from)));
}

// Needs an anchor other than -1, which would turn into a huge size_t. The caret may be on either
// side of it: caret 2 and anchor 5 erase three characters and leave the caret at 2.
void UiEdit::EraseSelection()
{
    const int start = std::min(mCaret, mAnchor), end = std::max(mCaret, mAnchor);
    mText.erase(size_t(start), size_t(end - start));
    mCaret = start;
    mAnchor = -1;
}

// Checks neither the length limit nor the selection; ProcessKey erases the selection before the
// call and cuts the text to the limit afterwards.
void UiEdit::Insert(const std::wstring& text)
{
    mText.insert(size_t(mCaret), text);
    mCaret += int(text.size());
}

int UiEdit::CharIndexAtX(int x, int y)
{
    ClampIndices();
    int index = 0;
    for (int i = mFirstVisible; i < int(mText.size()); ++i) {
        const int before = TextWidth(mFirstVisible, i), through = TextWidth(mFirstVisible, i + 1);
        // The caret goes behind a character once x passes its middle; the 5 covers the 4 pixels by
        // which the text is drawn inset, plus one. With characters 10 wide the limits are 10, 20
        // and 30, so x = 12 gives the index after the first visible character.
        if (x >= (before + through) / 2 + 5)
            index = i + 1;
    }
    return index;
}

// Scrolls by one character, or by ten with bigSteps so that the view does not shift at every caret
// move. From first visible 25 with the caret at 12, big steps go to 15 and then 5, small ones stop
// at 12.
void UiEdit::KeepCaretVisible(bool bigSteps)
{
    const int step = bigSteps ? 10 : 1;
    ClampIndices();
    while (mCaret < mFirstVisible) {
        mFirstVisible = std::max(mFirstVisible - step, 0);
        MarkDirty();
    }
    if (!mLayers.GetNormalFont() || mWidth <= 8)
        return;
    // Stops at the last character: a field narrower than a character would
    // otherwise scroll for ever.
    const int last = std::max(int(mText.size()) - 1, 0);
    // The 8 is the 4 pixel margin on both sides. A field 108 wide scrolls as soon as the caret is
    // 100 pixels or more from the first visible character.
    while (mFirstVisible < last && TextWidth(0, mCaret) - TextWidth(0, mFirstVisible) >= mWidth - 8) {
        mFirstVisible = std::min(mFirstVisible + step, last);
        MarkDirty();
    }
}

// Puts the anchor at the word's start and the caret behind its last character. In "ab cd" with the
// caret at 3 the anchor stays at 3, the caret runs to 4 and the last step makes it 5, which
// selects "cd". At the end of the text nothing is selected.
void UiEdit::SelectWordAtCaret()
{
    ClampIndices();
    const int length = int(mText.size());
    if (mCaret >= length)
        return;
    mAnchor = mCaret;
    while (mAnchor > 0 && IsWordChar(char16_t(mText[size_t(mAnchor - 1)])))
        --mAnchor;
    while (mCaret + 1 < length && IsWordChar(char16_t(mText[size_t(mCaret + 1)])))
        ++mCaret;
    if (mCaret < length)
        ++mCaret;
}

// Takes either a key code with c = 0 or a character with key = 0. The branches may leave the caret
// one outside the text; the common end clamps it, scrolls, tidies the selection and stores the
// undo state.
void UiEdit::ProcessKey(int key, char16_t c)
{
    mTextImage.Drop();
    const bool shift = mWidgetManager && mWidgetManager->IsKeyDown(Zelk::KEYCODE_SHIFT);
    const bool ctrl = mWidgetManager && mWidgetManager->IsKeyDown(Zelk::KEYCODE_CONTROL);
    if (key == Zelk::KEYCODE_SHIFT || key == Zelk::KEYCODE_CONTROL)
        return;

    ClampIndices();
    bool changed = false;
    bool moved = false; // a caret move: drops the selection without Shift
    // Shift fixes the anchor before the caret moves, so the move extends a selection from here. If
    // the caret then stays put, the two are equal and the anchor is dropped at the end.
    if (shift && mAnchor == -1)
        mAnchor = mCaret;
    const std::wstring beforeText = mText;
    const int beforeCaret = mCaret, beforeAnchor = mAnchor;
    Zelk::ZelkAppBase* app = AppOf(mWidgetManager);
    Zelk::Font* font = mLayers.GetNormalFont();
    const int length = int(mText.size());

    if ((c == CHAR_COPY || c == CHAR_CUT) && HasSelection()) {
        const int start = std::min(mCaret, mAnchor), end = std::max(mCaret, mAnchor);
        if (app)
            app->CopyToClipboard(Zelk::WStringToString(mText.substr(size_t(start), size_t(end - start))));
        if (c == CHAR_CUT) {
            EraseSelection();
            changed = true;
        }
    } else if (c == CHAR_PASTE) {
        std::wstring pasted;
        if (app) {
            const std::string clip = app->GetClipboardText();
            // Only the first line is pasted, byte by byte, without characters that have no width
            // in the font: "ab", a line break and "cd" insert "ab".
            for (unsigned char byte : clip) {
                if (byte == '\r' || byte == '\n')
                    break;
                if (font && font->CharWidth(wchar_t(byte)) != 0)
                    pasted.push_back(wchar_t(byte));
            }
            if (!clip.empty()) {
                if (HasSelection())
                    EraseSelection();
                mAnchor = -1;
                Insert(pasted);
                changed = true;
            }
        }
    } else if (c == CHAR_UNDO) {
        mLastEditPos = -1;
        // Swapping rather than copying keeps the state being left, so a second undo brings it
        // back.
        std::swap(mText, mUndoText);
        std::swap(mCaret, mUndoCaret);
        std::swap(mAnchor, mUndoAnchor);
    } else if (key == KEY_LEFT) {
        moved = true;
        if (ctrl) {
            // Goes first over separators, then over the word before them: in "ab cd" the caret
            // moves from 5 to 3, and from 3 to 0.
            while (mCaret > 0 && !IsWordChar(char16_t(mText[size_t(mCaret - 1)])))
                --mCaret;
            while (mCaret > 0 && IsWordChar(char16_t(mText[size_t(mCaret - 1)])))
                --mCaret;
        } else if (!shift && mAnchor != -1) {
            mCaret = std::min(mCaret, mAnchor);
        } else {
            // May give -1 at the start of the text; ClampIndices below brings it back to 0.
            --mCaret;
        }
    } else if (key == KEY_RIGHT) {
        moved = true;
        if (ctrl) {
            // "The character after the caret" is text[caret + 1]; both stop
            // one before the end.
            while (mCaret + 1 < length && IsWordChar(char16_t(mText[size_t(mCaret + 1)])))
                ++mCaret;
            while (mCaret + 1 < length && !IsWordChar(char16_t(mText[size_t(mCaret + 1)])))
                ++mCaret;
        }
        // This step also completes the Control move. In "ab cd" from 0 the loops stop at 2, on the
        // space, and the step reaches 3, the start of "cd". Without Shift an existing selection
        // collapses to its right end instead.
        if (shift || mAnchor == -1)
            ++mCaret;
        else
            mCaret = std::max(mCaret, mAnchor);
    } else if ((key == KEY_BACKSPACE || key == KEY_DELETE) && length > 0) {
        if (HasSelection()) {
            EraseSelection();
            changed = true;
        } else if (key == KEY_BACKSPACE && mCaret > 0) {
            mText.erase(size_t(mCaret - 1), 1);
            --mCaret;
            mAnchor = -1;
            // Backspaces in a row share one undo state. One that leaves the caret at 5 stores 4;
            // the next leaves it at 4, which matches, so changed stays false and the text from
            // before the run is kept.
            changed = mCaret != mLastEditPos;
            mLastEditPos = mCaret - 1;
        } else if (key == KEY_DELETE && mCaret < length) {
            mText.erase(size_t(mCaret), 1);
            mAnchor = -1;
            // Delete does not move the caret, so a run of them is recognised by the same index,
            // not by one less.
            changed = mCaret != mLastEditPos;
            mLastEditPos = mCaret;
        }
    } else if (key == KEY_HOME) {
        moved = true;
        mCaret = 0;
    } else if (key == KEY_END) {
        moved = true;
        mCaret = length;
    } else if (c >= 0x20 && font && font->StringWidth(std::wstring(1, wchar_t(c))) > 0) {
        if (HasSelection()) {
            EraseSelection();
            changed = true;
        } else {
            // Typing on directly after the last edit continues its run: with that edit at 4 the
            // caret is now 5, equal to 4 + 1, and no new undo state is taken.
            changed = mCaret != mLastEditPos + 1;
            mLastEditPos = mCaret;
            mAnchor = -1;
        }
        Insert(std::wstring(1, wchar_t(c)));
        // Scrolls in single steps first, so typing at the right edge moves the view only as far as
        // needed; the call with big steps below then finds the caret already in view.
        KeepCaretVisible(false);
    }

    // Cuts at the end of the text, wherever the insertion was, so the indices have to be clamped
    // after it.
    if (int(mText.size()) > kMaxLength)
        mText.resize(kMaxLength);
    ClampIndices();
    // A caret that moved is shown at once for a full blink period, so it stays visible while it
    // travels.
    if (mCaret != beforeCaret) {
        mBlinkCounter = 0;
        mCaretShown = true;
    }
    KeepCaretVisible(true);
    if ((moved && !shift) || mAnchor == mCaret)
        mAnchor = -1;
    if (changed) {
        mUndoText = beforeText;
        mUndoCaret = beforeCaret;
        mUndoAnchor = beforeAnchor;
    }
    MarkDirty();
}

void UiEdit::KeyDown(int key)
{
    if (key < 'A' || key > 'Y')
        ProcessKey(key, 0);
    Zelk::Widget::KeyDown(key);
}

// Passing key 0 keeps a typed character from being taken for the key of the same number.
void UiEdit::KeyChar(wchar_t c) { ProcessKey(0, char16_t(c)); }

bool UiEdit::WantsFocus() { return true; }

void UiEdit::PlaceSystemCaret()
{
    Zelk::ZelkAppBase* app = AppOf(mWidgetManager);
    plat::WindowSystem* windows = plat::Get().windows;
    if (!app || !windows)
        return;
    const Zelk::Point at = GetScreenPos();
    // The inner max keeps the upper limit from falling below the lower, which std::clamp requires:
    // a width of 15 would give 5 and is raised to 10.
    const int x = std::clamp<int>(at.mX, 10, std::max(10, int(app->mWidth) - 10));
    const int y = std::clamp<int>(at.mY, 10, std::max(10, int(app->mHeight) - 10));
    windows->SetSystemCaretPos(app->mMainWindow.load(), x, y);
}

void UiEdit::GotFocus()
{
    Zelk::Widget::GotFocus();
    Zelk::ZelkAppBase* app = AppOf(mWidgetManager);
    plat::WindowSystem* windows = plat::Get().windows;
    if (app && app->mTabletPC && windows) {
        windows->CreateSystemCaret(app->mMainWindow.load());
        // Placed before it is shown, so that it does not appear elsewhere first. LostFocus
        // destroys what is created here, under the same condition.
        PlaceSystemCaret();
        windows->ShowSystemCaret(app->mMainWindow.load(), true);
    }
    mCaretShown = true;
    mBlinkCounter = 0;
    MarkDirty();
}

void UiEdit::LostFocus()
{
    Zelk::Widget::LostFocus();
    Zelk::ZelkAppBase* app = AppOf(mWidgetManager);
    plat::WindowSystem* windows = plat::Get().windows;
    if (app && app->mTabletPC && windows) {
        windows->ShowSystemCaret(app->mMainWindow.load(), false);
        windows->DestroySystemCaret(app->mMainWindow.load());
    }
    mCaretShown = false;
    MarkDirty();
}

void UiEdit::Update()
{
    UiElement::Update();
    if (!mHasFocus)
        return;
    mUpdateRests = false;
    Zelk::ZelkAppBase* app = AppOf(mWidgetManager);
    if (app && app->mTabletPC)
        PlaceSystemCaret();
    if (++mBlinkCounter > kBlinkPeriod) {
        MarkDirty();
        mBlinkCounter = 0;
        mCaretShown = !mCaretShown;
    }
}

void UiEdit::Resize(int x, int y, int width, int height)
{
    UiElement::Resize(x, y, width, height);
    mTextImage.Drop();
    // A narrower field may have left the caret outside the view.
    KeepCaretVisible(false);
}

void UiEdit::MouseEnter() { SelectCursor("text"); }

void UiEdit::MouseLeave() { SelectCursor("normal"); }

void UiEdit::MouseButtonDown(int x, int y, int button, int clickCount)
{
    mAnchor = -1;
    mCaret = CharIndexAtX(x, y);
    if (clickCount > 1) {
        mWordSelectionPending = true;
        SelectWordAtCaret();
    }
    MarkDirty();
    KeepCaretVisible(false);
}

void UiEdit::MouseDrag(int x, int y)
{
    // Only the first drag step sets the anchor, at the caret the press left; later steps move just
    // the caret.
    if (mAnchor == -1)
        mAnchor = mCaret;
    mCaret = CharIndexAtX(x, y);
    MarkDirty();
    KeepCaretVisible(false);
}

void UiEdit::MouseButtonUp(int x, int y, int button, int clickCount)
{
    if (mAnchor == mCaret)
        mAnchor = -1;
    // A drag between the second press and its release moves the caret, so the word is selected
    // afresh at the point of release.
    if (mWordSelectionPending) {
        mAnchor = -1;
        mCaret = CharIndexAtX(x, y);
        mWordSelectionPending = false;
        SelectWordAtCaret();
    }
    MarkDirty();
}

void UiEdit::AddLook(UiLook& look) const
{
    UiElement::AddLook(look);
    mBackground.AddLook(look);
    AddTextLook(look);
    // Not whether the scaled text's picture is made: the draw makes it, and
    // it shows what the look above already holds.
}

// Holds what DrawPasses depends on besides the size. Anything new that it reads must be added here
// too, or a scaled field goes on showing its old picture.
void UiEdit::AddTextLook(UiLook& look) const
{
    mLayers.AddLook(look, UiTextLayers::PLAIN, -1.0f);
    mLayers.AddLook(look, UiTextLayers::HOVER, -1.0f);
    look.Add(mHighlightColor);
    look.Add(mText);
    look.Add(mFirstVisible);
    look.Add(mCaret);
    look.Add(mAnchor);
    look.Add(mCaretShown);
    look.Add(mHasFocus);
}

// Draws the line twice: whole, then again clipped to the selection or to a caret strip 2 pixels
// wide, in the highlight look when focused. Each pass works on its own copy of the graphics, so
// the first clip does not limit the second.
void UiEdit::DrawPasses(Zelk::Graphics* g, int width, int height)
{
    Zelk::Font* font = mLayers.GetNormalFont();
    if (!font)
        return;
    ClampIndices();
    const std::wstring shown = mText.substr(size_t(mFirstVisible));
    const int fieldWidth = std::max(width, 8) - 8; // without overflow at the narrowest
    for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<Zelk::Graphics> copy(g->CreateCopy());
        bool highlight = false;
        if (pass == 0) {
            copy->ClipRect(4, 0, fieldWidth, height);
        } else {
            const int origin = TextWidth(0, mFirstVisible);
            int a = TextWidth(0, mCaret) - origin;
            int b = mAnchor != -1 ? TextWidth(0, mAnchor) - origin : a + 2;
            // Blinking moves the caret's edge by 2 pixels. Without a selection and with a = 30,
            // the strip is 30 to 32 when shown and empty, 32 to 32, when hidden.
            if (!mCaretShown)
                a += 2;
            // A selection can reach beyond the view on both sides; a start scrolled out to the
            // left is negative and becomes 0.
            a = std::clamp(a, 0, fieldWidth);
            b = std::clamp(b, 0, fieldWidth);
            copy->ClipRect(std::min(a, b) + 4, UiCentredTop(height, font->GetHeight()), std::abs(b - a),
                           font->GetHeight());
            highlight = mHasFocus;
            if (highlight) {
                copy->SetColor(mHighlightColor);
                copy->FillRect(0, 0, width, height);
            }
        }
        mLayers.DrawLine(copy.get(), 4, 0, height, shown, highlight ? UiTextLayers::HOVER : UiTextLayers::PLAIN, -1);
    }
}

void UiEdit::Draw(Zelk::Graphics* g)
{
    const int alpha = GetDrawAlpha();
    UiBeginPictures(g, alpha);
    mBackground.Draw(g, mDisabled, mWidth, mHeight);

    if (!IsScaled()) {
        mTextImage.Drop();
        DrawPasses(g, mWidth, mHeight);
        return;
    }
    // The picture is made again when what it shows changed: the caret's
    // blink and the focus go on while an effect scales the field.
    static thread_local UiLook textLook;
    // Cleared at each use, because the swap below leaves the previous look in it.
    textLook.Clear();
    AddTextLook(textLook);
    if (textLook != mTextImageLook || !mTextImage.Fits(mLayoutWidth, mLayoutHeight)) {
        mTextImageLook.Swap(textLook);
        // Drawn at the layout size and stretched afterwards, so the text scales together with the
        // field.
        if (Zelk::MemoryImage* image = mTextImage.Make(mLayoutWidth, mLayoutHeight)) {
            Zelk::Graphics imageGraphics(image);
            DrawPasses(&imageGraphics, mLayoutWidth, mLayoutHeight);
        }
    }
    UiBeginPictures(g, alpha);
    mTextImage.DrawStretched(g, mWidth, mHeight);
}
