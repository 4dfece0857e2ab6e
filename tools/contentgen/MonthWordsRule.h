#pragma once
#include "Validator.h"

#include <map>
#include <string>
#include <vector>

namespace contentgen {

// The texts name a career month as every screen shows it, by its name
// ("Maplemonth"): no text (id -> text) shows a month's number, the UI
// variables "currentmonth" or "progressmonth" followed by a profile text's
// number; their names ("currentmonthname", "progressmonthname1") are there
// for it.
void CheckMonthWords(const std::map<std::string, std::wstring>& texts, std::vector<Finding>& findings);

} // namespace contentgen
