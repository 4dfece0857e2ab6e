/*
 * Small stateless helpers that place, raise, show and look up widgets for several screens. Most
 * accept a null widget and do nothing, so callers can pass on layout children that were not found;
 * the two backdrop calls need real pointers.
 */
#include "game/flow/ScreenCalls.h"

#include "framework/widgets/WidgetContainer.h"
#include "game/core/LevelCalendar.h"
#include "game/ui/UiText.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

int32_t CalendarCell(int32_t level)
{
    // Each entry is the column of the month's day 1, less one. In the second month day 8 gives 8 -
    // 1 = 7, the first column of the second row.
    static constexpr int32_t kFirstWeekday[3] = {3, -1, 1};
    return LevelCalendarDay(level) + kFirstWeekday[LevelCalendarMonth(level) - 1];
}

void MoveToCalendarCell(UiElement* mark, const UiElement* page, int32_t cell, int cellWidth, int cellHeight,
                        int offsetX, int offsetY)
{
    if (!mark)
        return;
    const int x = page ? page->GetLayoutX() : 0;
    const int y = page ? page->GetLayoutY() : 0;
    // Cell 9 lies in column 2, row 1: with cells of 50 by 40, no page and no offset the mark moves
    // to 100, 40.
    mark->Move(x + cell % 7 * cellWidth + offsetX, y + cell / 7 * cellHeight + offsetY);
}

void RaiseOverBackdrop(UiElement* dialog, UiElement* backdrop)
{
    Zelk::WidgetContainer* parent = dialog->mParent;
    if (!parent)
        return;
    // The backdrop leaves its old container before it joins a new one; when already in place it is
    // only raised.
    if (backdrop->mParent != parent) {
        RemoveBackdrop(backdrop);
        parent->AddWidget(backdrop);
    }
    // The order matters: the dialog is raised last and so ends above the backdrop.
    parent->MoveToTop(backdrop);
    parent->MoveToTop(dialog);
}

void RemoveBackdrop(UiElement* backdrop)
{
    if (backdrop->mParent)
        backdrop->mParent->RemoveWidget(backdrop);
}

Zelk::Image* PictureForSkin(const std::string& skin, Zelk::Image* man, Zelk::Image* woman)
{
    if (skin == "man")
        return man;
    if (skin == "woman")
        return woman;
    return nullptr;
}

void SetSkinFrame(UiText* text, const std::string& skin, Zelk::Image* man, Zelk::Image* woman)
{
    // Tested here because PictureForSkin gives null for other words, which would replace the
    // frame's picture.
    if (skin == "man" || skin == "woman")
        SetWholeFrame(text, PictureForSkin(skin, man, woman));
}

void SetWholeFrame(UiText* text, Zelk::Image* image)
{
    if (text)
        text->SetFrame(0, image, Zelk::Rect(0, 0, text->GetLayoutWidth(), text->GetLayoutHeight()));
}

UiElement* FindSibling(const UiElement* element, const std::string& name)
{
    auto* parent = dynamic_cast<UiElement*>(element->mParent);
    return parent ? parent->FindChild(name) : nullptr;
}

void ShowIfHidden(UiElement* element)
{
    if (element && !element->mVisible)
        element->Show();
}

void HideIfShown(UiElement* element)
{
    if (element && element->mVisible)
        element->Hide();
}

int NumberAfter(const std::string& name, const std::string& word)
{
    const size_t at = name.find(word);
    if (at == std::string::npos)
        return -1;
    // atoi's reading, saturated instead of overflowing.
    const long value = std::strtol(name.c_str() + at + word.size(), nullptr, 10);
    // "month_pic2" with the word "month_pic" gives 2. The clamp matters where long is wider than
    // int.
    return int(std::max<long>(INT_MIN, std::min<long>(INT_MAX, value)));
}
