#include "UiRules.h"

#include "EffectRules.h"
#include "FontDescReader.h"
#include "LayoutRules.h"
#include "PresentationRules.h"
#include "ScreenMarkRules.h"
#include "SplashRule.h"
#include "ReadabilityRule.h"
#include "UiFile.h"
#include "XmlRead.h"
#include "framework/base/Utf16.h"
#include "framework/fonts/DescParser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace contentgen {

namespace {

// Hexadecimal as the layouts give row heights and spacings.
long Hex(const std::string& text)
{
    // The digit test comes first because strtol alone would accept a sign or a 0x prefix and stop
    // quietly at the first bad character. "14" gives 20 and "1A" gives 26, while "", "-5" and "1G"
    // give -1, which callers must treat as no usable value.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
        return -1;
    return std::strtol(text.c_str(), nullptr, 16);
}

// The characters a font description maps to glyph pictures: every list
// named by a LayerSetImageMap, read with the game's own description reader.
class GlyphSetReader : public FontDescReader {
public:
    // Filled while Read runs, so it is complete only after Read returns.
    std::set<wchar_t> glyphs;

private:
    // The word is compared in upper case exactly. Words other than LAYERSETIMAGEMAP are accepted
    // without effect, and false is returned only when the character list cannot be resolved.
    bool HandleOther(const std::wstring& word, const Zelk::ListDataElement& params) override
    {
        const auto& values = params.mElementVector;
        // The size test also guards the access to values[2], the element that gives the
        // characters.
        if (word == L"LAYERSETIMAGEMAP" && values.size() >= 4) {
            Zelk::ListDataElement in;
            // Dereference takes a list, so the single element is wrapped in one. It is duplicated
            // so that the wrapper does not share an element with params.
            in.mElementVector.push_back(values[2]->Duplicate());
            Zelk::ListDataElement out;
            if (!Dereference(in, out))
                return false;
            Collect(*out.mElementVector.front());
        }
        return true;
    }
    void Collect(const Zelk::DataElement& element)
    {
        // Lists may be nested to any depth and are flattened here. Only strings of exactly one
        // character count as glyphs; longer ones and empty ones are passed over.
        if (element.mIsList) {
            for (const Zelk::DataElement* child : static_cast<const Zelk::ListDataElement&>(element).mElementVector)
                Collect(*child);
        } else {
            const std::wstring& text = static_cast<const Zelk::SingleDataElement&>(element).mString;
            if (text.size() == 1)
                glyphs.insert(text[0]);
        }
    }
};

// Characters for a message: printable ASCII quoted, others as U+XXXX.
std::string CharacterNames(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        // Sixteen bytes are enough: the longest result is U+ with eight hexadecimal digits and the
        // closing zero, 11 bytes.
        char buffer[16];
        // The space is left out of the quoted range, so it shows as U+0020 rather than as a blank
        // between quotes.
        if (c > 0x20 && c < 0x7F)
            std::snprintf(buffer, sizeof buffer, "'%c'", static_cast<char>(c));
        else
            std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
        out += (out.empty() ? "" : " ") + std::string(buffer);
    }
    return out;
}

// Perceived brightness 0..255 of an AARRGGBB colour.
int Brightness(const std::string& colour)
{
    // The alpha byte is ignored. The weights add up to 1000, so a grey keeps its own value:
    // FF404040 gives 64. Pure red, FFFF0000, gives 299 * 255 / 1000 = 76.
    const unsigned long argb = std::strtoul(colour.c_str(), nullptr, 16);
    const unsigned long r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return static_cast<int>((299 * r + 587 * g + 114 * b) / 1000);
}

// The size of the picture a registry texture names; false when the id, its
// picture or the picture's size cannot be found.
bool TextureSize(ValidationContext& ctx, const std::string& id, int& width, int& height)
{
    auto found = ctx.textures.find(id);
    if (found == ctx.textures.end())
        return false;
    // The path must be tested before the lookup, since at() throws for a key that is not there.
    // Width and height are to be used only when the result is true.
    const std::string path = ctx.PicturePath(found->second);
    return !path.empty() && PictureSize(ctx.data.files.at(path), width, height);
}

// Reports a cut that leaves its picture. On a picture 256 wide, a cut of 64 at u 192 ends at 256
// and fits; at u 200 it ends at 264 and is reported. A cut without a size, or from a picture that
// cannot be measured, is passed over, because there is nothing to compare.
void CheckCut(ValidationContext& ctx, const std::string& owner, const std::string& id, int u, int v, int w, int h)
{
    int width = 0;
    int height = 0;
    if (w <= 0 || h <= 0 || !TextureSize(ctx, id, width, height))
        return;
    if (u < 0 || v < 0 || u + w > width || v + h > height)
        ctx.Report("cfg\\ui.xml", owner,
               "cuts " + std::to_string(w) + " x " + std::to_string(h) + " at " + std::to_string(u) + "," +
                   std::to_string(v) + " from " + id + ", which is " + std::to_string(width) + " x " +
                   std::to_string(height));
}

// A list shows its check mark from (u, v) to the picture's lower right
// corner, at the left of the marked row: on a picture shared with other
// pieces it would show them too. The region must lie on the picture and fit
// inside the list, and the rows' text must start clear of it.
void CheckCornerCut(ValidationContext& ctx, const std::string& owner, const std::string& id, int u, int v, int listWidth,
                    int listHeight, int leftMargin)
{
    int width = 0;
    int height = 0;
    if (!TextureSize(ctx, id, width, height))
        return;
    // The tests of u and v against the picture size are needed because a start beyond the edge
    // gives a negative mark size, which would pass as fitting the list. On a picture 128 wide, u
    // 100 gives a mark 28 wide: a left margin of 28 is enough, one of 20 is reported below. At
    // most one of the two findings is made per list.
    if (u < 0 || v < 0 || u >= width || v >= height || width - u > listWidth || height - v > listHeight)
        ctx.Report("cfg\\ui.xml", owner,
                   "shows its check mark from " + std::to_string(u) + "," + std::to_string(v) + " to the corner of " +
                       id + " (" + std::to_string(width) + " x " + std::to_string(height) +
                       "), which does not fit the list");
    else if (width - u > leftMargin)
        ctx.Report("cfg\\ui.xml", owner,
                   "its check mark is " + std::to_string(width - u) + " pixels wide, but its rows' text starts at " +
                       std::to_string(leftMargin) + ": the mark covers the start of the marked name");
}

void NeedTexture(ValidationContext& ctx, const std::string& owner, const std::string& id)
{
    // Handled apart from the registry lookup to give a clearer message; the return keeps the same
    // id from being reported twice.
    if (id == "+" ) {
        ctx.Report("cfg\\ui.xml", owner, "texture id \"+\" names no frames");
        return;
    }
    if (!ctx.textures.count(id))
        ctx.Report("cfg\\ui.xml", owner, "names the texture " + id + ", which the registry lacks");
}

std::vector<plat::XmlNode> Layers(const plat::XmlNode& widget) { return Elements(widget, L"textattr"); }

// The characters a font description has pictures for, read once per file.
const std::set<wchar_t>& Glyphs(ValidationContext& ctx, const std::string& description)
{
    // The description must be a key of ctx.data.files. The names in ctx.imageFonts meet this,
    // since CheckUi enters only descriptions the data has.
    auto found = ctx.glyphs.find(description);
    if (found != ctx.glyphs.end())
        return found->second;
    GlyphSetReader reader;
    const std::vector<uint8_t>& bytes = ctx.data.files.at(description);
    if (!reader.Read(Zelk::Utf16LEToWide(bytes.data(), bytes.size())))
        ctx.Report(description, "(file)", "the font description does not read");
    // The result is stored even when the read failed, with whatever glyphs were collected, so a
    // broken description is reported once and not again for each text that uses it.
    return ctx.glyphs[description] = reader.glyphs;
}

// Text drawn in an image font: every character of the label (the UI
// variables aside, which the game fills in) has a glyph; body text is
// not dark on a dark dialog panel.
void CheckText(ValidationContext& ctx, const plat::XmlNode& widget, const std::string& path, const std::string& surface)
{
    const std::string file = "cfg\\ui.xml";
    for (const plat::XmlNode& layer : Layers(widget)) {
        if (Attr(layer, L"id") != "normal")
            continue;
        const std::string colour = Attr(layer, L"color");
        // The surface is a texture id, not a file name. Colours with alpha 00 are exempt, as they
        // draw nothing. FF404040 has brightness 64, below 128, and is reported on a panel_
        // surface.
        if (surface.rfind("panel_", 0) == 0 && IsHexColour(colour) && colour.compare(0, 2, "00") != 0 &&
            Brightness(colour) < 128)
            ctx.Report(file, path, "dark text colour " + colour + " on the dark panel " + surface);
        auto font = ctx.imageFonts.find(Attr(layer, L"font"));
        auto text = ctx.locTexts.find(Attr(widget, L"label"));
        // Skips fonts that are not image fonts and labels without a known text. CheckWidget passes
        // labels to NeedLoc separately.
        if (font == ctx.imageFonts.end() || text == ctx.locTexts.end())
            continue;
        const std::set<wchar_t>& glyphs = Glyphs(ctx, font->second);
        std::wstring missing;
        bool inVariable = false;
        for (wchar_t c : text->second) {
            // Each % switches between plain text and a variable name, and is not itself looked up:
            // in "Hi %NAME%!" only H, i, the space and ! need glyphs. Characters below 0x20, such
            // as line breaks, are skipped, and a missing character is listed once however often it
            // occurs.
            if (c == L'%')
                inVariable = !inVariable;
            else if (!inVariable && c >= 0x20 && !glyphs.count(c) && missing.find(c) == std::wstring::npos)
                missing += c;
        }
        if (!missing.empty())
            ctx.Report(file, path, "the font " + font->first + " has no glyph for " + CharacterNames(missing) +
                                   " of the text " + text->first);
    }
}

// Calls itself for the child elements. The surface is a copy, so a widget that sets its own
// picture changes it for itself and its descendants but not for its siblings.
void CheckWidget(ValidationContext& ctx, const plat::XmlNode& widget, const std::string& path, std::string surface = std::string())
{
    const std::string file = "cfg\\ui.xml";
    const std::string type = Attr(widget, L"type");
    const std::string name = Attr(widget, L"name");
    // Must run before CheckText, so that a widget's text is judged against its own "normal"
    // picture when it has one and otherwise against the inherited one.
    for (const plat::XmlNode& texture : Elements(widget, L"texture"))
        if (Attr(texture, L"id") == "normal")
            surface = Attr(texture, L"texture");
    CheckText(ctx, widget, path, surface);
    if (HasAttr(widget, L"label"))
        ctx.NeedLoc(file, path, Attr(widget, L"label"));
    if (HasAttr(widget, L"effect"))
        CheckUiEffect(ctx, path, Attr(widget, L"effect"));
    if (HasAttr(widget, L"fps") && Int(Attr(widget, L"fps"), -1) < 0)
        ctx.Report(file, path, "fps must be 0 or more");
    const long widgetWidth = Int(Attr(widget, L"width"), 0);
    const long widgetHeight = Int(Attr(widget, L"height"), 0);
    for (const plat::XmlNode& texture : Elements(widget, L"texture")) {
        const std::string id = Attr(texture, L"texture");
        NeedTexture(ctx, path, id);
        const int u = static_cast<int>(Int(Attr(texture, L"u"), 0));
        const int v = static_cast<int>(Int(Attr(texture, L"v"), 0));
        // The check mark runs to the picture's corner, so it gets its own rule. The continue keeps
        // it from CheckCut, which would measure it as a cut of the whole list's size.
        if (type == "quorlist" && Attr(texture, L"id") == "check") {
            // The left margin is hexadecimal, unlike width and height. Hex gives -1 for an
            // unusable value, which is raised to 0 here, so that a mark of any width then counts
            // as covering the text.
            CheckCornerCut(ctx, path, id, u, v, static_cast<int>(widgetWidth), static_cast<int>(widgetHeight),
                           static_cast<int>(std::max(0L, Hex(Attr(widget, L"left")))));
            continue;
        }
        // A bar cuts one segment per state; other widgets their size.
        const long w = type == "quorbar" ? Int(Attr(widget, L"seg_width"), 0) : widgetWidth;
        // A bar whose seg_width is 0 or less passes through CheckCut without a finding; the test
        // of seg_width below reports it.
        CheckCut(ctx, path, id, u, v, static_cast<int>(w), static_cast<int>(widgetHeight));
    }
    for (const plat::XmlNode& layer : Layers(widget))
        if (!ctx.fonts.count(Attr(layer, L"font")))
            ctx.Report(file, path, "text layer " + Attr(layer, L"id") + " names the missing font \"" + Attr(layer, L"font") + "\"");
    // Collects direct children only; a part nested one level deeper does not count.
    auto children = [&widget]() {
        std::set<std::string> names;
        for (const plat::XmlNode& child : Elements(widget, L"element"))
            names.insert(Attr(child, L"name"));
        return names;
    };
    // A layer with an empty font counts as absent, so each of the three ids needs a layer that
    // names a font.
    auto needLayers = [&]() {
        std::set<std::string> ids;
        for (const plat::XmlNode& layer : Layers(widget))
            if (!Attr(layer, L"font").empty())
                ids.insert(Attr(layer, L"id"));
        for (const char* id : {"normal", "stroke", "shadow"})
            if (!ids.count(id))
                ctx.Report(file, path, std::string("needs a font on its \"") + id + "\" text layer");
    };
    if (type == "quorbar" && Int(Attr(widget, L"seg_width"), 0) <= 0)
        ctx.Report(file, path, "a bar needs seg_width above 0");
    if (type == "quorlist") {
        // Catches both a height of 0 and the -1 that Hex gives for missing or malformed digits.
        if (Hex(Attr(widget, L"line_spacing")) <= 0)
            ctx.Report(file, path, "a list needs a row height (line_spacing) above 0");
        needLayers();
        const std::set<std::string> names = children();
        if (!names.count("scroll"))
            ctx.Report(file, path, "a list needs its scroll child");
    }
    if (type == "quoredit")
        needLayers();
    // The name alone is enough, so the scroll child that a list must have is checked for its parts
    // whatever its type, once the walk reaches it.
    if (name == "scroll" || type == "quorscroll") {
        const std::set<std::string> names = children();
        for (const char* part : {"up", "down", "slider"})
            if (!names.count(part))
                ctx.Report(file, path, std::string("a scroll bar needs its child \"") + part + "\"");
    }
    if (type == "quorslider") {
        if (Int(Attr(widget, L"mz_width"), 0) <= 0)
            ctx.Report(file, path, "a slider needs mz_width above 0");
        const std::set<std::string> names = children();
        for (const char* part : {"back", "bar", "thumb"})
            if (!names.count(part))
                ctx.Report(file, path, std::string("a slider needs its child \"") + part + "\"");
    }
    // Paths grow with the walk, as in layout/panel/button, so a finding shows where the widget
    // sits.
    for (const plat::XmlNode& child : Elements(widget, L"element"))
        CheckWidget(ctx, child, path + "/" + Attr(child, L"name"), surface);
}

// Texts against the outlines of their fonts or what is under them.
void CheckTextsReadable(ValidationContext& ctx)
{
    std::map<std::string, uint32_t> outlines;
    for (const auto& font : ctx.imageFonts) {
        const std::vector<uint8_t>& bytes = ctx.data.files.at(font.second);
        uint32_t colour = 0;
        // Fonts for which no outline is found get no entry in the map.
        if (FontOutline(Zelk::Utf16LEToWide(bytes.data(), bytes.size()), colour))
            outlines[font.first] = colour;
    }
    Backdrops backdrops;
    backdrops.frontEnd = ctx.TexturePixels("bg_frontend");
    const std::string floor = ctx.PicturePath("images\\office\\ground");
    // The picture is decoded into ctx.floor and not into a local, and backdrops only points at it.
    // The pointer is set only after the decoding succeeded.
    if (!floor.empty() && DecodePicture(floor, ctx.data.files.at(floor), ctx.floor))
        backdrops.floor = &ctx.floor;
    CheckReadability(ctx.ui, [&ctx](const std::string& id) { return ctx.TexturePixels(id); }, backdrops, outlines, ctx.findings);
}

} // namespace

void CheckUi(ValidationContext& ctx)
{
    // An empty document ends the check without a finding, before anything is entered in the
    // context.
    if (ctx.ui.IsEmpty())
        return;
    const std::string file = "cfg\\ui.xml";
    for (const plat::XmlNode& texture : Elements(ctx.ui, L"texture")) {
        const std::string id = Attr(texture, L"id");
        const std::string path = Attr(texture, L"file");
        if (!HasAttr(texture, L"id") || !HasAttr(texture, L"file") || id.empty() || path.empty()) {
            ctx.Report(file, id.empty() ? "(texture)" : id, "a texture needs both \"id\" and \"file\"");
            // An incomplete entry stays out of the registry, so a widget that names its id is
            // reported as well.
            continue;
        }
        // Entered even when the picture is missing, so that widgets naming the id are not also
        // reported for an unknown texture.
        ctx.textures[id] = path;
        if (!ctx.PictureExists(path))
            ctx.Report(file, id, "its picture " + path + " is not in the data");
    }
    for (const plat::XmlNode& font : Elements(ctx.ui, L"font")) {
        const std::string name = Attr(font, L"name");
        // Each font name is entered whatever its type or faults, so text layers that use a faulty
        // font add no second finding.
        ctx.fonts.insert(name);
        const std::string type = Attr(font, L"type");
        if (type == "System" && Int(Attr(font, L"size"), 0) <= 0)
            ctx.Report(file, name, "a system font needs a size");
        // Descriptions are looked up and stored in lower case. A font whose description is absent
        // stays out of ctx.imageFonts, which the later at() lookups rely on.
        if (type == "Image" && !ctx.data.Has(Lower(Attr(font, L"face"))))
            ctx.Report(file, name, "its description " + Attr(font, L"face") + " is not in the data");
        else if (type == "Image")
            ctx.imageFonts[name] = Lower(Attr(font, L"face"));
    }
    // Cursors come after the texture loop because NeedTexture reads the registry it fills.
    for (const plat::XmlNode& cursor : Elements(ctx.ui, L"cursors"))
        NeedTexture(ctx, Attr(cursor, L"mode"), Attr(cursor, L"image"));
    std::set<std::string> layouts;
    for (const plat::XmlNode& layout : Elements(ctx.ui, L"element")) {
        const std::string name = Attr(layout, L"name");
        layouts.insert(name);
        CheckWidget(ctx, layout, name);
    }
    // These checks follow the walk and need the texture and font entries made above. They add to
    // ctx.findings directly instead of going through Report.
    CheckPanelLayouts(ctx.ui, [&ctx](const std::string& id) { return ctx.TexturePixels(id); }, ctx.findings);
    CheckTextsReadable(ctx);
    CheckPresentation(ctx.data, ctx.ui, ctx.locTexts, [&ctx](const std::string& id) { return ctx.TexturePixels(id); }, ctx.findings);
    CheckScreenMarks(ctx.ui, [&ctx](const std::string& id) { return ctx.TexturePixels(id); }, ctx.findings);
    CheckKeyPages(ctx.ui, ctx.locTexts, ctx.findings);
    CheckStillPages(ctx.ui, ctx.effectFunctions, ctx.findings);
    // Absent layouts are reported only when ctx.full is set; otherwise a document with just some
    // of them passes.
    if (ctx.full)
        for (const std::string& name : LayoutNames())
            if (!layouts.count(name))
                ctx.Report(file, name, "layout missing");
    // Applies only when a hud layout is present, and looks up the first frame alone.
    if (layouts.count("hud") && !ctx.textures.count("hud_clock0"))
        ctx.Report(file, "hud", "the HUD needs its clock frames hud_clock0, hud_clock1, ...");
}

} // namespace contentgen
