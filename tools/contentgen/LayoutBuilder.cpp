/*
 * Builds the layouts' widgets as XML elements and collects the pictures they need, so that widgets
 * of the same kind, size and state share one. Buttons and small widgets first carry a placeholder
 * key, since their place in an atlas is unknown until all have been asked for; panels and pieces
 * are drawn at once and kept in mPanelFiles. Finish has to come after the last widget: it draws
 * the atlases, hands all pictures to the data set, swaps the placeholders for real ids and
 * positions, and returns the texture registry.
 */
#include "LayoutBuilder.h"

namespace contentgen {

namespace {

// Texture references resolved by Finish.
const char kButtonRef[] = "@buttons:";
// Both prefixes are arrays rather than pointers because Resolve takes their length with sizeof.
// The "@" keeps them apart from the panel_ and piece_ ids, which are final from the start.
const char kWidgetRef[] = "@widgets:";

// The stem includes the extension for a single picture; DrawAtlas is given a bare stem.
std::string Path(const std::string& stem) { return "images\\ui\\" + stem; }

XmlElement Element(const std::string& type, const std::string& name, int x, int y, int w, int h)
{
    XmlElement element("element");
    element.Set("type", type).Set("name", name).Set("x", x).Set("y", y).Set("width", w).Set("height", h);
    return element;
}

} // namespace

const char* const LayoutBuilder::kLightText = "FFF4F1E8";
const char* const LayoutBuilder::kDarkText = "FF1E2A3A";

XmlElement LayoutBuilder::Dialog(const std::string& name, int x, int y, int w, int h)
{
    return Element("quordialog", name, x, y, w, h);
}

XmlElement LayoutBuilder::PanelDialog(const std::string& name, int x, int y, int w, int h, bool titled)
{
    XmlElement dialog = Dialog(name, x, y, w, h);
    // Texture id and file path both come from the name alone, so panel and scrim dialogs must not
    // share names.
    const std::string id = "panel_" + name;
    // The panel rectangle is the whole picture here, and no scrim is asked for. The path is filled
    // in afterwards, before the file is stored.
    OutFile panel = DrawPanel(name, w, h, false, 0, 0, w, h, titled);
    panel.path = Path(id + ".png");
    mPanelFiles.Add(panel);
    mPanels[id] = panel.path;
    Texture(dialog, "normal", id);
    return dialog;
}

XmlElement LayoutBuilder::ScrimDialog(const std::string& name, int panelX, int panelY, int panelW, int panelH)
{
    // The dialog itself spans the whole 800 x 600 scene and the panel rectangle only goes into the
    // drawing, so children are placed in scene coordinates, not relative to the panel.
    XmlElement dialog = Dialog(name, 0, 0, 800, 600);
    const std::string id = "panel_" + name;
    OutFile panel = DrawPanel(name, 800, 600, true, panelX, panelY, panelW, panelH);
    panel.path = Path(id + ".png");
    mPanelFiles.Add(panel);
    mPanels[id] = panel.path;
    Texture(dialog, "normal", id);
    return dialog;
}

std::string LayoutBuilder::ButtonKey(int w, int h, const std::string& state)
{
    // A 120 x 40 button gives "button_120x40_over" for its over state. Resolve looks the atlas
    // spot up by this same key.
    const std::string key = "button_" + std::to_string(w) + "x" + std::to_string(h) + "_" + state;
    // insert reports true only for a new key, so buttons of equal size share one atlas item for
    // each state.
    if (mItemKeys.insert(key).second)
        mButtonItems.push_back(AtlasItem{key, "button", state, w, h});
    return key;
}

XmlElement LayoutBuilder::Button(const std::string& name, int x, int y, int w, int h, const std::string& label)
{
    XmlElement button = Element("quorbutton", name, x, y, w, h);
    // An empty label is neither written nor recorded, which keeps it out of the text check.
    if (!label.empty()) {
        button.Set("label", label);
        mLabels.insert(label);
    }
    for (const char* state : {"normal", "over", "down", "disabled"})
        Texture(button, state, kButtonRef + ButtonKey(w, h, state));
    TextLayer(button, "normal", "button", "FFFFFFFF", "FFFFE9A6", "FF9AA3AE");
    TextLayer(button, "stroke", "button_outline", "FF10233A", "FF10233A", "FF3A4450");
    TextLayer(button, "shadow", "button_shadow", "80000000");
    return button;
}

XmlElement LayoutBuilder::Text(const std::string& name, int x, int y, int w, int h, const std::string& label,
                               const std::string& font, Surface surface)
{
    XmlElement text = Element("quortext", name, x, y, w, h);
    if (!label.empty()) {
        text.Set("label", label);
        mLabels.insert(label);
    }
    if (!font.empty()) {
        // These two fonts stay white on either surface; only their disabled colour still follows
        // the surface.
        const bool outlined = font == "title" || font == "big";
        const char* colour = outlined ? "FFFFFFFF" : surface == Surface::Light ? kDarkText : kLightText;
        // The empty argument fills hcolor's position, so that the last colour lands in dcolor and
        // no hcolor is written.
        TextLayer(text, "normal", font, colour, std::string(), surface == Surface::Light ? "FF6A707A" : "FF8A8F99");
    }
    return text;
}

XmlElement LayoutBuilder::WidgetPicture(const std::string& name, int x, int y, int w, int h, const std::string& kind)
{
    XmlElement text = Element("quortext", name, x, y, w, h);
    WidgetTexture(text, "normal", kind, "", w, h);
    return text;
}

// Returns the parent, not the new texture child, so further calls go on adding to the same widget.
XmlElement& LayoutBuilder::Texture(XmlElement& element, const std::string& state, const std::string& id, int u, int v)
{
    XmlElement& texture = element.Add("texture");
    texture.Set("id", state).Set("texture", id).Set("u", u).Set("v", v);
    return element;
}

XmlElement& LayoutBuilder::WidgetTexture(XmlElement& element, const std::string& state, const std::string& kind,
                                         const std::string& itemState, int w, int h)
{
    std::string key = kind + "_" + std::to_string(w) + "x" + std::to_string(h);
    if (!itemState.empty())
        key += "_" + itemState;
    // The key set is shared with the buttons, whose keys start with "button_", so a widget kind
    // needs a different name to get its own item.
    if (mItemKeys.insert(key).second)
        mWidgetItems.push_back(AtlasItem{key, kind, itemState, w, h});
    return Texture(element, state, kWidgetRef + key);
}

XmlElement& LayoutBuilder::PieceTexture(XmlElement& element, const std::string& state, const std::string& kind, int w,
                                        int h)
{
    const std::string id = "piece_" + kind + "_" + std::to_string(w) + "x" + std::to_string(h);
    // Drawn on the first request for this kind and size; later requests reuse the file. As the
    // picture stands alone, u and v stay 0.
    if (!mPanels.count(id)) {
        const OutFile piece = DrawPiece(Path(id + ".png"), AtlasItem{id, kind, "", w, h});
        mPanelFiles.Add(piece);
        mPanels[id] = piece.path;
    }
    return Texture(element, state, id);
}

XmlElement& LayoutBuilder::TextLayer(XmlElement& element, const std::string& id, const std::string& font,
                                     const std::string& color, const std::string& hcolor, const std::string& dcolor)
{
    XmlElement& layer = element.Add("textattr");
    layer.Set("id", id).Set("color", color);
    // Empty colours leave their attribute out altogether instead of writing an empty value.
    if (!hcolor.empty())
        layer.Set("hcolor", hcolor);
    if (!dcolor.empty())
        layer.Set("dcolor", dcolor);
    layer.Set("font", font);
    return element;
}

void LayoutBuilder::SystemLayers(XmlElement& element, bool hilite)
{
    // With hilite set all three layers get an hcolor; without it none has the attribute.
    TextLayer(element, "normal", "sys", "FF1E2A3A", hilite ? "FFFFFFFF" : "", "FF8A8F99");
    TextLayer(element, "stroke", "sys", "00000000", hilite ? "00000000" : "", "00000000");
    TextLayer(element, "shadow", "sys", "00000000", hilite ? "00000000" : "", "00000000");
}

void LayoutBuilder::Resolve(XmlElement& element, const std::map<std::string, AtlasSpot>& buttons,
                            const std::map<std::string, AtlasSpot>& widgets) const
{
    if (element.name == "texture") {
        const std::string ref = element.Get("texture");
        const bool isButton = ref.rfind(kButtonRef, 0) == 0;
        const bool isWidget = ref.rfind(kWidgetRef, 0) == 0;
        // Panel and piece references match neither prefix and stay as they are, and so does a
        // reference that has already been resolved.
        if (isButton || isWidget) {
            // sizeof counts the terminating zero, hence the - 1: "@buttons:" takes 10 bytes, so 9
            // characters are cut and "button_120x40_over" remains.
            const std::string key = ref.substr(isButton ? sizeof kButtonRef - 1 : sizeof kWidgetRef - 1);
            const auto& spots = isButton ? buttons : widgets;
            auto found = spots.find(key);
            // A key without a spot falls back to page 0 at (0, 0) and raises no error.
            const AtlasSpot spot = found == spots.end() ? AtlasSpot{0, 0, 0} : found->second;
            // Buttons may spread over several pages, so their id carries the page number; the
            // widget atlas has a single fixed id.
            element.Set("texture", isButton ? "ui_buttons" + std::to_string(spot.page) : std::string("ui_widgets"));
            element.Set("u", spot.u).Set("v", spot.v);
        }
    }
    for (XmlElement& child : element.children)
        Resolve(child, buttons, widgets);
}

std::vector<XmlElement> LayoutBuilder::Finish(std::vector<XmlElement>& layouts, DataSet& data)
{
    std::map<std::string, AtlasSpot> buttonSpots;
    std::map<std::string, AtlasSpot> widgetSpots;
    // DrawAtlas fills the spot maps that Resolve reads, so both atlases have to be drawn before
    // any layout is resolved.
    const std::vector<OutFile> buttonPages = DrawAtlas(Path("buttons"), mButtonItems, buttonSpots);
    const std::vector<OutFile> widgetPages = DrawAtlas(Path("widgets"), mWidgetItems, widgetSpots);
    data.AddAll(buttonPages);
    data.AddAll(widgetPages);
    for (const auto& file : mPanelFiles.files)
        data.Add(file.first, file.second);
    for (XmlElement& layout : layouts)
        Resolve(layout, buttonSpots, widgetSpots);

    std::vector<XmlElement> textures;
    // These ids have to match the ones Resolve writes: page 1 is "ui_buttons1" in both places.
    for (size_t page = 0; page < buttonPages.size(); ++page)
        textures.push_back(XmlElement("texture")
                               .Set("id", "ui_buttons" + std::to_string(page))
                               .Set("file", Path("buttons" + std::to_string(page) + ".png")));
    textures.push_back(XmlElement("texture").Set("id", "ui_widgets").Set("file", Path("widgets.png")));
    // The map yields panels and pieces sorted by id, so their order does not depend on the order
    // in which the layouts were built.
    for (const auto& panel : mPanels)
        textures.push_back(XmlElement("texture").Set("id", panel.first).Set("file", panel.second));
    return textures;
}

} // namespace contentgen
