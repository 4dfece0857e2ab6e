/*
 * Searches the interface texts for the two month-number variables and reports a text at most once
 * for each.
 */
#include "MonthWordsRule.h"

#include <cwctype>

namespace contentgen {

void CheckMonthWords(const std::map<std::string, std::wstring>& texts, std::vector<Finding>& findings)
{
    for (const auto& text : texts)
        for (const wchar_t* number : {L"%currentmonth", L"%progressmonth"}) {
            const std::wstring word = number;
            for (size_t at = text.second.find(word); at != std::wstring::npos; at = text.second.find(word, at + 1)) {
                size_t end = at + word.size();
                while (end < text.second.size() && std::iswdigit(text.second[end]))
                    ++end;
                // "%currentmonth1%" is caught: the digit is skipped and the percent sign follows.
                // "%currentmonthname%" passes, because the scan stops at "n". Digits are not
                // required, so "%currentmonth%" is reported as well.
                if (end < text.second.size() && text.second[end] == L'%') {
                    findings.push_back({"cfg\\loc.xml", text.first,
                                        "shows a month's number (" + std::string(word.begin() + 1, word.end()) +
                                            "): a month is named by its name"});
                    break;
                }
            }
        }
}

} // namespace contentgen
