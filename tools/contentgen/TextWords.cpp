/*
 * Splits texts into lower-case words and compares whole words, so a phrase matches only a run of
 * complete words.
 */
#include "TextWords.h"

#include <algorithm>
#include <set>
#include <cwctype>

namespace contentgen {

std::vector<std::string> Words(const std::wstring& text)
{
    std::vector<std::string> words;
    std::string word;
    // The added space ends a word that runs to the end of the text; without it that word would be
    // lost.
    for (wchar_t c : text + L" ") {
        if (std::iswalpha(c)) {
            word += c < 0x80 ? char(std::towlower(c)) : '?';
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

bool Says(const std::wstring& text, const std::string& phrase)
{
    const std::vector<std::string> words = Words(text), wanted = Words(std::wstring(phrase.begin(), phrase.end()));
    // std::search finds an empty sequence at once, so a phrase without letters is ruled out first.
    return !wanted.empty() && std::search(words.begin(), words.end(), wanted.begin(), wanted.end()) != words.end();
}

bool IsColourWord(const std::string& word)
{
    static const std::set<std::string> kColours = {"grey", "gray", "blue", "green", "red", "yellow", "brown",
                                                    "orange", "purple", "white", "black", "pink"};
    return kColours.count(word) > 0;
}

} // namespace contentgen
