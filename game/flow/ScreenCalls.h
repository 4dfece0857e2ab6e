#pragma once
#include <cstdint>
#include <string>

namespace Zelk {
class Image;
}
class UiElement;
class UiText;

// The widget helpers the game's screens share (no screen of their own).

// The cell of a career level's day on its month's calendar page (seven
// columns, row after row; the first day of the three months lies in the
// columns 4, 0 and 2); a level outside 1..60 counts as the nearest day.
int32_t CalendarCell(int32_t level);

// Moves the mark over a cell of a calendar page: the page's layout position
// plus the cell's column and row times the cell size, plus the offset.
void MoveToCalendarCell(UiElement* mark, const UiElement* page, int32_t cell, int cellWidth, int cellHeight,
                        int offsetX, int offsetY);

// A full-screen backdrop under a dialog: put into the dialog's parent (once;
// nothing without a parent) and raised, the dialog raised above it.
void RaiseOverBackdrop(UiElement* dialog, UiElement* backdrop);
// The backdrop taken out of the container holding it, when one does.
void RemoveBackdrop(UiElement* backdrop);

// The picture of a skin word: man for "man", woman for "woman", null for
// any other.
Zelk::Image* PictureForSkin(const std::string& skin, Zelk::Image* man, Zelk::Image* woman);

// Frame 0 of the picture widget becomes the picture of the skin word; any
// other word leaves the frame as it is.
void SetSkinFrame(UiText* text, const std::string& skin, Zelk::Image* man, Zelk::Image* woman);

// Whether a button id (a button's address) is that of the button.
inline bool IsButton(intptr_t id, const UiElement* button)
{
    return button && id == reinterpret_cast<intptr_t>(button);
}

// Frame 0 of a picture widget over its whole size (source 0, 0 and the
// widget's layout width and height: an effect scaling it meanwhile changes
// what is drawn, not what is shown); nothing without a widget.
void SetWholeFrame(UiText* text, Zelk::Image* image);

// The element's sibling of the name: the named child of its parent (null
// when its parent is no element or has no child of the name).
UiElement* FindSibling(const UiElement* element, const std::string& name);

// Shows or hides an element that exists, only when it is not already so.
void ShowIfHidden(UiElement* element);
void HideIfShown(UiElement* element);

// The number written after the first occurrence of word in name (atoi; 0
// when there is none); -1 when name does not hold word.
int NumberAfter(const std::string& name, const std::string& word);
