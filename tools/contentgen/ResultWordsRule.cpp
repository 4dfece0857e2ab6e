#include "ResultWordsRule.h"

#include <cwctype>

namespace contentgen {

namespace {

std::wstring Lower(const std::wstring& text)
{
    std::wstring lower;
    for (wchar_t c : text)
        lower += wchar_t(std::towlower(c));
    return lower;
}

// The text of the id, lower case (empty when the table lacks it).
std::wstring LowerText(const std::map<std::string, std::wstring>& texts, const std::string& id)
{
    auto found = texts.find(id);
    return found == texts.end() ? std::wstring() : Lower(found->second);
}

void Check(const std::map<std::string, std::wstring>& texts, const std::string& id,
           const std::vector<std::string>& buttons, std::vector<Finding>& findings)
{
    auto found = texts.find(id);
    if (found == texts.end())
        return;
    const std::wstring text = Lower(found->second);
    for (const wchar_t* word : {L"tomorrow", L"next day"})
        if (text.find(word) != std::wstring::npos) {
            findings.push_back({"cfg\\loc.xml", id, "speaks of the next day on a screen that leads to none"});
            break;
        }
    if (buttons.empty())
        return;
    std::string names;
    for (const std::string& button : buttons) {
        const std::wstring label = LowerText(texts, button);
        if (!label.empty() && text.find(label) != std::wstring::npos)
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
