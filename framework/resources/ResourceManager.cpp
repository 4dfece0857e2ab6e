/*
 * Turns a manifest into records, and later the records into loaded objects. ParseResourcesFile
 * looks for the root tag and leaves the open parser to ParseResourceManifest, which files records
 * by id in one map per type and lists them by group. StartLoadResources then picks a group and
 * LoadNextResource walks its list, with the host making images and fonts and supplying the sound
 * manager. Parsing and loading share the current group fields and the error state: the first
 * failure is kept, and stops group loading, until a new load clears it.
 */
#include "framework/resources/ResourceManager.h"

#include "framework/base/PathUtil.h"
#include "framework/base/StringUtil.h"
#include "framework/base/SystemInfo.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/XMLParser.h"
#include "framework/sound/SoundManager.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Zelk {

namespace {

// Manifest text to narrow text: each character up to U+00FF is its byte,
// anything above becomes "?" (ids, paths and messages stay readable).
std::string Narrow(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    // The cast makes a negative wchar_t a large number, so it becomes "?" as well. U+00E9 becomes
    // the single byte 0xE9, not a UTF-8 sequence.
    for (wchar_t c : text)
        out += uint32_t(c) <= 0xFF ? char(c) : '?';
    return out;
}

// Tests presence alone, so a flag such as nopal counts as set whatever its value, even
// nopal="false".
bool Has(const XMLElement* e, const wchar_t* name)
{
    return e->mAttributes.count(name) != 0;
}

// A missing attribute and an empty one both give an empty string; callers that must tell them
// apart ask Has first.
std::string Attr(const XMLElement* e, const wchar_t* name)
{
    auto it = e->mAttributes.find(name);
    return it == e->mAttributes.end() ? std::string() : Narrow(it->second);
}

// "%d": leading white space, a sign and digits; false when there are none.
bool ScanInt(const std::string& text, int* value)
{
    const char* start = text.c_str();
    char* end;
    errno = 0;
    // strtol stops at the first character that is not part of the number, so "12px" gives 12.
    // Values beyond the int range are clamped, and *value is left alone when there is no number,
    // which lets callers keep their default.
    long v = std::strtol(start, &end, 10);
    if (end == start)
        return false;
    *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
    return true;
}

// "%x": hexadecimal digits, with an optional "0x".
bool ScanHex(const std::string& text, uint32_t* value)
{
    const char* start = text.c_str();
    char* end;
    // "ff8000" and "0xff8000" both give 0xFF8000. As in ScanInt, trailing text is ignored and
    // *value stays untouched on failure.
    unsigned long v = std::strtoul(start, &end, 16);
    if (end == start)
        return false;
    *value = uint32_t(v);
    return true;
}

// "%lf".
bool ScanDouble(const std::string& text, double* value)
{
    const char* start = text.c_str();
    char* end;
    double v = std::strtod(start, &end);
    if (end == start)
        return false;
    *value = v;
    return true;
}

// A number at the start and after each ",".
std::vector<int> ScanIntList(const std::string& text)
{
    std::vector<int> out;
    size_t at = 0;
    for (;;) {
        // Starts at 0 for each item, so an item without a number still takes its place in the
        // list: "10,,5" gives 10, 0, 5, and an empty text gives a single 0.
        int v = 0;
        ScanInt(text.substr(at), &v);
        out.push_back(v);
        size_t comma = text.find(',', at);
        if (comma == std::string::npos)
            return out;
        at = comma + 1;
    }
}

std::string WithoutTrailingSeparator(const std::string& text)
{
    // Takes off one separator at most: "images/" becomes "images", but "images//" becomes
    // "images/".
    if (!text.empty() && (text.back() == '\\' || text.back() == '/'))
        return text.substr(0, text.size() - 1);
    return text;
}

bool IsTagSeparator(char c)
{
    return c == ',' || c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

} // namespace

// ---- records ----

void ResourceManager::ImageRes::DeleteResource()
{
    mImage.Release();
}

void ResourceManager::SoundRes::DeleteResource()
{
    // A record that never loaded holds -1 and has nothing to release. The sound manager is asked
    // for anew because the application may have none.
    if (mSoundId >= 0) {
        if (SoundManager* sounds = mHost->GetSoundManager())
            sounds->ReleaseSound(unsigned(mSoundId));
    }
    // Marks the record as not loaded, so LoadNextResource will load it again.
    mSoundId = -1;
}

// Constructor and destructor are defined here because the header only forward-declares Font, and
// unique_ptr needs the complete type to delete it.
ResourceManager::FontRes::FontRes(ResourceHost* host) : BaseRes(ResType_Font, host) {}

ResourceManager::FontRes::~FontRes() = default;

void ResourceManager::FontRes::DeleteResource()
{
    // Destroys the font, so pointers handed out earlier by GetFontThrow are dangling from here on.
    mFont.reset();
    mImage.reset();
}

// ---- the manager ----

ResourceManager::ResourceManager(GraphicsHost* app, ResourceHost* host) : mApp(app), mHost(host) {}

ResourceManager::ResourceManager(GraphicsHost* app, std::unique_ptr<ResourceHost> ownHost)
    : mApp(app), mOwnHost(std::move(ownHost))
{
    // From here on both constructors look alike: the rest of the class uses mHost and need not
    // know who owns the host. A host passed as a plain pointer must outlive the manager.
    mHost = mOwnHost.get();
}

ResourceManager::~ResourceManager()
{
    // DeleteResource must be called explicitly, since destroying a SoundRes does not give its id
    // back to the sound manager. It runs in the destructor's body, while an owned host is still
    // alive for the records to use.
    for (ResMap* map : {&mImageMap, &mSoundMap, &mFontMap}) {
        for (auto& entry : *map) {
            entry.second->DeleteResource();
            entry.second.reset();
        }
        map->clear();
    }
    mXMLParser.reset();
}

bool ResourceManager::Fail(const std::string& text)
{
    // Later failures are often consequences of the first, so they do not overwrite its text. The
    // constant false lets callers write "return Fail(...)".
    if (mHasFailed)
        return false;
    mHasFailed = true;
    mError = text;
    if (mXMLParser) {
        int line = mXMLParser->GetCurrentLineNum();
        if (line > 0)
            mError += StrFormat(" on Line %d", line);
        if (!mXMLParser->GetFileName().empty())
            mError += " in File '" + mXMLParser->GetFileName() + "'";
    }
    return false;
}

// ---- reading the manifest ----

bool ResourceManager::ParseResourcesFile(const std::string& fileName)
{
    mXMLParser = std::make_unique<XMLParser>();
    if (!mXMLParser->OpenFile(fileName))
        Fail("Resource file not found: " + fileName);

    XMLElement e;
    bool foundManifest = false;
    // Skips whatever comes before the first start tag; that tag alone decides whether this is a
    // resource manifest.
    if (!mXMLParser->HasFailed()) {
        for (;;) {
            if (!mXMLParser->NextElement(&e)) {
                if (mXMLParser->HasFailed())
                    Fail(Narrow(mXMLParser->GetErrorText()));
                break;
            }
            if (e.mType == XMLElement::TYPE_START) {
                foundManifest = e.mValue == L"ResourceManifest";
                break;
            }
        }
    }
    if (!foundManifest)
        Fail("Expecting ResourceManifest tag");
    // Called even after a failure, because it also destroys the parser and works out the result
    // from mHasFailed. The first error text survives the calls to Fail on the way.
    return ParseResourceManifest();
}

bool ResourceManager::ParseResourceManifest()
{
    if (!mXMLParser)
        return Fail("Resource file not found: ");
    XMLElement e;
    while (mXMLParser->NextElement(&e)) {
        if (e.mType == XMLElement::TYPE_START) {
            if (e.mValue != L"Resources") {
                Fail("Invalid Section '" + Narrow(e.mValue) + "'");
                break;
            }
            mCurResGroup = Attr(&e, L"id");
            // References into a std::map stay valid as it grows, so this pointer holds while more
            // groups are added. A second section with the same id appends to the same list.
            mCurResGroupList = &mResGroupMap[mCurResGroup];
            if (mCurResGroup.empty()) {
                Fail("No id specified.");
                break;
            }
            if (!ParseResources())
                break;
        } else if (e.mType == XMLElement::TYPE_TEXT) {
            Fail("Element Not Expected '" + Narrow(e.mValue) + "'");
            break;
        }
    }
    // Has an effect only when the parser itself failed and nothing was recorded before; an
    // ordinary end of file leaves mHasFailed alone.
    if (mXMLParser->HasFailed())
        Fail(Narrow(mXMLParser->GetErrorText()));
    mXMLParser.reset();
    // Without a current list LoadNextResource returns false, so a load has to begin with
    // StartLoadResources.
    mCurResGroupList = nullptr;
    return !mHasFailed;
}

bool ResourceManager::ParseResources()
{
    XMLElement e;
    for (;;) {
        if (!mXMLParser->NextElement(&e))
            return false; // end of the file (a truncated manifest keeps what it declared) or an error
        if (e.mType == XMLElement::TYPE_START) {
            bool ok;
            if (e.mValue == L"Image")
                ok = ParseImageResource(&e);
            else if (e.mValue == L"Sound")
                ok = ParseSoundResource(&e);
            else if (e.mValue == L"Font")
                ok = ParseFontResource(&e);
            else if (e.mValue == L"SetDefaults")
                ok = ParseSetDefaults(&e);
            else
                return Fail("Invalid Section '" + Narrow(e.mValue) + "'");
            if (!ok)
                return false;
            // A resource element must be empty: its end tag has to follow at once, and a child
            // element or text inside it fails the manifest.
            XMLElement end;
            if (!mXMLParser->NextElement(&end))
                return false;
            if (end.mType != XMLElement::TYPE_END)
                return Fail("Unexpected element found.");
        } else if (e.mType == XMLElement::TYPE_END) {
            return true;
        } else if (e.mType == XMLElement::TYPE_TEXT) {
            return Fail("Element Not Expected '" + Narrow(e.mValue) + "'");
        }
    }
}

bool ResourceManager::ParseCommonResource(XMLElement* element, std::unique_ptr<BaseRes> res, ResMap& map)
{
    std::string path = Attr(element, L"path");
    if (path.empty())
        return Fail("No path specified.");
    // The raw attributes are kept with the record; LoadFontRes looks at them again.
    res->mXMLAttributes = element->mAttributes;
    res->mFromProgram = false;
    // Paths that begin with "!" are commands such as "!program", "!sys:" or "!ref:", not files, so
    // the default path must not be put before them. With the default path "images/", "logo.png"
    // becomes "images/logo.png".
    if (path[0] != '!') {
        res->mPath = mDefaultPath + path;
    } else {
        res->mPath = path;
        res->mFromProgram = path == "!program";
    }
    // Without an id the file name serves as one. The default prefix is added in either case:
    // prefix "IMAGE_" and id "LOGO" give "IMAGE_LOGO".
    std::string id = Has(element, L"id") ? Attr(element, L"id") : GetFileName(res->mPath, true);
    res->mResGroup = mCurResGroup;
    res->mId = mDefaultIdPrefix + id;
    // Taken before the move, since res is empty once the map owns the record.
    BaseRes* record = res.get();
    // try_emplace does not move from res when the key exists, so the duplicate dies with the
    // parameter and the first record stays. Ids are unique per map, across groups; an image and a
    // sound may share one.
    if (!map.try_emplace(record->mId, std::move(res)).second)
        return Fail("Resource already defined.");
    mCurResGroupList->push_back(record);
    return true;
}

bool ResourceManager::ParseSoundResource(XMLElement* element)
{
    auto owned = std::make_unique<SoundRes>(mHost);
    // This plain pointer stays usable after the move because the map holds the same object on
    // success. After a failure it must not be touched.
    SoundRes* res = owned.get();
    if (!ParseCommonResource(element, std::move(owned), mSoundMap))
        return false; // the record is gone
    double volume;
    if (Has(element, L"volume") && ScanDouble(Attr(element, L"volume"), &volume))
        res->mVolume = volume;
    int pan;
    if (Has(element, L"pan") && ScanInt(Attr(element, L"pan"), &pan))
        res->mPan = pan;
    return true;
}

bool ResourceManager::ParseImageResource(XMLElement* element)
{
    auto owned = std::make_unique<ImageRes>(mHost);
    ImageRes* res = owned.get();
    if (!ParseCommonResource(element, std::move(owned), mImageMap))
        return false; // the record is gone
    // The choice between nobits3d and nobits2d is made now, at parse time; a later change of
    // acceleration does not alter mPurgeBits.
    bool is3D = mHost->Is3DAccelerated();
    res->mPalletize = !Has(element, L"nopal");
    res->mA4R4G4B4 = Has(element, L"a4r4g4b4");
    res->mA8R8G8B8 = Has(element, L"a8r8g8b8");
    res->mDDSurface = Has(element, L"ddsurface");
    res->mPurgeBits = Has(element, L"nobits") || (is3D && Has(element, L"nobits3d")) ||
                      (!is3D && Has(element, L"nobits2d"));
    res->mMinimizeSubdivisions = Has(element, L"minsubdivide");
    res->mAutoFindAlpha = !Has(element, L"noalpha");
    // The default path is put before the alpha paths without the "!" test that the main path gets.
    if (Has(element, L"alphaimage"))
        res->mAlphaImage = mDefaultPath + Attr(element, L"alphaimage");
    uint32_t colour;
    if (Has(element, L"alphacolor") && ScanHex(Attr(element, L"alphacolor"), &colour))
        res->mAlphaColor = colour;
    res->mVariant = Attr(element, L"variant");
    if (Has(element, L"alphagrid"))
        res->mAlphaGridImage = mDefaultPath + Attr(element, L"alphagrid");
    // A sheet has at least one row and one column.
    int n;
    if (Has(element, L"rows") && ScanInt(Attr(element, L"rows"), &n))
        res->mRows = n < 1 ? 1 : n;
    if (Has(element, L"cols") && ScanInt(Attr(element, L"cols"), &n))
        res->mCols = n < 1 ? 1 : n;

    AnimInfo& anim = res->mAnimInfo;
    // An unknown type fails the manifest, but the record is already in the map and the group by
    // then.
    if (Has(element, L"anim")) {
        std::string type = StringToLower(Attr(element, L"anim"));
        if (type == "none")
            anim.mAnimType = ANIM_NONE;
        else if (type == "once")
            anim.mAnimType = ANIM_ONCE;
        else if (type == "loop")
            anim.mAnimType = ANIM_LOOP;
        else if (type == "pingpong")
            anim.mAnimType = ANIM_PINGPONG;
        else
            return Fail("Invalid animation type.");
    }
    // Only handed on to Compute, so they are not kept in the record. Without an animation type the
    // timing attributes are ignored and both stay 0.
    int beginDelay = 0, endDelay = 0;
    if (anim.mAnimType != ANIM_NONE) {
        if (Has(element, L"framedelay"))
            ScanInt(Attr(element, L"framedelay"), &anim.mFrameDelay);
        if (Has(element, L"begindelay"))
            ScanInt(Attr(element, L"begindelay"), &beginDelay);
        if (Has(element, L"enddelay"))
            ScanInt(Attr(element, L"enddelay"), &endDelay);
        if (Has(element, L"perframedelay"))
            anim.mPerFrameDelay = ScanIntList(Attr(element, L"perframedelay"));
        if (Has(element, L"framemap"))
            anim.mFrameMap = ScanIntList(Attr(element, L"framemap"));
    }
    // The longer side of the sheet is passed on: 1 row and 8 columns give 8. Both counts are at
    // least 1 here.
    anim.Compute(res->mRows > res->mCols ? res->mRows : res->mCols, beginDelay, endDelay);
    return true;
}

bool ResourceManager::ParseFontResource(XMLElement* element)
{
    auto owned = std::make_unique<FontRes>(mHost);
    FontRes* res = owned.get();
    if (!ParseCommonResource(element, std::move(owned), mFontMap))
        return false; // the record is gone
    if (Has(element, L"image"))
        res->mImagePath = Attr(element, L"image");
    if (Has(element, L"tags"))
        res->mTags = Attr(element, L"tags");
    // compare clips to the length of the path, so a path shorter than five characters simply does
    // not match.
    if (res->mPath.compare(0, 5, "!sys:") == 0) {
        res->mSysFont = true;
        // From here on mPath holds the bare face name, which LoadFontRes passes to MakeSysFont;
        // mSysFont remembers that it is not a file.
        res->mPath = res->mPath.substr(5);
        // A system font has no usable default size, so a missing, unreadable or non-positive one
        // fails the manifest.
        if (!Has(element, L"size") || !ScanInt(Attr(element, L"size"), &res->mSize) || res->mSize < 1)
            return Fail("SysFont needs point size");
        res->mBold = Has(element, L"bold");
        res->mItalic = Has(element, L"italic");
        res->mUnderline = Has(element, L"underline");
        res->mShadow = Has(element, L"shadow");
    }
    return true;
}

bool ResourceManager::ParseSetDefaults(XMLElement* element)
{
    if (Has(element, L"path")) {
        // An empty default path stays empty, so later paths stay relative.
        std::string path = WithoutTrailingSeparator(Attr(element, L"path"));
        // Both "images" and "images\" end up as "images/". The defaults hold for the resources
        // that follow, in later groups too, until another SetDefaults replaces them.
        mDefaultPath = path.empty() ? path : path + "/";
    }
    if (Has(element, L"idprefix"))
        mDefaultIdPrefix = WithoutTrailingSeparator(Attr(element, L"idprefix"));
    return true;
}

// ---- loading ----

bool ResourceManager::LoadResources(const std::string& group)
{
    mError.clear();
    mHasFailed = false;
    StartLoadResources(group);
    // LoadNextResource returns false both at the end of the group and on failure, so mHasFailed
    // has to tell the two apart afterwards.
    while (LoadNextResource()) {
    }
    if (mHasFailed)
        return false;
    mLoadedGroups.insert(group);
    return true;
}

void ResourceManager::StartLoadResources(const std::string& group)
{
    // Forgets an earlier failure, including one from the manifest, so a caller who wants that text
    // must fetch it before starting a load.
    mError.clear();
    mHasFailed = false;
    mCurResGroup = group;
    // An unknown name makes an empty group here, so loading it finds nothing to do and succeeds.
    mCurResGroupList = &mResGroupMap[group];
    mCurResGroupListItr = mCurResGroupList->begin();
}

bool ResourceManager::LoadNextResource()
{
    if (mHasFailed || !mCurResGroupList)
        return false;
    // At most one resource is loaded per call, so a caller can draw progress in between. Records
    // that are loaded already, or come from the program, are passed over within the same call.
    while (mCurResGroupListItr != mCurResGroupList->end()) {
        // The iterator moves on before the load, so the next call starts with the following
        // record.
        BaseRes* res = *mCurResGroupListItr++;
        if (res->mFromProgram)
            continue;
        switch (res->mType) {
        case ResType_Image: {
            ImageRes* image = static_cast<ImageRes*>(res);
            if (!image->mImage.GetImage())
                return LoadImageRes(image);
            break;
        }
        case ResType_Sound: {
            SoundRes* sound = static_cast<SoundRes*>(res);
            if (sound->mSoundId < 0)
                return LoadSoundRes(sound);
            break;
        }
        case ResType_Font: {
            FontRes* font = static_cast<FontRes*>(res);
            if (!font->mFont)
                return LoadFontRes(font);
            break;
        }
        }
    }
    return false;
}

// The blue channel of the alpha image (and of the alpha grid, cell by cell)
// becomes the image's alpha. Only for a newly made shared image.
bool ResourceManager::MergeAlpha(ImageRes* res, MemoryImage* image)
{
    // Alpha images are optional, and without them the pixels are not even fetched.
    if (res->mAlphaImage.empty() && res->mAlphaGridImage.empty())
        return true;
    uint32_t* bits = image->GetBits();
    int width = image->mWidth, height = image->mHeight;

    if (!res->mAlphaImage.empty()) {
        std::unique_ptr<ImageLib::Image> alpha(ImageLib::GetImage(res->mAlphaImage, true));
        if (!alpha)
            return Fail(StrFormat("Failed to load image: %s", res->mAlphaImage.c_str()));
        // The merge below runs through both pixel arrays with one index, so the sizes must be
        // equal.
        if (!bits || alpha->mWidth != width || alpha->mHeight != height)
            return Fail(StrFormat("AlphaImage size mismatch between %s and %s", res->mPath.c_str(),
                                  res->mAlphaImage.c_str()));
        size_t n = size_t(width) * size_t(height);
        // Keeps the colour and replaces the top byte; the shift drops everything but the low byte,
        // blue. A pixel 0xFF123456 with the alpha pixel 0xFF808080 becomes 0x80123456.
        for (size_t i = 0; i < n; ++i)
            bits[i] = (bits[i] & 0x00FFFFFF) | alpha->mBits[i] << 24;
        image->MarkBitsChanged();
    }

    if (!res->mAlphaGridImage.empty()) {
        std::unique_ptr<ImageLib::Image> grid(ImageLib::GetImage(res->mAlphaGridImage, true));
        if (!grid)
            return Fail(StrFormat("Failed to load image: %s", res->mAlphaGridImage.c_str()));
        // The grid image covers one cell and is repeated over the sheet; mRows and mCols are at
        // least 1, so the divisions are defined. When a width of 130 is split into 4 columns,
        // cells are 32 wide and the last 2 pixel columns keep their alpha.
        int cellWidth = width / res->mCols;
        int cellHeight = height / res->mRows;
        if (!bits || grid->mWidth != cellWidth || grid->mHeight != cellHeight)
            return Fail(StrFormat("GridAlphaImage size mismatch between %s and %s", res->mPath.c_str(),
                                  res->mAlphaGridImage.c_str()));
        for (int row = 0; row < res->mRows; ++row)
            for (int col = 0; col < res->mCols; ++col)
                for (int y = 0; y < cellHeight; ++y) {
                    // For a 256 by 128 sheet with 4 columns and 2 rows, cells are 64 by 64; row 1,
                    // column 2, y 3 starts at (64 + 3) * 256 + 128 = 17280.
                    uint32_t* dest = bits + size_t(row * cellHeight + y) * size_t(width) + size_t(col * cellWidth);
                    const uint32_t* src = grid->mBits + size_t(y) * size_t(cellWidth);
                    for (int x = 0; x < cellWidth; ++x)
                        dest[x] = (dest[x] & 0x00FFFFFF) | src[x] << 24;
                }
        image->MarkBitsChanged();
    }
    return true;
}

bool ResourceManager::LoadImageRes(ImageRes* res)
{
    bool isNew = false;
    // The alpha colour reaches the image loader through a global, so it is set just for this call
    // and put back to the default straight after, before any return.
    ImageLib::gAlphaImageColor = res->mAlphaColor;
    SharedImageRef ref = mHost->GetSharedImage(res->mPath, res->mVariant, &isNew);
    ImageLib::gAlphaImageColor = 0xFFFFFF;
    // An empty reference and an image that is not a MemoryImage both give null here and are
    // reported as the same failure.
    MemoryImage* image = dynamic_cast<MemoryImage*>(ref.GetImage());
    if (!image)
        return Fail(StrFormat("Failed to load image: %s", res->mPath.c_str()));
    // An image that was shared already is not merged again. After a failed merge the record keeps
    // no reference and still counts as not loaded.
    if (isNew && !MergeAlpha(res, image))
        return false;

    image->AnalyzeBits();
    res->mImage = ref;
    // When two records share one image, the later load overwrites this, the rows and the columns,
    // whereas the texture flags below add up.
    image->mBitsDiscarded = res->mPurgeBits;
    if (res->mDDSurface) {
        image->AnalyzeBits();
        // An image with alpha gets no display surface here and keeps the purge setting of its
        // record.
        if (!image->mHasAlpha) {
            mHost->SetSurfaceWanted(image);
            image->mBitsDiscarded = true;
        }
    }
    if (res->mPalletize) {
        // An image on a surface is only marked as palettized; its pixels are not converted.
        if (!mHost->HasSurface(image))
            image->Palettize();
        else
            image->mPalettized = true;
    }
    if (res->mA4R4G4B4)
        image->mTextureFlags |= TEXTUREFLAG_A4R4G4B4;
    if (res->mA8R8G8B8)
        image->mTextureFlags |= TEXTUREFLAG_A8R8G8B8;
    if (res->mMinimizeSubdivisions)
        image->mTextureFlags |= TEXTUREFLAG_MINSUBDIVIDE;
    if (res->mAnimInfo.mAnimType != ANIM_NONE) {
        // The image gets a copy of its own, independent of the record's lifetime.
        image->mAnimInfo = std::make_unique<AnimInfo>(res->mAnimInfo);
    }
    image->mNumRows = res->mRows;
    image->mNumCols = res->mCols;
    // Comes last, after the steps that analyse or convert the pixels. A display surface requested
    // above also leads here, even without a nobits attribute.
    if (image->mBitsDiscarded)
        image->DiscardBits();
    ResourceLoaded(res);
    return true;
}

bool ResourceManager::LoadSoundRes(SoundRes* res)
{
    SoundManager* sounds = mHost->GetSoundManager();
    // A missing sound manager is treated like a full one: id becomes -1 and the same error is
    // recorded.
    int id = sounds ? sounds->GetFreeSoundId() : -1;
    if (id < 0)
        return Fail("Out of free sound ids");
    if (!sounds->LoadSound(unsigned(id), res->mPath))
        return Fail(StrFormat("Failed to load sound: %s", res->mPath.c_str()));
    // The default of -1 means that the manifest gave no volume, so the sound manager's own stays;
    // a volume of 0 is a real setting and is passed on.
    if (res->mVolume >= 0)
        sounds->SetBaseVolume(unsigned(id), res->mVolume);
    if (res->mPan != 0)
        sounds->SetBasePan(unsigned(id), res->mPan);
    // Set only after the sound has loaded, so a failure leaves -1 and the record counts as not
    // loaded.
    res->mSoundId = id;
    ResourceLoaded(res);
    return true;
}

bool ResourceManager::LoadFontRes(FontRes* res)
{
    std::unique_ptr<Font> font;
    if (res->mSysFont) {
        // The Windows 9x family drew bold system fonts as simulated bold.
        bool simulateBold = res->mBold && IsWindows9x();
        // The two bold arguments are never both true: a bold font is asked for either as bold or,
        // on Windows 9x, as normal weight with simulateBold.
        font = mHost->MakeSysFont(res->mPath, res->mSize, res->mBold && !simulateBold, res->mItalic,
                                  res->mUnderline, res->mShadow, simulateBold);
        if (!font)
            return Fail(StrFormat("Failed to load font: %s", res->mPath.c_str()));
    } else {
        if (res->mXMLAttributes.count(L"image"))
            return Fail(StrFormat("Failed to load font: %s", res->mPath.c_str()));
        // Makes a copy of a font that another record holds. The id is looked up as written, so it
        // must include any default prefix, and that font has to be loaded already: nothing here
        // loads it on demand.
        if (res->mPath.compare(0, 5, "!ref:") == 0) {
            std::string refId = res->mPath.substr(5);
            auto it = mFontMap.find(refId);
            FontRes* ref = it == mFontMap.end() ? nullptr : static_cast<FontRes*>(it->second.get());
            if (!ref || !ref->mFont)
                return Fail("Ref font not found: " + refId);
            font.reset(ref->mFont->Duplicate());
        } else {
            font = mHost->MakeImageFont(res->mPath);
        }
        if (!font)
            return Fail(StrFormat("Failed to load font: %s", res->mPath.c_str()));
        if (mHost->IsImageFont(font.get())) {
            if (!mHost->ImageFontLoaded(font.get()))
                return Fail(StrFormat("Failed to load font: %s", res->mPath.c_str()));
            if (!res->mTags.empty()) {
                const std::string& tags = res->mTags;
                size_t at = 0;
                // Skips separators, then takes characters up to the next one: "a, b" gives the
                // tags "a" and "b". The end > at test keeps trailing separators from adding an
                // empty tag.
                while (at < tags.size()) {
                    while (at < tags.size() && IsTagSeparator(tags[at]))
                        ++at;
                    size_t end = at;
                    while (end < tags.size() && !IsTagSeparator(tags[end]))
                        ++end;
                    if (end > at)
                        mHost->AddTag(font.get(), tags.substr(at, end - at));
                    at = end;
                }
                // Called once, after the last tag has been added, and not at all for a font
                // without tags.
                mHost->Prepare(font.get());
            }
        }
    }
    res->mFont = std::move(font);
    ResourceLoaded(res);
    return true;
}

void ResourceManager::DeleteMap(ResMap& map, const std::string& group)
{
    // An empty group name selects the records of every group. The records stay in the map, so the
    // resources can be loaded again.
    for (auto& entry : map)
        if (group.empty() || entry.second->mResGroup == group)
            entry.second->DeleteResource();
}

void ResourceManager::DeleteResources(const std::string& group)
{
    DeleteMap(mImageMap, group);
    DeleteMap(mSoundMap, group);
    DeleteMap(mFontMap, group);
    mLoadedGroups.erase(group);
}

// ---- look-ups ----

SharedImageRef ResourceManager::GetImageThrow(const std::string& id)
{
    auto it = mImageMap.find(id);
    if (it != mImageMap.end()) {
        ImageRes* res = static_cast<ImageRes*>(it->second.get());
        // A declared image that is not loaded is treated like an unknown id; this look-up never
        // loads anything.
        if (res->mImage.GetImage())
            return res->mImage;
    }
    // Fail keeps an earlier error, so the exception may carry that older text. The recorded
    // failure also stops LoadNextResource until a load is started afresh.
    Fail(StrFormat("Image resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

int ResourceManager::GetSoundThrow(const std::string& id)
{
    auto it = mSoundMap.find(id);
    if (it != mSoundMap.end()) {
        SoundRes* res = static_cast<SoundRes*>(it->second.get());
        // Sound id 0 is valid; only negative values mean not loaded.
        if (res->mSoundId >= 0)
            return res->mSoundId;
    }
    Fail(StrFormat("Sound resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

Font* ResourceManager::GetFontThrow(const std::string& id)
{
    auto it = mFontMap.find(id);
    if (it != mFontMap.end()) {
        FontRes* res = static_cast<FontRes*>(it->second.get());
        // The pointer is good until the record's DeleteResource runs or the manager is destroyed.
        if (res->mFont)
            return res->mFont.get();
    }
    Fail(StrFormat("Font resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

SharedImageRef ResourceManager::GetImageOrLoad(const std::string& id)
{
    auto it = mImageMap.find(id);
    if (it == mImageMap.end())
        return SharedImageRef();
    ImageRes* res = static_cast<ImageRes*>(it->second.get());
    if (res->mImage.GetSharedImage())
        return res->mImage;
    // Images made by the program have no file to load. A failed load is not thrown, but it stays
    // recorded as the manager's error.
    if (res->mFromProgram || !LoadImageRes(res))
        return SharedImageRef();
    return res->mImage;
}

bool ResourceManager::ReplaceImage(const std::string& id, Image* image)
{
    auto it = mImageMap.find(id);
    if (it == mImageMap.end())
        return false;
    // Ownership passes only here; for an unknown id the image is left untouched and remains the
    // caller's.
    static_cast<ImageRes*>(it->second.get())->mImage.AssignOwned(image);
    return true;
}

} // namespace Zelk
