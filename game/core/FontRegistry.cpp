/*
 * Builds the fonts of the UI description and owns them by name. Load starts reading the image
 * fonts' sheets, makes the fonts in document order, then drops the batch. Get lends out pointers,
 * which end when a later entry replaces the name or the registry is destroyed.
 */
#include "game/core/FontRegistry.h"

#include "framework/app/ZelkAppBase.h"
#include "framework/base/PakFileAccess.h"
#include "framework/base/StringUtil.h"
#include "framework/fonts/FontData.h"
#include "framework/fonts/ImageFont.h"
#include "framework/fonts/SysFont.h"

#include <vector>

FontRegistry::FontRegistry(Zelk::ZelkAppBase* app) : mApp(app) {}

FontRegistry::~FontRegistry()
{
    for (auto& entry : mFonts)
        delete entry.second;
    mFonts.clear();
}

bool FontRegistry::Load(const XmlNode& root, Failure* failure)
{
    bool loaded = true;
    std::vector<XmlNode> nodes;
    root.Select(L"font", nodes);
    const uint64_t sheets = ReadSheetsAhead(nodes);
    for (const XmlNode& node : nodes) {
        std::string name, type, face;
        if (!XmlGetAttrString(node, L"name", name) || !XmlGetAttrString(node, L"type", type))
            continue;
        Zelk::Font* font = nullptr;
        if (type == "System") {
            int size = 0;
            bool bold = false, italic = false, underline = false;
            if (!XmlGetAttrString(node, L"face", face) || !XmlGetAttrInt(node, L"size", size))
                continue;
            XmlGetAttrBool(node, L"bold", bold);
            XmlGetAttrBool(node, L"italic", italic);
            XmlGetAttrBool(node, L"underline", underline);
            font = new Zelk::SysFont(face, size, bold, italic, underline);
        } else if (type == "Image") {
            if (!XmlGetAttrString(node, L"face", face))
                continue;
            auto* imageFont = new Zelk::ImageFont(mApp, face);
            float scale = 1.0f;
            XmlGetAttrFloat(node, L"scale", scale);
            imageFont->SetScale(scale);
            imageFont->Prepare();
            const Zelk::FontData* data = imageFont->mFontData;
            const bool told = !data->mError.empty();
            if (!data->mInitialized || told || data->mFontLayerList.empty()) {
                // loaded is still true only at the first failure, so later ones do not overwrite
                // what the caller is told.
                if (failure && loaded) {
                    failure->file = face;
                    failure->told = told && mApp;
                    // The description's own error comes first, then a missing file; only for a
                    // file that exists does the initialised flag tell a description without layers
                    // from an unreadable one.
                    failure->why = told                    ? Zelk::WStringToString(data->mError)
                                   : !PakFileExists(face)  ? "not found"
                                   : data->mInitialized    ? "no layer to draw with"
                                                           : "cannot be read";
                }
                loaded = false;
            }
            // A failed image font is still entered, so its name gives a font and not null.
            font = imageFont;
        } else {
            continue;
        }
        // A new name starts as null, which delete ignores; a repeated name gives up its earlier
        // font here.
        Zelk::Font*& slot = mFonts[name];
        delete slot;
        slot = font;
    }
    // Waits until the loop is done, as the fonts made there are what the sheets were read for.
    if (mApp)
        mApp->DropSharedImagesReadAhead(sheets);
    return loaded;
}

// Picks entries by the same type and face tests as Load and gathers all their sheets into one
// batch. Gives 0 without an application, in which case Load drops nothing.
uint64_t FontRegistry::ReadSheetsAhead(const std::vector<XmlNode>& nodes)
{
    if (!mApp)
        return 0;
    std::vector<std::string> sheets;
    for (const XmlNode& node : nodes) {
        std::string type, face;
        if (!XmlGetAttrString(node, L"type", type) || type != "Image" || !XmlGetAttrString(node, L"face", face))
            continue;
        const std::vector<std::string> images = Zelk::FontData::ImagesOf(face);
        sheets.insert(sheets.end(), images.begin(), images.end());
    }
    return mApp->ReadAheadSharedImages(sheets, &Zelk::FontData::PrepareLayerImage);
}

// The lookup inserts a null entry for an unknown name, so even this call can change the map.
Zelk::Font* FontRegistry::Get(const std::string& name) { return mFonts[name]; }
