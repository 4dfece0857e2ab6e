#pragma once
#include <cairo.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The pictures, fonts and sounds of the game's data set, drawn, baked and
// synthesised by the tool itself.
namespace contentgen {

class TextTable;

struct OutFile { std::string path; std::vector<uint8_t> bytes; };  // path relative to the game data root, lower case, '\\'-separated, e.g. "images\\hud\\bar.png"
// Every picture whose name and size the inventory fixes, except the dialog panels, the two UI atlases and the pictures of the office (OfficePictures).
std::vector<OutFile> DrawFixedPictures();
// The calendar pages of the briefing and the debriefing, with the month
// names and weekday heads of the texts.
std::vector<OutFile> DrawCalendarPages(const TextTable& texts);
// The game's name and version as the splash's version page shows them; the
// caption of the base data (content version 0) or of the override archive's
// content version.
extern const char kGameName[];
std::string VersionCaption(int contentVersion);
// The third splash page, a title page: the game's name over the caption.
OutFile DrawVersionPage(const std::string& caption);
// One dialog's background at its size; fullScreen: an 800 x 600 picture with a dimming scrim around a panel of panelWidth x panelHeight at (panelX, panelY).
// What a panel's rim covers inward from each edge of a panel of width x height
// (the yellow rim and its margin): children stay inside it.
int PanelFrame(int width, int height);
// The title rule under a panel's title band, in pixels from the panel's top:
// its first and last row.
int PanelTitleRuleTop(int height);
int PanelTitleRuleBottom(int height);
OutFile DrawPanel(const std::string& layoutName, int width, int height, bool fullScreen, int panelX, int panelY, int panelWidth, int panelHeight,
                  bool titled = true);
// The UI atlases: items packed onto pages 1024 wide and as high as the fullest page needs, at most 1024 (stem "images\\ui\\buttons" gives buttons0.png, buttons1.png, ...; stem "images\\ui\\widgets" must fit one page and gives widgets.png). kind is a word such as "button", "check", "slider_back", "bar_fill", "bar_empty", "thumb", "scroll_up", "scroll_down", "list_back", "edit_back", "tick", "ring", "mark", "life_full", "life_lost", "hint", "hint_pointer", "caption", "calendar_mark", "highlight"; state is "normal", "over", "down", "disabled" or "" (check boxes use their six state words).
struct AtlasItem { std::string key; std::string kind; std::string state; int width; int height; };
struct AtlasSpot { int page; int u; int v; };
std::vector<OutFile> DrawAtlas(const std::string& stem, const std::vector<AtlasItem>& items, std::map<std::string, AtlasSpot>& spots);
// One atlas item drawn at its size at the context's origin (pictures that
// show a piece of the interface draw it so).
void DrawAtlasItem(cairo_t* cr, const AtlasItem& item);
// One atlas item as a picture file of its own, for a widget that shows its
// texture from (u, v) to the picture's lower right corner (a list's check
// mark): on an atlas page it would show every piece beside and below.
OutFile DrawPiece(const std::string& path, const AtlasItem& item);
// Contact sheets for a person to look at: the pictures among files (paths as in
// the data set) read back through the framework's loaders, one sheet per
// folder ("sheet_images_hud.png" ...).
std::vector<OutFile> DrawContactSheets(const std::map<std::string, std::vector<uint8_t>>& files);
// Where a contact sheet shows a picture: its cell (x, y, w, h on the sheet, a
// block of the sheet's grid), the picture inside it at scale, cut into bands
// of bandWidth picture pixels laid one under the other when even at that
// scale it is wider than the sheet, and the label in the cell's last line at
// labelSize, which keeps it inside the cell.
struct SheetPlace {
    int x, y, w, h;
    double scale;
    int bandWidth, bands;
    double labelSize;
};
// The places of pictures of the sizes given (with their labels), in order,
// on a sheet kContactSheetWidth wide; sheetHeight: the height they take. A picture
// is never shown below kLeastSheetScale (or its whole size when that is
// smaller than a cell), so every figure of a sprite strip can be judged.
constexpr int kContactSheetWidth = 1020;
constexpr double kLeastSheetScale = 0.5;
std::vector<SheetPlace> PlaceOnSheet(const std::vector<std::pair<int, int>>& sizes,
                                     const std::vector<std::string>& labels, int& sheetHeight);
// The game's icon at the sizes desktops show it, one PNG a size
// ("48x48\\apps\\quillmore.png", the layout of an icon theme's folder).
std::vector<OutFile> DrawGameIcons();
// The same icon as the game's window shows it, from the game's own data:
// images\window_icon.png, 64 x 64.
OutFile DrawWindowIcon();
// fonts\*.txt with their glyph pictures.
std::vector<OutFile> BakeFonts();
// fonts\tiny.txt with its glyph pictures (the small print of the group "Init"; part of BakeFonts).
std::vector<OutFile> BakeSmallPrint();
// The sounds and the music of cfg\office.xml: the table the office.xml writer reads, and the files.
// group ("ui" or "game") and loop apply to the sounds, not to the music.
struct SoundEntry { std::string name; std::string file; bool music; std::string group; bool loop = false; };
std::vector<SoundEntry> SoundTable();
std::vector<OutFile> SynthesizeSounds();

} // namespace contentgen
