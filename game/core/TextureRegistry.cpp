/*
 * Hands out counted textures by id. Load only records file names; the first Get of an id takes the
 * picture from the read-ahead or reads it itself, and later ones share it until the releases bring
 * the count to 0. Reading and deleting happen outside mLock, so Get looks its record up twice and
 * must expect that another thread changed it in between.
 */
#include "game/core/TextureRegistry.h"

#include "framework/app/ZelkAppBase.h"
#include "framework/graphics/DDImage.h"
#include "framework/resources/ImageLib.h"
#include "game/core/DebugTrace.h"

#include <vector>

namespace {

// The picture of the file, or null with why it could not be read (nothing
// when the file is missing).
Zelk::Image* ReadPicture(Zelk::ZelkAppBase* app, const std::string& file, std::string& problem)
{
    Zelk::Image* picture = app->GetImage(file, true);
    if (!picture)
        problem = ImageLib::LastReadProblem();
    return picture;
}

} // namespace

TextureRegistry::TextureRegistry(Zelk::ZelkAppBase* app) : mApp(app) {}

TextureRegistry::~TextureRegistry()
{
    std::map<std::string, TextureRecord> textures;
    {
        // The records are moved out under the lock and their images deleted after it, as elsewhere
        // in this class.
        std::lock_guard<std::mutex> guard(mLock);
        textures.swap(mTextures);
    }
    for (auto& entry : textures)
        delete entry.second.image;
}

void TextureRegistry::Load(const XmlNode& root)
{
    std::vector<XmlNode> nodes;
    if (!root.Select(L"texture", nodes))
        return;
    std::lock_guard<std::mutex> guard(mLock);
    for (const XmlNode& node : nodes) {
        std::string id, file;
        if (!XmlGetAttrString(node, L"id", id) || !XmlGetAttrString(node, L"file", file))
            break;
        // A repeated id gets the later file name but keeps the image and count its record already
        // has.
        mTextures[id].file = file;
    }
}

Zelk::Image* TextureRegistry::Get(const std::string& id)
{
    std::string file;
    {
        // First look: a held image is counted and returned at once. Otherwise only the file name
        // is copied out, since the iterator must not be used after the lock is let go.
        std::lock_guard<std::mutex> guard(mLock);
        auto it = mTextures.find(id);
        if (it == mTextures.end())
            return nullptr;
        if (it->second.image) {
            ++it->second.refCount;
            return it->second.image;
        }
        file = it->second.file;
    }
    Zelk::Image* loaded = nullptr;
    std::string problem;
    // Take comes first, so that a picture already read ahead is not read twice. Without an app
    // there is no reading, and loaded stays null.
    if (!mAhead.Take(id, loaded, problem) && mApp)
        loaded = ReadPicture(mApp, file, problem);
    // A picture that is missing is left out without a word; one that is
    // there and cannot be read is told.
    if (mApp && !loaded && !problem.empty())
        ReportFileProblem(file, problem);
    Zelk::Image* surplus = nullptr;
    Zelk::Image* result = nullptr;
    {
        // Second look, which decides who owns the loaded picture. If two threads both read the
        // same id, the first to get here stores its picture with count 1; the other raises the
        // count to 2, returns the stored one and deletes its own as surplus.
        std::lock_guard<std::mutex> guard(mLock);
        auto it = mTextures.find(id);
        if (it == mTextures.end()) {
            surplus = loaded;
        } else if (it->second.image) {
            // Another thread loaded it meanwhile.
            ++it->second.refCount;
            surplus = loaded;
            result = it->second.image;
        } else {
            it->second.image = loaded;
            it->second.refCount = 1;
            result = loaded;
        }
    }
    delete surplus;
    return result;
}

uint64_t TextureRegistry::ReadAhead(const std::vector<std::string>& ids)
{
    if (!mApp)
        return 0;
    std::vector<Zelk::PictureReadAhead::Job> jobs;
    {
        std::lock_guard<std::mutex> guard(mLock);
        for (const std::string& id : ids) {
            auto it = mTextures.find(id);
            // An id that holds its picture needs no read, as Get would return that picture without
            // asking mAhead.
            if (it == mTextures.end() || it->second.image)
                continue;
            // The job carries its own copies of the app pointer and file name, so it runs later on
            // another thread without touching mTextures or needing mLock.
            jobs.push_back({id, [app = mApp, file = it->second.file](std::string& problem) {
                                return ReadPicture(app, file, problem);
                            }});
        }
    }
    return mAhead.Queue(std::move(jobs));
}

void TextureRegistry::DropReadAhead(uint64_t batch) { mAhead.Drop(batch); }

void TextureRegistry::DropReference(TextureRecord& record, Zelk::Image*& toDelete)
{
    // A release too many is ignored, so the count does not go below 0.
    if (record.refCount <= 0)
        return;
    // After two Gets the count is 2: the first release leaves 1, the second reaches 0 and passes
    // the image out. The caller holds mLock and deletes the image after letting it go. The record
    // stays with its file name, so a later Get can load again.
    if (--record.refCount == 0) {
        toDelete = record.image;
        record.image = nullptr;
    }
}

void TextureRegistry::Release(const std::string& id)
{
    Zelk::Image* toDelete = nullptr;
    {
        std::lock_guard<std::mutex> guard(mLock);
        auto it = mTextures.find(id);
        if (it != mTextures.end())
            DropReference(it->second, toDelete);
    }
    delete toDelete;
}

void TextureRegistry::ReleaseImage(Zelk::Image* image)
{
    // Needed for more than speed: records without a picture hold null, so a null image would match
    // one of them.
    if (!image)
        return;
    Zelk::Image* toDelete = nullptr;
    {
        std::lock_guard<std::mutex> guard(mLock);
        for (auto& entry : mTextures) {
            if (entry.second.image == image) {
                DropReference(entry.second, toDelete);
                break;
            }
        }
    }
    delete toDelete;
}

std::vector<Zelk::Image*> TextureRegistry::HeldImages() const
{
    std::vector<Zelk::Image*> images;
    std::lock_guard<std::mutex> guard(mLock);
    for (const auto& entry : mTextures)
        if (entry.second.image)
            images.push_back(entry.second.image);
    return images;
}

int TextureRegistry::GetRefCount(const std::string& id) const
{
    std::lock_guard<std::mutex> guard(mLock);
    auto it = mTextures.find(id);
    return it == mTextures.end() ? 0 : it->second.refCount;
}
