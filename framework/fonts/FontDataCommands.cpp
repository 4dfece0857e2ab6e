// The commands of a font description.
#include "framework/fonts/FontData.h"

#include "framework/base/PathUtil.h"
#include "framework/base/StringUtil.h"
#include "framework/fonts/FontImageLoader.h"
#include "framework/graphics/Image.h"

#include <climits>

namespace Zelk {

namespace {

// The cast is unchecked: the caller must know that the element is not a list.
const std::wstring& Text(const DataElement* e)
{
    return static_cast<const SingleDataElement*>(e)->mString;
}

// The number of values (the command word included) each command takes; -1
// for any number.
int ValueCount(const std::wstring& word)
{
    // The word must be upper-cased already. A result of 0 means that the command is unknown, so no
    // entry may use 0 as its count.
    static const struct {
        const wchar_t* word;
        int count;
    } kCommands[] = {
        {L"DEFINE", 3},
        {L"CREATEHORZSPANRECTLIST", 4},
        {L"SETDEFAULTPOINTSIZE", 2},
        {L"CREATELAYER", 2},
        {L"CREATELAYERFROM", 3},
        {L"LAYERREQUIRETAGS", 3},
        {L"LAYEREXCLUDETAGS", 3},
        {L"LAYERPOINTRANGE", 4},
        {L"LAYERSETPOINTSIZE", 3},
        {L"LAYERSETHEIGHT", 3},
        {L"LAYERSETIMAGE", 3},
        {L"LAYERSETDRAWMODE", 3},
        {L"LAYERSETCOLORMULT", 3},
        {L"LAYERSETCOLORADD", 3},
        {L"LAYERSETASCENT", 3},
        {L"LAYERSETASCENTPADDING", 3},
        {L"LAYERSETLINESPACINGOFFSET", 3},
        {L"LAYERSETOFFSET", 3},
        {L"LAYERSETCHARWIDTHS", 4},
        {L"LAYERSETSPACING", 3},
        {L"LAYERSETIMAGEMAP", 4},
        {L"LAYERSETCHAROFFSETS", 4},
        {L"LAYERSETKERNINGPAIRS", 4},
        {L"LAYERSETBASEORDER", 3},
        {L"LAYERSETCHARORDERS", 4},
        {L"LAYERSETCHAROFFSETSSHIFT", -1},
    };
    for (const auto& c : kCommands)
        if (word == c.word)
            return c.count;
    return 0;
}

// What a new layer costs the description's budget: its table of the first
// 256 characters, and what it copies of its source (glyphs, kerning, tags).
uint64_t LayerSize(const GlyphLayer* source)
{
    // The base cost alone limits a description to 4096 layers (1048576 / 256). Charging for the
    // copied content as well stops a chain of CreateLayerFrom commands from multiplying a large
    // layer.
    uint64_t size = 256;
    if (!source)
        return size;
    for (const auto* tags : {&source->mRequiredTags, &source->mExcludedTags})
        for (const std::string& tag : *tags)
            size += 1 + tag.size();
    source->mGlyphs.Each([&](wchar_t, const GlyphInfo& g) { size += 1 + g.mKerningOffsets.size(); });
    return size;
}

} // namespace

// Matches the command word in any letter case and checks the number of values before choosing a
// method. The Cmd methods index their parameters without checking the size, so the count in the
// table and the indexes used by a method must change together.
bool FontData::HandleCommand(const ListDataElement& params)
{
    std::wstring word = WStringToUpper(Text(params.mElementVector[0]));
    int count = ValueCount(word);
    if (count == 0)
        return Error(L"Unknown Command");
    if (count > 0 && int(params.mElementVector.size()) != count)
        return Error(L"Invalid Number of Parameters");

    if (word == L"DEFINE")
        return CmdDefine(params);
    if (word == L"CREATEHORZSPANRECTLIST")
        return CmdCreateHorzSpanRectList(params);
    // ParseInt writes only on success, so a bad value leaves the old point size in place. Fail
    // reports the error and returns false, which makes it the result of the whole expression.
    if (word == L"SETDEFAULTPOINTSIZE")
        return GetImmediateInt(params.mElementVector[1], mDefaultPointSize) || Fail();
    if (word == L"CREATELAYER")
        return CmdCreateLayer(params, false);
    if (word == L"CREATELAYERFROM")
        return CmdCreateLayer(params, true);
    if (word == L"LAYERREQUIRETAGS")
        return CmdLayerTags(params, true);
    if (word == L"LAYEREXCLUDETAGS")
        return CmdLayerTags(params, false);
    if (word == L"LAYERPOINTRANGE")
        return CmdLayerPointRange(params);
    if (word == L"LAYERSETPOINTSIZE")
        return CmdLayerInt(params, &GlyphLayer::mPointSize);
    if (word == L"LAYERSETHEIGHT")
        return CmdLayerInt(params, &GlyphLayer::mHeight);
    if (word == L"LAYERSETIMAGE")
        return CmdLayerSetImage(params);
    if (word == L"LAYERSETDRAWMODE")
        return CmdLayerSetDrawMode(params);
    if (word == L"LAYERSETCOLORMULT")
        return CmdLayerColor(params, &GlyphLayer::mColorMult);
    if (word == L"LAYERSETCOLORADD")
        return CmdLayerColor(params, &GlyphLayer::mColorAdd);
    if (word == L"LAYERSETASCENT")
        return CmdLayerInt(params, &GlyphLayer::mAscent);
    if (word == L"LAYERSETASCENTPADDING")
        return CmdLayerInt(params, &GlyphLayer::mAscentPadding);
    if (word == L"LAYERSETLINESPACINGOFFSET")
        return CmdLayerInt(params, &GlyphLayer::mLineSpacingOffset);
    if (word == L"LAYERSETOFFSET")
        return CmdLayerSetOffset(params);
    if (word == L"LAYERSETCHARWIDTHS")
        return CmdLayerSetCharWidths(params, &GlyphInfo::mWidth);
    if (word == L"LAYERSETSPACING")
        return CmdLayerInt(params, &GlyphLayer::mSpacing);
    if (word == L"LAYERSETIMAGEMAP")
        return mImagePaths || CmdLayerSetImageMap(params); // the map is read against an image a scan has not
    if (word == L"LAYERSETCHAROFFSETS")
        return CmdLayerSetCharOffsets(params);
    if (word == L"LAYERSETKERNINGPAIRS")
        return CmdLayerSetKerningPairs(params);
    if (word == L"LAYERSETBASEORDER")
        return CmdLayerInt(params, &GlyphLayer::mBaseOrder);
    if (word == L"LAYERSETCHARORDERS")
        return CmdLayerSetCharWidths(params, &GlyphInfo::mOrder);
    // Any word that is in the table but has no branch above ends up here and is accepted silently,
    // so a new command needs both.
    return true; // LayerSetCharOffsetsShift: accepted, no effect
}

bool FontData::CmdDefine(const ListDataElement& p)
{
    DataElement* name = p.mElementVector[1];
    DataElement* value = p.mElementVector[2];
    // A name that begins like a number or a quoted text could never be used, since Dereference
    // takes such tokens as immediate values and does not look them up.
    if (name->mIsList || IsImmediate(Text(name)))
        return Fail();
    std::unique_ptr<DataElement> stored;
    if (value->mIsList) {
        auto list = std::make_unique<ListDataElement>();
        // Names in the list are resolved now, so redefining one of them later does not change this
        // Define. Dereference has reported its own reason by the time Fail adds the general one,
        // and the general one is what mError keeps.
        if (!Dereference(*static_cast<ListDataElement*>(value), *list))
            return Fail();
        stored = std::move(list);
    } else {
        // A single value that names a Define takes over that Define's present value, list or not.
        // Any other word is stored as written, quotes included.
        DataElement* defined = FindDefine(Text(value));
        const DataElement& source = defined ? *defined : *value;
        if (!Build(SizeOf(source)))
            return Fail();
        // A copy is needed because the source belongs to the command's parameters or to the map.
        // It is also made before SetDefine replaces anything, so "Define A A" does not read a
        // freed value.
        stored.reset(source.Duplicate());
    }
    SetDefine(Text(name), std::move(stored));
    return true;
}

// name, (x y w h), (w1 w2 ...): the rectangles (x + s, y, wi, h), s being the
// sum of the widths before wi.
bool FontData::CmdCreateHorzSpanRectList(const ListDataElement& p)
{
    DataElement* name = p.mElementVector[1];
    std::vector<int> rect, widths;
    if (name->mIsList || IsImmediate(Text(name)) || !GetIntVector(p.mElementVector[2], rect) || rect.size() != 4 ||
        !GetIntVector(p.mElementVector[3], widths))
        return Fail();
    // With (10 5 0 20) and widths (3 4) the list becomes ((10 5 3 20) (13 5 4 20)). The third
    // number of the rectangle must be an integer but does not enter the result.
    auto list = std::make_unique<ListDataElement>();
    int64_t x = rect[0];
    for (int w : widths) {
        // The sum is kept in 64 bits and tested before it is narrowed to int below. It is tested
        // only when a rectangle starts there, so the end of the last one may lie beyond the int
        // range.
        if (x < INT_MIN || x > INT_MAX)
            return Fail();
        auto* r = new ListDataElement();
        // Numbers go back to text because Defines hold tokens; GetImmediateInt parses them again
        // when a command uses the list.
        for (int64_t v : {x, int64_t(rect[1]), int64_t(w), int64_t(rect[3])})
            r->mElementVector.push_back(new SingleDataElement(WStrFormat(L"%d", int(v))));
        list->mElementVector.push_back(r);
        x += w;
    }
    if (!Build(SizeOf(*list)))
        return Fail();
    SetDefine(Text(name), std::move(list));
    return true;
}

bool FontData::CmdCreateLayer(const ListDataElement& p, bool fromOther)
{
    DataElement* nameValue = p.mElementVector[1];
    if (nameValue->mIsList)
        return Fail();
    GlyphLayer* source = nullptr;
    if (fromOther && !DataToLayer(p.mElementVector[2], source))
        return Fail();
    if (!Build(LayerSize(source)))
        return Fail();
    // The source lies in this same list. Adding to a std::list moves no element, so source and the
    // pointers in mFontLayerMap stay valid; a vector in its place would leave them dangling.
    if (source)
        mFontLayerList.push_back(*source);
    else
        mFontLayerList.emplace_back();
    GlyphLayer& layer = mFontLayerList.back();
    layer.mFontData = this;
    // DataToLayer converts a name in the same way before its lookup, and the two must stay alike
    // or layers will not be found.
    std::string name = StringToUpper(WStringToString(Text(nameValue)));
    if (mFontLayerMap.count(name)) {
        Error(L"Layer Already Exists"); // reported; the layer stays, without a name
        // Returning true lets the reading go on. The name still leads to the earlier layer, so
        // later commands that use it change that one.
        return true;
    }
    mFontLayerMap[name] = &layer;
    return true;
}

// Tags are added to those the layer already has, so repeated commands accumulate, and a layer made
// from another keeps the tags it copied.
bool FontData::CmdLayerTags(const ListDataElement& p, bool required)
{
    GlyphLayer* layer = nullptr;
    std::vector<std::wstring> tags;
    if (!DataToLayer(p.mElementVector[1], layer) || !GetStringVector(p.mElementVector[2], tags))
        return Fail();
    std::vector<std::string>& into = required ? layer->mRequiredTags : layer->mExcludedTags;
    for (const std::wstring& tag : tags)
        into.push_back(StringToUpper(WStringToString(tag)));
    return true;
}

// One body serves every command that sets a plain integer; the member pointer chooses the field.
// The value must be a number in the command itself: the name of a Define is not looked up and
// fails.
bool FontData::CmdLayerInt(const ListDataElement& p, int GlyphLayer::*field)
{
    GlyphLayer* layer = nullptr;
    int value = 0;
    if (!DataToLayer(p.mElementVector[1], layer) || !GetImmediateInt(p.mElementVector[2], value))
        return Fail();
    layer->*field = value;
    return true;
}

bool FontData::CmdLayerPointRange(const ListDataElement& p)
{
    GlyphLayer* layer = nullptr;
    int lo = 0, hi = 0;
    if (!DataToLayer(p.mElementVector[1], layer) || !GetImmediateInt(p.mElementVector[2], lo) ||
        !GetImmediateInt(p.mElementVector[3], hi))
        return Fail();
    // Both numbers are read before either is stored, so a failing command leaves the old range
    // whole.
    layer->mMinPointSize = lo;
    layer->mMaxPointSize = hi;
    return true;
}

bool FontData::CmdLayerSetImage(const ListDataElement& p)
{
    GlyphLayer* layer = nullptr;
    std::wstring file;
    if (!DataToLayer(p.mElementVector[1], layer) || !GetString(p.mElementVector[2], file))
        return Fail();
    // With the folder "data/fonts" the name "../img/a.png" gives "data/img/a.png".
    std::string path = JoinImagePath(GetFileDir(mSourceFile), WStringToString(file));
    // A scan notes the path and leaves before anything is loaded. Defines and layer commands still
    // run in a scan, so the names used here resolve as they do in a real load.
    if (mImagePaths) {
        mImagePaths->push_back(std::move(path));
        return true;
    }
    SharedImageRef image;
    bool isNew = false;
    if (!LoadFontImage(mApp, path, image, isNew))
        return Error(L"Failed to Load Image");
    // Only an image loaded just now is converted; one that was already shared is left as it is,
    // since others may be using it.
    if (isNew)
        PrepareLayerImage(image.GetImage());
    // The layer takes the handle over: a counted record, or an image nobody
    // counts (with its ownership).
    layer->mImage = std::move(image);
    return true;
}

bool FontData::CmdLayerSetDrawMode(const ListDataElement& p)
{
    GlyphLayer* layer = nullptr;
    int mode = 0;
    if (!DataToLayer(p.mElementVector[1], layer) || !GetImmediateInt(p.mElementVector[2], mode) ||
        (mode != 0 && mode != 1))
        return Fail();
    layer->mDrawMode = mode;
    return true;
}

bool FontData::CmdLayerColor(const ListDataElement& p, Color GlyphLayer::*field)
{
    GlyphLayer* layer = nullptr;
    Color color;
    // The colour is read into a local first, so a failure leaves the layer's colour alone. The
    // list (1 0.5 0 1) gives the channels 255, 127, 0 and 255, as 127.5 is cut to 127.
    if (!DataToLayer(p.mElementVector[1], layer) || !DataToColor(p.mElementVector[2], color))
        return Fail();
    layer->*field = color;
    return true;
}

bool FontData::CmdLayerSetOffset(const ListDataElement& p)
{
    GlyphLayer* layer = nullptr;
    std::vector<int> offset;
    // The pair may be written in place or be the name of a Define that holds a list.
    if (!DataToLayer(p.mElementVector[1], layer) || !GetIntVector(p.mElementVector[2], offset) ||
        offset.size() != 2)
        return Fail();
    layer->mOffsetX = offset[0];
    layer->mOffsetY = offset[1];
    return true;
}

// layer, (keys), (values): the two lists must be as long as each other. Each
// entry whose key has keyLength characters goes to set; any other entry, and
// one set skips, makes the command fail once all were tried. Stop ends the
// command at once (set reported why). afterAll runs after the last entry.
bool FontData::SetPerCharacter(const ListDataElement& p, size_t keyLength, bool needsImage, const EntrySetter& set,
                               const std::function<void(GlyphLayer&)>& afterAll)
{
    GlyphLayer* layer = nullptr;
    if (!DataToLayer(p.mElementVector[1], layer))
        return Fail();
    // Both lists are resolved copies. Quoted keys written in place have lost their quotes by now,
    // so 'A' has length 1 when it is compared with keyLength.
    ListDataElement keys, values;
    if (!DataToList(p.mElementVector[2], keys, true) || !DataToList(p.mElementVector[3], values, true))
        return Fail();
    if (keys.mElementVector.size() != values.mElementVector.size())
        return Error(L"List Size Mismatch");
    // Must come before the loop: the setter of CmdLayerSetImageMap uses the image without a null
    // test.
    if (needsImage && !layer->GetImage())
        return Error(L"Layer image not set");
    bool allFit = true;
    for (size_t i = 0; i < keys.mElementVector.size(); ++i) {
        DataElement* key = keys.mElementVector[i];
        EntryResult result = EntryResult::Skipped;
        // The length test is what lets the setters read c[0], or pair[0] and pair[1], unchecked.
        // When a key occurs twice, the later entry overwrites the earlier.
        if (!key->mIsList && Text(key).size() == keyLength)
            result = set(*layer, Text(key), values.mElementVector[i]);
        // No Fail here, since set has already reported. Entries stored before this one stay, and
        // afterAll does not run.
        if (result == EntryResult::Stop)
            return false;
        if (result == EntryResult::Skipped)
            allFit = false;
    }
    if (afterAll)
        afterAll(*layer);
    // Entries that fitted remain stored even when the command fails because of others.
    return allFit || Fail();
}

// Serves both the widths and the orders of characters; field selects which of the two is written.
bool FontData::CmdLayerSetCharWidths(const ListDataElement& p, int GlyphInfo::*field)
{
    return SetPerCharacter(p, 1, false, [&](GlyphLayer& layer, const std::wstring& c, DataElement* value) {
        int v = 0;
        if (!GetImmediateInt(value, v))
            return EntryResult::Skipped;
        layer.mGlyphs.Get(c[0]).*field = v;
        return EntryResult::Set;
    });
}

bool FontData::CmdLayerSetImageMap(const ListDataElement& p)
{
    auto set = [&](GlyphLayer& layer, const std::wstring& c, DataElement* value) {
        ListDataElement rect;
        int r[4];
        // An unknown name is not reported on its own here; the entry is skipped and the command
        // ends with the general error.
        if (!GetDefinedList(value, rect) || rect.mElementVector.size() != 4)
            return EntryResult::Skipped;
        for (int k = 0; k < 4; ++k)
            if (!GetImmediateInt(rect.mElementVector[size_t(k)], r[k]))
                return EntryResult::Skipped;
        const Image* image = layer.GetImage();
        // The sums are made in 64 bits so that large values cannot overflow past the test. A
        // rectangle may touch the edge: x 90 and width 10 fit an image 100 wide, x 91 does not.
        if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0 || int64_t(r[0]) + r[2] > image->mWidth ||
            int64_t(r[1]) + r[3] > image->mHeight) {
            Error(L"Image rectangle out of bounds");
            return EntryResult::Stop;
        }
        layer.mGlyphs.Get(c[0]).mImageRect = Rect(r[0], r[1], r[2], r[3]);
        return EntryResult::Set;
    };
    // The default height follows the glyphs of the first 256 characters.
    auto defaultHeight = [](GlyphLayer& layer) {
        // Stands for "no glyph seen", in which case the default height is left unchanged.
        int64_t tallest = INT64_MIN;
        layer.mGlyphs.Each([&](wchar_t c, const GlyphInfo& g) {
            if (c < 256)
                tallest = std::max<int64_t>(tallest, int64_t(g.mOffsetY) + g.mImageRect.mHeight);
        });
        if (tallest != INT64_MIN)
            layer.mDefaultHeight = int(std::clamp<int64_t>(tallest, INT_MIN, INT_MAX));
    };
    return SetPerCharacter(p, 1, true, set, defaultHeight);
}

bool FontData::CmdLayerSetCharOffsets(const ListDataElement& p)
{
    return SetPerCharacter(p, 1, false, [&](GlyphLayer& layer, const std::wstring& c, DataElement* value) {
        ListDataElement offset;
        int x = 0, y = 0;
        // Both numbers must parse before the glyph is fetched, so a skipped entry changes neither
        // offset.
        if (!GetDefinedList(value, offset) || offset.mElementVector.size() != 2 ||
            !GetImmediateInt(offset.mElementVector[0], x) || !GetImmediateInt(offset.mElementVector[1], y))
            return EntryResult::Skipped;
        GlyphInfo& g = layer.mGlyphs.Get(c[0]);
        g.mOffsetX = x;
        g.mOffsetY = y;
        return EntryResult::Set;
    });
}

bool FontData::CmdLayerSetKerningPairs(const ListDataElement& p)
{
    return SetPerCharacter(p, 2, false, [&](GlyphLayer& layer, const std::wstring& pair, DataElement* value) {
        int v = 0;
        if (!GetImmediateInt(value, v))
            return EntryResult::Skipped;
        // The offset is stored with the first character of the pair, under the second: for "AV" it
        // sits in the glyph of A. Only the low eight bits are kept, read as signed, so -3 stays -3
        // while 200 becomes -56.
        layer.mGlyphs.Get(pair[0]).mKerningOffsets[pair[1]] = int8_t(uint8_t(v & 0xFF));
        return EntryResult::Set;
    });
}

} // namespace Zelk
