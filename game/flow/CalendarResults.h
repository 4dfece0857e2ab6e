#pragma once
#include "game/flow/HeldTexture.h"

#include <cstdint>
#include <string>

class GameScreens;
class TextureRegistry;
class UiElement;
class UiText;
struct ProfileRecord;

// The won days a month's calendar page shows, as the career screen shows
// them: over the cell of each career day the current profile has played a
// picture, one for an expert day and one for another won day; the other cells
// show nothing. The cells are the page's children "day_cell0" to
// "day_cell34" (seven columns, row after row).
class CalendarResults {
public:
    static constexpr int kCells = 35;

    // The pictures' texture ids: an expert day's and another won day's.
    CalendarResults(std::string expertId, std::string playedId);

    // Remembers a child whose name is "day_cell" and a cell number; false
    // for any other child.
    bool AddCell(const std::string& name, UiElement* child);
    // Marks the won days of the month of the level's day, taking the
    // pictures when they are not held.
    void Show(GameScreens* app, int32_t level);
    // Every cell hidden.
    void Hide();
    // The pictures given back (the cells keep no frame of them).
    void Give(TextureRegistry* textures);

    // Whether the profile won career level (1..60) as an expert day: its best
    // money at least the level's expert target, the rule the day's scoring
    // uses.
    static bool IsExpertDay(const ProfileRecord& profile, const int32_t* expertTargets, int32_t level);
    // Whether the profile has played the level: a day before its next one.
    static bool IsPlayedDay(const ProfileRecord& profile, int32_t level);

    UiText* GetCell(int cell) const { return cell >= 0 && cell < kCells ? mCells[cell] : nullptr; }

private:
    HeldTexture mExpert;
    HeldTexture mPlayed;
    UiText* mCells[kCells] = {};
};
