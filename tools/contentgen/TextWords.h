#pragma once
#include <string>
#include <vector>

// How the checks of the texts read a text (cfg\loc.xml's): as its words,
// runs of letters in lower case (another letter than ASCII as '?'), so that
// "red" is not found in "tired" nor "leave" in "cleaver".
namespace contentgen {

std::vector<std::string> Words(const std::wstring& text);
// Whether the text says the phrase (one or more words, any case): its words
// stand in the text in a row.
bool Says(const std::wstring& text, const std::string& phrase);
// A colour's name as the texts name things by it ("grey", "red" ...).
bool IsColourWord(const std::string& word);

} // namespace contentgen
