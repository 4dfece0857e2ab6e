#pragma once
#include "Validator.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace contentgen {

// The debriefing's texts say what the player can do on the screen that shows
// them (texts: id -> text as cfg\loc.xml holds it). A career day's failure
// text (each day's "debriefing_bad", the ids in careerFailures) stands over a
// greyed Continue: it names the Replay button by its label ("de_replay"). A
// survival run ends with the run's own two buttons ("de_survival_replay",
// "de_survival_leave"): its failure text ("debreif_endlessb") names one of
// them. Neither screen leads to a next day, so none of these texts, nor the
// run's other results, speaks of tomorrow, the next day, the day after or
// another day. The words are found whole, in any case.
void CheckResultWords(const std::map<std::string, std::wstring>& texts, const std::set<std::string>& careerFailures,
                      std::vector<Finding>& findings);

} // namespace contentgen
