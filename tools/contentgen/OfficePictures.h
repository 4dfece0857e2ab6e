#pragma once
#include "assets/Assets.h"

#include <vector>

// The pictures that show the office itself, drawn from the same parts the
// game draws: the briefing pictures of the days that bring something new
// (the new thing ringed), the four help pages, and the upgrade options.
namespace contentgen {

// The texts give the words the locked survival offices carry.
std::vector<OutFile> DrawOfficePictures(const TextTable& texts);

// What the locked picture of survival office 2 or 3 says: the text
// "sv_locked" with "%day%" replaced by the calendar day ("Maplemonth 29") of
// the first career level at which the survival screen opens the office.
std::string SurvivalLockNote(const TextTable& texts, int office);

} // namespace contentgen
