#pragma once
#include "assets/Assets.h"

#include <vector>

// The pictures that show the office itself, drawn from the same parts the
// game draws: the briefing pictures of the days that bring something new
// (the new thing ringed), the four help pages, and the upgrade options.
namespace contentgen {

// The texts give the words the locked survival offices carry.
std::vector<OutFile> DrawOfficePictures(const TextTable& texts);

} // namespace contentgen
