// The image fonts of fonts\: glyph sheets rendered from DejaVu Sans and the
// descriptions that map them, written as UTF-16LE without a byte-order mark.
#include "assets/Assets.h"
#include "assets/ImageFiles.h"
#include "fonts/GlyphSheet.h"

#include "framework/base/StringUtil.h"
#include "framework/base/Utf16.h"

namespace contentgen {

namespace {

// Writes one character as a quoted string for the description. A double quote goes inside single
// quotes instead, and a backslash is doubled, so that neither ends or alters the string around it.
std::wstring Quoted(wchar_t c)
{
    if (c == L'"')
        return L"'\"'";
    if (c == L'\\')
        return L"\"\\\\\"";
    return std::wstring(L"\"") + c + L"\"";
}

std::wstring Num(int v)
{
    return std::to_wstring(v);
}

// The defines every layer of a sheet uses: Chars, Widths, Offsets and Rects
// (a rectangle per glyph, or one strip of spans).
std::wstring Defines(const GlyphSheet& s, bool strip)
{
    std::wstring chars, widths, offsets, rects;
    // The four lists grow in step, one entry per cell, so the nth character, width, offset and
    // rectangle belong to the same glyph. Quoted never returns an empty string, so an empty chars
    // marks the first entry for all four.
    for (const GlyphCell& c : s.cells) {
        bool first = chars.empty();
        chars += (first ? L"" : L" ") + Quoted(c.ch);
        widths += (first ? L"" : L" ") + Num(c.advance);
        offsets += (first ? L"(" : L" (") + Num(c.offsetX) + L" " + Num(c.offsetY) + L")";
        if (strip)
            rects += (first ? L"" : L" ") + Num(c.width);
        else
            rects += (first ? L"(" : L" (") + Num(c.x) + L" " + Num(c.y) + L" " + Num(c.width) + L" " + Num(c.height) +
                     L")";
    }
    std::wstring out = L"Define Chars (" + chars + L");\n";
    // The strip form gives only the widths, which works because a one-row sheet lays its cells
    // side by side from x 0 in this same order and at one height. The first cell's height stands
    // for all, so the sheet must have at least one cell.
    if (strip)
        out += L"CreateHorzSpanRectList Rects (0 0 0 " + Num(s.cells.front().height) + L") (" + rects + L");\n";
    else
        out += L"Define Rects (" + rects + L");\n";
    out += L"Define Widths (" + widths + L");\n";
    out += L"Define Offsets (" + offsets + L");\n";
    return out;
}

// A layer drawing the glyphs of image over Chars and Rects.
std::wstring Layer(const std::wstring& name, const std::wstring& image, const GlyphSheet& s)
{
    // The layer refers to Chars, Rects, Widths and Offsets by name, so the text needs the output
    // of Defines ahead of it. Any picture with the sheet's cell layout will do as image, fill or
    // stroke.
    std::wstring out = L"CreateLayer " + name + L";\n";
    out += L"LayerSetImage " + name + L" '" + image + L"';\n";
    out += L"LayerSetImageMap " + name + L" Chars Rects;\n";
    out += L"LayerSetCharWidths " + name + L" Chars Widths;\n";
    out += L"LayerSetCharOffsets " + name + L" Chars Offsets;\n";
    out += L"LayerSetAscent " + name + L" " + Num(s.ascent) + L";\n";
    out += L"LayerSetHeight " + name + L" " + Num(s.lineHeight) + L";\n";
    return out;
}

// Pairs and values are parallel lists: AV at -2 and To at -1 become ('AV' 'To') (-2 -1). A sheet
// without kerning gives no text at all, so callers can append the result unconditionally.
std::wstring Kerning(const std::wstring& layer, const GlyphSheet& s)
{
    if (s.kerning.empty())
        return L"";
    std::wstring pairs, values;
    for (const auto& k : s.kerning) {
        pairs += (pairs.empty() ? L"'" : L" '") + k.first + L"'";
        values += (values.empty() ? L"" : L" ") + Num(k.second);
    }
    return L"LayerSetKerningPairs " + layer + L" (" + pairs + L") (" + values + L");\n";
}

std::vector<uint8_t> Utf16NoMark(const std::wstring& text)
{
    std::string bytes = Zelk::WideToUtf16LE(text);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::wstring Header(const std::wstring& what)
{
    return L"# " + what + L"\n# Rendered from DejaVu Sans by contentgen.\n\n";
}

// The stroke picture has width 0 when the sheet was rendered with stroke radius 0, and then only
// the fill is written. A description may name the _stroke image only for fonts rendered with a
// stroke.
void AddSheet(std::vector<OutFile>& files, const std::string& stem, const GlyphSheet& s)
{
    files.push_back(OutFile{"fonts\\" + stem + "_fill.png", EncodePng(s.fill)});
    if (s.stroke.width > 0)
        files.push_back(OutFile{"fonts\\" + stem + "_stroke.png", EncodePng(s.stroke)});
}

void AddDescription(std::vector<OutFile>& files, const std::string& name, const std::wstring& text)
{
    files.push_back(OutFile{"fonts\\" + name + ".txt", Utf16NoMark(text)});
}

} // namespace

std::vector<OutFile> BakeSmallPrint()
{
    std::vector<OutFile> files;
    // One strip of spans; the "outline" tag swaps the plain layer for the outlined one.
    GlyphSheet tiny = RenderGlyphSheet(false, 10, 1.0, true);
    AddSheet(files, "tiny", tiny);
    // The sheet was rendered with oneRow true, and Defines must be told the same with strip true,
    // or the rectangles would not match the picture.
    std::wstring d = Header(L"Small print: DejaVu Sans Book 10 px in one strip; the tag outline picks the outlined layer.");
    d += L"SetDefaultPointSize 10;\n" + Defines(tiny, true) + L"\n";
    d += Layer(L"PLAIN", L"tiny_fill.png", tiny) + L"LayerExcludeTags PLAIN ('outline');\n\n";
    // The stroke picture holds the whole grown letter, not just a rim, so it is listed before
    // OUTLINE_FILL, which puts the plain letter back on top. Neither layer sets a base order here.
    d += Layer(L"OUTLINE", L"tiny_stroke.png", tiny) + L"LayerRequireTags OUTLINE ('outline');\n"
                                                       L"LayerSetColorMult OUTLINE (0.06 0.14 0.23 1);\n\n";
    d += Layer(L"OUTLINE_FILL", L"tiny_fill.png", tiny) + L"LayerRequireTags OUTLINE_FILL ('outline');\n";
    AddDescription(files, "tiny", d);
    return files;
}

std::vector<OutFile> BakeFonts()
{
    std::vector<OutFile> files;

    // Titles: fill with every layer setting, a dark stroke, a shadow and a glow
    // that only a "glow" tag turns on.
    GlyphSheet title = RenderGlyphSheet(true, 30, 2.0, false);
    AddSheet(files, "title", title);
    std::wstring d = Header(L"Titles: DejaVu Sans Bold 30 px with outline, shadow and glow.");
    d += L"SetDefaultPointSize 30;\n" + Defines(title, false);
    // Ten digits, matched one to one by the ten values of LayerSetCharOrders below; change both
    // together.
    d += L"Define Digits (\"0\" \"1\" \"2\" \"3\" \"4\" \"5\" \"6\" \"7\" \"8\" \"9\");\n\n";
    d += Layer(L"FILL", L"title_fill.png", title);
    d += L"LayerSetAscentPadding FILL 0;\nLayerSetLineSpacingOffset FILL 2;\nLayerSetSpacing FILL 0;\n";
    d += Kerning(L"FILL", title);
    d += L"LayerSetPointSize FILL 30;\nLayerSetCharOrders FILL Digits (1 1 1 1 1 1 1 1 1 1);\n";
    d += L"LayerSetCharOffsetsShift FILL 0;\n\n";
    // The outline starts as a copy of FILL and swaps only the picture. That works because fill and
    // stroke share one cell layout, so rectangles, widths, offsets and kerning fit both. The
    // negative base orders, -1 here and -2 for the shadow, rank these layers beneath the fill.
    d += L"CreateLayerFrom OUTLINE FILL;\nLayerSetImage OUTLINE 'title_stroke.png';\n"
         L"LayerSetColorMult OUTLINE (0.06 0.14 0.23 1);\nLayerSetBaseOrder OUTLINE -1;\n\n";
    d += L"CreateLayerFrom SHADOW FILL;\nLayerSetOffset SHADOW (3 3);\nLayerSetColorMult SHADOW 0x80000000;\n"
         L"LayerSetBaseOrder SHADOW -2;\n\n";
    d += L"CreateLayerFrom GLOW FILL;\nLayerSetDrawMode GLOW 1;\nLayerSetColorAdd GLOW (0.3 0.25 0 0);\n"
         L"LayerRequireTags GLOW ('glow');\n";
    AddDescription(files, "title", d);

    GlyphSheet big = RenderGlyphSheet(true, 24, 2.0, false);
    AddSheet(files, "big", big);
    // Assigning with = starts a new description; the previous one has already been converted to
    // bytes by AddDescription.
    d = Header(L"Money and scores: DejaVu Sans Bold 24 px with an outline.");
    d += L"SetDefaultPointSize 24;\n" + Defines(big, false) + L"\n";
    d += Layer(L"FILL", L"big_fill.png", big) + Kerning(L"FILL", big) + L"\n";
    d += Layer(L"OUTLINE", L"big_stroke.png", big) + L"LayerSetColorMult OUTLINE (0.06 0.14 0.23 1);\n"
                                                     L"LayerSetBaseOrder OUTLINE -1;\n";
    AddDescription(files, "big", d);

    // The three text layers of the buttons, one description each.
    GlyphSheet button = RenderGlyphSheet(true, 17, 1.5, false);
    AddSheet(files, "button", button);
    const struct {
        const char* name;
        const wchar_t* what;
        const wchar_t* image;
        const wchar_t* extra;
    } kButton[] = {
        {"button", L"Button labels", L"button_fill.png", L""},
        {"button_outline", L"Button label outlines", L"button_stroke.png", L""},
        {"button_shadow", L"Button label shadows", L"button_fill.png", L"LayerSetOffset MAIN (2 2);\n"},
    };
    for (const auto& b : kButton) {
        d = Header(std::wstring(b.what) + L": DejaVu Sans Bold 17 px.");
        // Each description is a file of its own, so the same defines are written into all three.
        d += L"SetDefaultPointSize 17;\n" + Defines(button, false) + L"\n";
        d += Layer(L"MAIN", b.image, button) + b.extra;
        AddDescription(files, b.name, d);
    }

    // Stroke radius 0, so this font and the HUD font get a fill picture only.
    GlyphSheet text = RenderGlyphSheet(false, 15, 0.0, false);
    AddSheet(files, "text", text);
    d = Header(L"Body text: DejaVu Sans Book 15 px, for every point size.");
    d += L"SetDefaultPointSize 15;\n" + Defines(text, false) + L"\n";
    d += Layer(L"FILL", L"text_fill.png", text) + L"LayerPointRange FILL 1 999;\n" + Kerning(L"FILL", text);
    AddDescription(files, "text", d);

    GlyphSheet hud = RenderGlyphSheet(true, 16, 0.0, false);
    AddSheet(files, "hud", hud);
    d = Header(L"HUD: DejaVu Sans Bold 16 px; a small and a large layer over the same glyphs.");
    d += L"SetDefaultPointSize 16;\n" + Defines(hud, false) + L"\n";
    // The two ranges meet without overlapping: size 17 picks SMALL, size 18 picks LARGE. Both read
    // the same picture, and LARGE adds one pixel of spacing.
    d += Layer(L"SMALL", L"hud_fill.png", hud) + L"LayerPointRange SMALL 1 17;\n\n";
    d += Layer(L"LARGE", L"hud_fill.png", hud) + L"LayerPointRange LARGE 18 99;\nLayerSetSpacing LARGE 1;\n";
    AddDescription(files, "hud", d);

    GlyphSheet popup = RenderGlyphSheet(true, 20, 2.0, false);
    AddSheet(files, "popup", popup);
    d = Header(L"Cash and bonus pop-ups: DejaVu Sans Bold 20 px.");
    d += L"SetDefaultPointSize 20;\n" + Defines(popup, false) + L"\n" + Layer(L"MAIN", L"popup_fill.png", popup);
    AddDescription(files, "popup", d);
    // The outline is a separate font over the same cells, so its text lies exactly on that of
    // popup.
    d = Header(L"Outlines of the cash and bonus pop-ups: DejaVu Sans Bold 20 px.");
    d += L"SetDefaultPointSize 20;\n" + Defines(popup, false) + L"\n" + Layer(L"MAIN", L"popup_stroke.png", popup);
    AddDescription(files, "popup_outline", d);

    // The small print can also be baked by itself; here its files are appended so that the result
    // holds the full set of fonts.
    const std::vector<OutFile> small = BakeSmallPrint();
    files.insert(files.end(), small.begin(), small.end());
    return files;
}

} // namespace contentgen
