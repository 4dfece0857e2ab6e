#include "game/core/TextureRegistry.h"

#include "framework/app/ZelkAppBase.h"
#include "framework/graphics/DDImage.h"
#include "framework/resources/ImageLib.h"
#include "game/core/DebugTrace.h"
#include "platform/crash/ThreadStart.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The threads that read pictures ahead beside the calling one, at most.
constexpr size_t kReadAheadHelpers = 3;

} // namespace

TextureRegistry::TextureRegistry(Zelk::ZelkAppBase* app) : mApp(app) {}

TextureRegistry::~TextureRegistry()
{
    {
        std::lock_guard<std::mutex> guard(mLock);
        mStopping = true;
    }
    mAheadChanged.notify_all();
    for (std::thread& reader : mReaders)
        reader.join();
    std::map<std::string, TextureRecord> textures;
    {
        std::lock_guard<std::mutex> guard(mLock);
        textures.swap(mTextures);
    }
    for (auto& entry : textures) {
        delete entry.second.image;
        delete entry.second.ahead.image;
    }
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
        mTextures[id].file = file;
    }
}

Zelk::Image* TextureRegistry::Get(const std::string& id)
{
    std::string file;
    ReadAheadPicture read;
    {
        std::unique_lock<std::mutex> lock(mLock);
        auto it = mTextures.find(id);
        if (it == mTextures.end())
            return nullptr;
        mAheadChanged.wait(lock, [&] { return it->second.ahead.state != Ahead::Reading; });
        if (it->second.image) {
            ++it->second.refCount;
            return it->second.image;
        }
        file = it->second.file;
        // A picture still queued is read here, now; one read is taken.
        if (it->second.ahead.state == Ahead::Ready)
            std::swap(read, it->second.ahead);
        else
            it->second.ahead = ReadAheadPicture();
    }
    if (read.state != Ahead::Ready) {
        read.image = mApp ? mApp->GetImage(file, true) : nullptr;
        if (!read.image)
            read.problem = ImageLib::LastReadProblem();
    }
    Zelk::Image* loaded = read.image;
    // A picture that is missing is left out without a word; one that is
    // there and cannot be read is told.
    if (mApp && !loaded && !read.problem.empty())
        ReportFileProblem(file, read.problem);
    Zelk::Image* surplus = nullptr;
    Zelk::Image* result = nullptr;
    {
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
    std::unique_lock<std::mutex> lock(mLock);
    const uint64_t batch = ++mLastBatch;
    std::vector<std::string> queued;
    std::set<std::string> taken;
    for (const std::string& id : ids) {
        auto it = mTextures.find(id);
        if (it == mTextures.end() || it->second.image || it->second.ahead.state != Ahead::None ||
            !taken.insert(id).second)
            continue;
        queued.push_back(id);
    }
    // One picture gains nothing from a thread.
    if (queued.size() < 2)
        return batch;
    for (const std::string& id : queued) {
        ReadAheadPicture& ahead = mTextures[id].ahead;
        ahead.state = Ahead::Queued;
        ahead.batch = batch;
        mQueue.push_back(id);
    }
    if (!mReadersStarted) {
        mReadersStarted = true;
        const size_t cores = std::max(1u, std::thread::hardware_concurrency());
        for (size_t i = 0; i < std::min(kReadAheadHelpers, cores - 1); ++i) {
            try {
                mReaders.push_back(plat::StartThread("zelk-read-ahead", [this] { ReadQueued(); }));
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    if (mReaders.empty()) {
        // Nobody else would read them.
        while (ReadNextQueued(lock)) {
        }
        return batch;
    }
    lock.unlock();
    mAheadChanged.notify_all();
    return batch;
}

bool TextureRegistry::ReadNextQueued(std::unique_lock<std::mutex>& lock)
{
    while (!mQueue.empty()) {
        const std::string id = mQueue.front();
        mQueue.pop_front();
        // Records are never removed while the registry lives.
        TextureRecord& record = mTextures[id];
        // A Get or a drop may have taken it off meanwhile.
        if (record.ahead.state != Ahead::Queued)
            continue;
        record.ahead.state = Ahead::Reading;
        const std::string file = record.file;
        lock.unlock();
        Zelk::Image* image = mApp->GetImage(file, true);
        const std::string problem = image ? std::string() : ImageLib::LastReadProblem();
        lock.lock();
        record.ahead.image = image;
        record.ahead.problem = problem;
        record.ahead.state = Ahead::Ready;
        mAheadChanged.notify_all();
        return true;
    }
    return false;
}

void TextureRegistry::ReadQueued()
{
    std::unique_lock<std::mutex> lock(mLock);
    for (;;) {
        mAheadChanged.wait(lock, [this] { return mStopping || !mQueue.empty(); });
        if (mStopping)
            return;
        ReadNextQueued(lock);
    }
}

void TextureRegistry::DropReadAhead(uint64_t batch)
{
    std::vector<Zelk::Image*> unused;
    {
        std::unique_lock<std::mutex> lock(mLock);
        auto reading = [&] {
            for (auto& entry : mTextures) {
                ReadAheadPicture& ahead = entry.second.ahead;
                if (ahead.batch != batch)
                    continue;
                if (ahead.state == Ahead::Queued)
                    ahead = ReadAheadPicture();
                else if (ahead.state == Ahead::Reading)
                    return true;
            }
            return false;
        };
        mAheadChanged.wait(lock, [&] { return !reading(); });
        for (auto& entry : mTextures) {
            ReadAheadPicture& ahead = entry.second.ahead;
            if (ahead.batch == batch && ahead.state == Ahead::Ready) {
                unused.push_back(ahead.image);
                ahead = ReadAheadPicture();
            }
        }
    }
    for (Zelk::Image* image : unused)
        delete image;
}

void TextureRegistry::DropReference(TextureRecord& record, Zelk::Image*& toDelete)
{
    if (record.refCount <= 0)
        return;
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

int TextureRegistry::GetRefCount(const std::string& id) const
{
    std::lock_guard<std::mutex> guard(mLock);
    auto it = mTextures.find(id);
    return it == mTextures.end() ? 0 : it->second.refCount;
}
