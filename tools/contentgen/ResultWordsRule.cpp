/*
 * Checks the texts of the result screens for words that do not fit where the player stands.
 * CheckResultWords chooses the text ids and the buttons that go with each, and Check adds the
 * findings; an empty button list leaves only the test for talk of a next day.
 */
#include "ResultWordsRule.h"

#include "TextWords.h"
#include "XmlRead.h"

namespace contentgen {

namespace {

void Check(const std::map<std::string, std::wstring>& texts, const std::string& id,
           const std::vector<std::string>& buttons, std::vector<Finding>& findings)
{
    auto found = texts.find(id);
    // An id that is not in the table yields no finding here.
    if (found == texts.end())
        return;
    const std::wstring& text = found->second;
    // Stops at the first phrase found, so a text gets at most one finding of this kind.
    for (const char* nextDay : {"tomorrow", "next day", "another day", "day after"})
        if (Says(text, nextDay)) {
            findings.push_back({"cfg\\loc.xml", id, "speaks of the next day on a screen that leads to none"});
            break;
        }
    if (buttons.empty())
        return;
    std::string names;
    for (const std::string& button : buttons) {
        auto label = texts.find(button);
        // One button named by its current label is enough. Rewording a label in the table can
        // therefore make a text that quoted the old one fail.
        if (label != texts.end() && Says(text, Narrow(label->second)))
            return;
        names += (names.empty() ? "" : " or ") + button;
    }
    findings.push_back({"cfg\\loc.xml", id, "is a failure that names no way on its screen offers (" + names + ")"});
}

} // namespace

void CheckResultWords(const std::map<std::string, std::wstring>& texts, const std::set<std::string>& careerFailures,
                      std::vector<Finding>& findings)
{
    for (const std::string& id : careerFailures)
        Check(texts, id, {"de_replay"}, findings);
    Check(texts, "debreif_endlessb", {"de_survival_replay", "de_survival_leave"}, findings);
    for (const char* id : {"debreif_endlessg", "debreif_endlessp"})
        Check(texts, id, {}, findings);
}

} // namespace contentgen
