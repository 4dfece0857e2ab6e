#pragma once
// The fonts of cfg\ui.xml by name, built once: system fonts and image fonts
// from their description files.
#include "game/core/XmlFunctions.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Zelk {
class Font;
class ZelkAppBase;
} // namespace Zelk

class FontRegistry {
public:
    explicit FontRegistry(Zelk::ZelkAppBase* app);
    virtual ~FontRegistry();
    FontRegistry(const FontRegistry&) = delete;
    FontRegistry& operator=(const FontRegistry&) = delete;

    // An image font whose description could not be read, or reported an
    // error: its file, why, and whether the description has shown that in
    // the fatal-error box already.
    struct Failure {
        std::string file;
        std::string why;
        bool told = false;
    };

    // Reads the "font" children of the UI description's root. Each entry
    // starts from plain style and scale 1; one lacking what its type needs,
    // or of an unknown type, is skipped. A later font of a name replaces
    // (and deletes) the earlier one. False when an image font failed (its
    // texts could not be read; the font is kept, drawing nothing), the first
    // one then told in failure when it is given.
    bool Load(const XmlNode& root, Failure* failure = nullptr);
    // The font of the name; null for a name without a font (which is then
    // entered without one).
    Zelk::Font* Get(const std::string& name);

private:
    // Starts reading the sheets of the image fonts among the entries, each
    // given its palette as a font's first load gives it, on a few threads
    // while the fonts are made; gives the batch.
    uint64_t ReadSheetsAhead(const std::vector<XmlNode>& nodes);

    Zelk::ZelkAppBase* mApp;
    std::map<std::string, Zelk::Font*> mFonts;
};
