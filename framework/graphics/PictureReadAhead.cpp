/*
 * Moves pictures from queued through reading to ready, on helper threads or on the caller's own.
 * One mutex guards the entries and the key queue, and it is released while a reader runs, so slow
 * reads do not hold up other callers. An entry being read stays in the map until its read ends,
 * because takers and drops wait for that state to pass. Keys may outlive their entries in the
 * queue and are skipped when reached.
 */
#include "framework/graphics/PictureReadAhead.h"

#include "framework/graphics/Image.h"
#include "platform/crash/ThreadStart.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace Zelk {

PictureReadAhead::PictureReadAhead(size_t helpers) : mHelpers(helpers) {}

PictureReadAhead::~PictureReadAhead()
{
    {
        std::lock_guard<std::mutex> guard(mLock);
        mStopping = true;
    }
    // Wakes idle helpers so that they see mStopping; one in the middle of a read finishes it
    // first. Only after the joins can the entries be walked without the lock.
    mChanged.notify_all();
    for (std::thread& thread : mThreads)
        thread.join();
    // Entries never read hold a null picture, which delete ignores.
    for (auto& entry : mEntries)
        delete entry.second.picture;
}

uint64_t PictureReadAhead::Queue(std::vector<Job> jobs)
{
    std::unique_lock<std::mutex> lock(mLock);
    const uint64_t batch = ++mLastBatch;
    std::set<std::string> keys;
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                              [&](const Job& job) {
                                  // The insert fails for a key seen earlier in this call, so the
                                  // first job of a repeated key is the one kept.
                                  return mEntries.count(job.key) != 0 || !keys.insert(job.key).second;
                              }),
               jobs.end());
    // Counted after the repeats are gone: two jobs with the same key leave one, and nothing is
    // queued. The batch number returned then has no entries, and Take gives false for the key.
    if (jobs.size() < 2)
        return batch;
    for (Job& job : jobs) {
        Entry& entry = mEntries[job.key];
        entry.batch = batch;
        entry.read = std::move(job.read);
        mQueue.push_back(job.key);
    }
    if (!mStarted) {
        mStarted = true;
        const size_t processors = plat::UsableProcessors();
        // One processor is left for the asker: 4 helpers wanted on 4 processors start 3 threads,
        // and on 1 processor none.
        for (size_t i = 0; i < std::min(mHelpers, processors - 1); ++i) {
            try {
                mThreads.push_back(plat::StartThread("zelk-read-ahead", [this] { Serve(); }));
            } catch (const std::system_error&) {
                // Threads already started carry on with the work; since mStarted is set, later
                // calls do not try again.
                break;
            }
        }
    }
    if (mThreads.empty()) {
        // Nobody else would read them.
        while (ReadNext(lock)) {
        }
        return batch;
    }
    lock.unlock();
    mChanged.notify_all();
    return batch;
}

bool PictureReadAhead::ReadNext(std::unique_lock<std::mutex>& lock)
{
    while (!mQueue.empty()) {
        const std::string key = mQueue.front();
        mQueue.pop_front();
        auto it = mEntries.find(key);
        // Taken or dropped before its turn.
        if (it == mEntries.end() || it->second.state != State::Queued)
            continue;
        Entry& entry = it->second; // stays while it is read: takes and drops wait for the read
        entry.state = State::Reading;
        // Moved out under the lock, so the reader runs and is destroyed without touching the
        // shared entry.
        const Reader read = std::move(entry.read);
        lock.unlock();
        std::string problem;
        Image* picture = read(problem);
        lock.lock();
        entry.picture = picture;
        entry.problem = std::move(problem);
        entry.state = State::Ready;
        // Wakes takers of this key and drops of its batch, which wait on the same condition as the
        // helpers.
        mChanged.notify_all();
        return true;
    }
    return false;
}

void PictureReadAhead::Serve()
{
    std::unique_lock<std::mutex> lock(mLock);
    for (;;) {
        mChanged.wait(lock, [this] { return mStopping || !mQueue.empty(); });
        if (mStopping)
            return;
        // A false result is harmless here: it means that the remaining keys were all stale, and
        // the loop goes back to waiting.
        ReadNext(lock);
    }
}

bool PictureReadAhead::Take(const std::string& key, Image*& picture, std::string& problem)
{
    Reader read;
    {
        std::unique_lock<std::mutex> lock(mLock);
        // Looked up afresh after each wait: another taker or a drop may have
        // taken the entry meanwhile.
        auto it = mEntries.find(key);
        for (; it != mEntries.end() && it->second.state == State::Reading; it = mEntries.find(key))
            mChanged.wait(lock);
        if (it == mEntries.end())
            return false;
        if (it->second.state == State::Ready) {
            picture = it->second.picture;
            problem = std::move(it->second.problem);
            // With the entry gone, neither Drop nor the destructor will delete the picture; it is
            // now the caller's.
            mEntries.erase(it);
            return true;
        }
        read = std::move(it->second.read);
        // Erasing the entry before reading keeps helpers from reading it as well, and the read
        // itself runs after the lock is released.
        mEntries.erase(it);
    }
    problem.clear();
    picture = read(problem);
    return true;
}

void PictureReadAhead::Drop(uint64_t batch)
{
    std::vector<Image*> unused;
    {
        std::unique_lock<std::mutex> lock(mLock);
        // Those not begun are not read: the helpers pass their keys over.
        for (auto it = mEntries.begin(); it != mEntries.end();) {
            if (it->second.batch == batch && it->second.state == State::Queued)
                it = mEntries.erase(it);
            else
                ++it;
        }
        mChanged.wait(lock, [&] {
            for (const auto& entry : mEntries)
                if (entry.second.batch == batch && entry.second.state == State::Reading)
                    return false;
            return true;
        });
        // Only ready entries of the batch are left by now, so each one's picture is final. They
        // are deleted after the lock is released.
        for (auto it = mEntries.begin(); it != mEntries.end();) {
            if (it->second.batch == batch) {
                unused.push_back(it->second.picture);
                it = mEntries.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Image* picture : unused)
        delete picture;
}

} // namespace Zelk
