/*
 * Holds rows of text, tracks the selected and the marked one, and draws those in view. Load reads
 * the row height, builds the optional scroll bar and ends in Resize, which derives the scroll
 * range from the item count. From then on the bar, if there is one, owns the position: Update
 * copies it into mFirstRow, and a press that scrolls writes its new position back. Items added or
 * cleared later count in the scroll range from the next Resize on. Draw paints the rows directly
 * at normal scale and through an image of layout size when scaled.
 */
#include "game/ui/UiList.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "game/ui/UiAttributes.h"
#include "game/ui/UiScroll.h"

#include <algorithm>

UiList::UiList(UiElement* owner) : UiElement(owner) { mNoUpdateFraction = true; }

UiList::~UiList() = default;

void UiList::Load(const XmlNode& node, GameServices* context)
{
    // Before the element's attributes: its Resize needs the row height.
    UiGetAttrHex(node, L"line_spacing", mRowHeight);
    UiGetAttrHex(node, L"left", mLeftMargin);
    UiGetAttrColor(node, L"sel_color", mSelectionColor);
    UiElement::Load(node);

    // Without a scroll bar the text takes all the width right of the margin; the subtraction is
    // done in 64 bits because layout numbers may be extreme.
    mTextWidth = Zelk::ClampToInt(int64_t(mWidth) - mLeftMargin);
    if (XmlNode element = node.SelectSingle(L"element[@name=\"scroll\"]")) {
        UiScroll* scroll = new UiScroll(this);
        scroll->Load(element, context);
        mScroll = scroll;
        AddChild("scroll", scroll);
        scroll->Resize(Zelk::ClampToInt(int64_t(mWidth) - scroll->mWidth), 0, scroll->mWidth, mHeight);
        // With width 200, a bar 16 wide and margin 10, the bar sits at x 184 and the text gets
        // 174, so the selection fill (margin + text width) ends where the bar begins.
        mTextWidth = Zelk::ClampToInt(int64_t(mWidth) - scroll->mWidth - mLeftMargin);
        int top = 0, bottom = 0;
        if (UiElement* up = scroll->FindChild("up")) {
            up->Move(0, 0);
            top = up->mHeight;
        }
        if (UiElement* down = scroll->FindChild("down")) {
            bottom = Zelk::ClampToInt(int64_t(mHeight) - down->mHeight);
            down->Move(0, bottom);
        }
        if (UiElement* thumb = scroll->FindChild("slider"))
            bottom = Zelk::ClampToInt(int64_t(bottom) - thumb->mHeight);
        // Replaces the track the bar read from its own attributes. The thumb is placed by its top
        // edge, so its height comes off too: height 200, buttons 16 high and a thumb of 20 give a
        // track from 16 to 164.
        scroll->SetTrack(0, top, 0, bottom);
    }

    UiReadTextAttrs(node, context, [this](int layer, const UiTextAttr& attr) {
        SetTextAttr(layer, attr.font, attr.color, attr.disabledColor);
    });
    UiTextureAttr carry;
    UiBackground::Load(node, context, carry, mWidth, mHeight,
                       [this](int state, const UiPicture& picture) { SetTexture(state, picture.image, picture.source); });
    // Read with size 0, 0 because the check mark is not stretched over the widget. Its source is
    // the rest of the image from u, v: a 32 x 32 image with u 8, v 0 gives 24 x 32.
    if (mCheck.Load(node, L"check", context, carry, 0, 0) && mCheck.image)
        mCheck.source = Zelk::Rect(carry.u, carry.v, Zelk::ClampToInt(int64_t(mCheck.image->mWidth) - carry.u),
                                   Zelk::ClampToInt(int64_t(mCheck.image->mHeight) - carry.v));
    // Runs again now that mScroll is set, so the bar gets its range.
    Resize(mLayoutX, mLayoutY, mLayoutWidth, mLayoutHeight);
}

void UiList::SetTextAttr(int layer, Zelk::Font* font, Zelk::Color color, Zelk::Color disabledColor)
{
    // Rows are drawn only plain or disabled, so the plain colour is passed twice.
    mLayers.Set(layer, font, color, color, disabledColor);
}

void UiList::SetTexture(int state, Zelk::Image* image, const Zelk::Rect& source)
{
    mBackground.Set(state, image, source);
}

void UiList::SetAllTextures(Zelk::Image* image) { mBackground.SetAll(image); }

void UiList::AddItem(const std::wstring& item)
{
    mItems.push_back(item);
    WakeRestingWalks();
}

void UiList::Clear()
{
    if (mItems.empty())
        return;
    mItems.clear();
    WakeRestingWalks();
}

void UiList::SetMarkedRow(int row)
{
    if (row == mMarkedRow)
        return;
    mMarkedRow = row;
    WakeRestingWalks();
}

int UiList::GetSelected() { return mSelected; }

void UiList::SetSelected(int row)
{
    mSelected = row;
    WakeRestingWalks();
}

void UiList::Resize(int x, int y, int width, int height)
{
    // One more than the full rows, for a row cut off at the bottom: height 100 at row height 30
    // gives 4.
    mVisibleRows = mRowHeight > 0 ? height / mRowHeight + 1 : 0;
    UiElement::Resize(x, y, width, height);
    if (mScroll) {
        int range = 0;
        // Counts full rows only, so the last position shows the last item whole: 10 items with 3
        // full rows give range 7, with rows 7 to 9 in view.
        if (mRowHeight > 0)
            range = std::max<int64_t>(0, int64_t(mItems.size()) - height / mRowHeight);
        mScroll->SetMax(range);
        mScroll->SetValue(0);
    }
}

void UiList::Update()
{
    if (mScroll)
        mFirstRow = mScroll->GetValue();
    UiElement::Update();
}

void UiList::MouseButtonDown(int x, int y, int button, int clickCount)
{
    // Also keeps the division below from dividing by zero.
    if (mRowHeight <= 0)
        return;
    const int64_t row = int64_t(mFirstRow) + y / mRowHeight;
    if (row >= 0 && row < int64_t(mItems.size()))
        mSelected = int(row);
    // Tests the selected row's bottom edge. With first row 5, row height 20 and y 45, row 7 is
    // selected and ends at 60; in a layout height of 50 the list moves on by one row.
    if ((int64_t(mSelected) - mFirstRow + 1) * mRowHeight > mLayoutHeight) {
        ++mFirstRow;
        // Without this the next Update would put the bar's old position back into mFirstRow.
        if (mScroll)
            mScroll->SetValue(mFirstRow);
    }
}

void UiList::AddLook(UiLook& look) const
{
    UiElement::AddLook(look);
    mBackground.AddLook(look);
    mCheck.AddLook(look);
    // -1 while scaled, the same opacity Draw then passes to DrawRows.
    mLayers.AddLook(look, mDisabled ? UiTextLayers::DISABLED : UiTextLayers::PLAIN,
                    IsScaled() ? -1.0f : GetCompoundOpacity());
    look.Add(mSelectionColor);
    look.Add(mRowHeight);
    look.Add(mLeftMargin);
    look.Add(mTextWidth);
    look.Add(mFirstRow);
    look.Add(mSelected);
    look.Add(mMarkedRow);
    look.Add(uint64_t(mItems.size()));
    for (const std::wstring& item : mItems)
        look.Add(item);
}

void UiList::DrawRows(Zelk::Graphics* g, float opacity, int checkAlpha)
{
    if (mRowHeight <= 0)
        return;
    const UiTextLayers::Look look = mDisabled ? UiTextLayers::DISABLED : UiTextLayers::PLAIN;
    int64_t y = 0;
    for (int64_t row = mFirstRow; y < mLayoutHeight && row < int64_t(mItems.size()); ++row, y += mRowHeight) {
        // A negative first row still advances y, so row 0 then starts further down.
        if (row < 0)
            continue;
        const int top = int(y);
        // The fill comes first so that the check mark and the text lie on top of it.
        if (row == mSelected) {
            g->SetColor(mSelectionColor);
            g->FillRect(0, top, mLeftMargin + mTextWidth, mRowHeight);
        }
        if (row == mMarkedRow && mCheck.image) {
            // Images are modulated by the current colour, so the selection colour would otherwise
            // tint the check mark.
            g->SetColor(Zelk::Color(255, 255, 255, checkAlpha));
            g->DrawImageRegion(mCheck.image, 0, UiCentredTop(mRowHeight, mCheck.source.mHeight, top), mCheck.source);
        }
        mLayers.DrawLine(g, mLeftMargin, top, mRowHeight, mItems[size_t(row)], look, opacity);
    }
}

void UiList::Draw(Zelk::Graphics* g)
{
    const int alpha = GetDrawAlpha();
    UiBeginPictures(g, alpha);
    mBackground.Draw(g, mDisabled, mWidth, mHeight);

    if (!IsScaled()) {
        mRowImage.Drop();
        DrawRows(g, GetCompoundOpacity(), alpha);
        return;
    }
    // Scaled: the rows are rendered anew at layout size on every draw.
    if (Zelk::MemoryImage* image = mRowImage.Make(mLayoutWidth, mLayoutHeight)) {
        Zelk::Graphics imageGraphics(image);
        imageGraphics.SetModulateImages(true);
        // Opacity is left out here (-1 and 255) and applied once when the finished image is drawn;
        // applying it in both places would fade the rows twice.
        DrawRows(&imageGraphics, -1, 255);
    }
    UiBeginPictures(g, alpha);
    mRowImage.DrawStretched(g, mWidth, mHeight);
}
