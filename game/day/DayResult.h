#pragma once
// How a scored day ended, from the day through its view to the debriefing,
// and the word the debriefing's pictures and texts are named by.
enum class DayResult {
    None,    // not scored yet
    Failure, // below the goal
    Goal,    // the goal reached
    Expert,  // the expert money reached
};

// "failure", "goal", "expert"; empty for None.
inline const char* DayResultWord(DayResult result)
{
    switch (result) {
    case DayResult::Failure:
        return "failure";
    case DayResult::Goal:
        return "goal";
    case DayResult::Expert:
        return "expert";
    case DayResult::None:
        break;
    }
    return "";
}
