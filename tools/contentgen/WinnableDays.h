#pragma once
#include "Validator.h"

#include "platform/xml/XmlDocument.h"

#include <map>
#include <string>
#include <vector>

namespace contentgen {

// Every level (by path: cfg\l<N>.xml a career day, cfg\endless<N>.xml a
// survival one) taken into an office world of the game's own, as the game
// takes it before its day begins, and judged by the game's own check: a
// day that not even a perfect player could win is a finding with why.
void CheckDaysCanBeWon(const plat::XmlNode& office, const std::map<std::string, plat::XmlNode>& levels,
                       std::vector<Finding>& findings);

} // namespace contentgen
