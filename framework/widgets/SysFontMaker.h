#pragma once
#include <memory>
#include <string>

namespace Zelk {

class Font;
class WidgetHost;

// The system fonts that buttons and dialogs make for themselves when no font
// was set: face, point size and character set. The caller owns the result.
// The font system installs the maker; until it does (and in tests that
// install none) the result is null and such widgets draw no text.
typedef std::unique_ptr<Font> (*SysFontMaker)(WidgetHost* app, const std::string& face, int pointSize, int charset);
extern SysFontMaker gSysFontMaker;

std::unique_ptr<Font> MakeSysFont(WidgetHost* app, const std::string& face, int pointSize, int charset);

// Install puts a maker of SysFonts in place unless another one is installed;
// Remove takes it out again (only when it is this one).
void InstallSysFontMaker();
void RemoveSysFontMaker();

} // namespace Zelk
