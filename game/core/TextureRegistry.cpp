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
        std::lock_guard<std::mutex> guard(mLock);
        auto it = mTextures.find(id);
        if (it == mTextures.end())
            return nullptr;
        if (it->second.image) {
            ++it->second.refCount;
            return it->second.image;
        }
        file = it->second.file;
        std::swap(read, it->second.ahead);
    }
    if (!read.ready) {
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

void TextureRegistry::ReadAhead(const std::vector<std::string>& ids)
{
    if (!mApp)
        return;
    struct Job {
        std::string id;
        std::string file;
        ReadAheadPicture read;
    };
    std::vector<Job> jobs;
    {
        std::lock_guard<std::mutex> guard(mLock);
        std::set<std::string> taken;
        for (const std::string& id : ids) {
            auto it = mTextures.find(id);
            if (it == mTextures.end() || it->second.image || it->second.ahead.ready || !taken.insert(id).second)
                continue;
            jobs.push_back({id, it->second.file, {}});
        }
    }
    // One picture gains nothing from a thread.
    if (jobs.size() < 2)
        return;
    std::atomic<size_t> next{0};
    auto read = [this, &jobs, &next] {
        for (size_t i; (i = next++) < jobs.size();) {
            ReadAheadPicture& out = jobs[i].read;
            out.image = mApp->GetImage(jobs[i].file, true);
            if (!out.image)
                out.problem = ImageLib::LastReadProblem();
            out.ready = true;
        }
    };
    // The calling thread reads too; without a helper it reads them all.
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t helpers = std::min({jobs.size() - 1, kReadAheadHelpers, cores - 1});
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers; ++i) {
        try {
            threads.push_back(plat::StartThread("zelk-read-ahead", read));
        } catch (const std::system_error&) {
            break;
        }
    }
    read();
    for (std::thread& thread : threads)
        thread.join();
    std::vector<Zelk::Image*> surplus;
    {
        std::lock_guard<std::mutex> guard(mLock);
        for (Job& job : jobs) {
            auto it = mTextures.find(job.id);
            // Another thread may have loaded it meanwhile.
            if (it == mTextures.end() || it->second.image || it->second.ahead.ready)
                surplus.push_back(job.read.image);
            else
                it->second.ahead = std::move(job.read);
        }
    }
    for (Zelk::Image* image : surplus)
        delete image;
}

void TextureRegistry::DropReadAhead()
{
    std::vector<Zelk::Image*> unused;
    {
        std::lock_guard<std::mutex> guard(mLock);
        for (auto& entry : mTextures) {
            if (entry.second.ahead.ready) {
                unused.push_back(entry.second.ahead.image);
                entry.second.ahead = ReadAheadPicture();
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
