#pragma once
// Pictures read ahead by key on a few threads of its own, for askers about to
// take them one after the other: each read picture waits, parked under its
// key, until it is taken or its batch is dropped. The asker goes on while the
// pictures are read; taking one still queued reads it on the asker's thread
// there and then, taking one being read waits for that read.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Zelk {

class Image;

class PictureReadAhead {
public:
    // Reads one picture; a null picture comes with why it could not be read
    // (empty when there is nothing to read).
    using Reader = std::function<Image*(std::string& problem)>;
    struct Job {
        std::string key;
        Reader read;
    };

    // At most `helpers` threads read, never more than the processors the
    // process may run on less one.
    explicit PictureReadAhead(size_t helpers);
    // Waits for the reads begun and deletes what nobody took.
    ~PictureReadAhead();
    PictureReadAhead(const PictureReadAhead&) = delete;
    PictureReadAhead& operator=(const PictureReadAhead&) = delete;

    // Queues the jobs whose keys are not read ahead already (repeats passed
    // over) and returns at once; with no thread to read on, reads them all
    // before it returns. One picture alone gains nothing from a thread and is
    // left to its asker. Gives the batch they went into.
    uint64_t Queue(std::vector<Job> jobs);
    // Takes the key's picture: waits for a read begun, or reads one still
    // queued here and now. False when the key has nothing read ahead.
    bool Take(const std::string& key, Image*& picture, std::string& problem);
    // Deletes the batch's pictures that nobody took, after the reads begun;
    // those not begun are not read.
    void Drop(uint64_t batch);

private:
    enum class State { Queued, Reading, Ready };
    struct Entry {
        State state = State::Queued;
        uint64_t batch = 0;
        Reader read;
        Image* picture = nullptr;
        std::string problem;
    };

    // Reads the first queued picture into its entry; false when none is
    // queued. Called with the lock held, which it lets go while reading.
    bool ReadNext(std::unique_lock<std::mutex>& lock);
    // What the helper threads run until the read-ahead goes.
    void Serve();

    const size_t mHelpers;
    std::mutex mLock;
    // An entry queued, begun, read or taken (helpers, takers and drops
    // waiting for one listen).
    std::condition_variable mChanged;
    std::map<std::string, Entry> mEntries;
    std::deque<std::string> mQueue; // keys in the order they are read
    std::vector<std::thread> mThreads;
    bool mStarted = false;
    bool mStopping = false;
    uint64_t mLastBatch = 0;
};

} // namespace Zelk
