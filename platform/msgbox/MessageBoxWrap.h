#pragma once
#include <functional>
#include <string>

namespace plat {

// The text of a message box (UTF-8) broken into lines that each measure at
// most maxWidth: at spaces, which the break takes the place of; a word wider
// than a line breaks after a "/", "\", "," or "-" in it where it can, else
// between characters (never inside one). The line breaks the text has stay,
// and no character is left out. measure gives a line's width; a single
// character wider than maxWidth still gets a line of its own.
std::string WrapMessageBoxText(const std::string& text, int maxWidth,
                               const std::function<int(const std::string&)>& measure);

} // namespace plat
