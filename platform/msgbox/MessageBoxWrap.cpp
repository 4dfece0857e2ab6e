/*
 * Wraps text to a width using the caller's measure function. The text is split at its own
 * newlines, each line is filled greedily with words, and a word too wide for a line is cut into
 * pieces by FittingStart.
 */
#include "platform/msgbox/MessageBoxWrap.h"

#include <vector>

namespace plat {

namespace {

// Whether the byte continues a UTF-8 character.
bool Continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest start of word that fits (at least one character): after its
// last break character that fits, else as many characters as fit.
size_t FittingStart(const std::string& word, int maxWidth, const std::function<int(const std::string&)>& measure)
{
    size_t fits = 0, lastBreak = 0;
    for (size_t end = 1; end <= word.size(); ++end) {
        // Lengths that end inside a character are passed over.
        if (end < word.size() && Continues(word[end]))
            continue;
        // Stops at the first start too wide, which takes it that a longer start is never narrower.
        if (measure(word.substr(0, end)) > maxWidth)
            break;
        fits = end;
        const char c = word[end - 1];
        if ((c == '/' || c == '\\' || c == ',' || c == '-') && end < word.size())
            lastBreak = end;
    }
    if (fits == 0) {
        // Not even one character: it goes alone.
        fits = 1;
        while (fits < word.size() && Continues(word[fits]))
            ++fits;
        // Never zero, so each cut in WrapLine shortens the word.
        return fits;
    }
    return lastBreak ? lastBreak : fits;
}

// With one unit per byte and maxWidth 8, "ab path/longname" gives "ab", then "path/" cut after the
// slash, then "longname".
std::string WrapLine(const std::string& line, int maxWidth, const std::function<int(const std::string&)>& measure)
{
    if (measure(line) <= maxWidth)
        return line;
    std::vector<std::string> out;
    std::string current;
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find(' ', at);
        if (end == std::string::npos)
            end = line.size();
        std::string word = line.substr(at, end - at);
        at = end + 1;
        const std::string joined = current.empty() ? word : current + " " + word;
        if (measure(joined) <= maxWidth) {
            current = joined;
            continue;
        }
        if (!current.empty())
            out.push_back(current);
        current.clear();
        while (measure(word) > maxWidth) {
            const size_t cut = FittingStart(word, maxWidth, measure);
            if (cut >= word.size())
                break; // one character wider than a line
            out.push_back(word.substr(0, cut));
            word.erase(0, cut);
        }
        // The rest of a cut word stays open, so the next words can join it on its line.
        current = word;
    }
    out.push_back(current);
    std::string wrapped;
    for (size_t i = 0; i < out.size(); ++i)
        wrapped += (i ? "\n" : "") + out[i];
    return wrapped;
}

} // namespace

std::string WrapMessageBoxText(const std::string& text, int maxWidth,
                               const std::function<int(const std::string&)>& measure)
{
    std::string out;
    size_t at = 0;
    for (;;) {
        const size_t end = text.find('\n', at);
        out += WrapLine(text.substr(at, end == std::string::npos ? std::string::npos : end - at), maxWidth, measure);
        if (end == std::string::npos)
            return out;
        out += '\n';
        // After a final newline this equals text.size(), where substr gives an empty string, so
        // the newline is kept.
        at = end + 1;
    }
}

} // namespace plat
