#pragma once
// The textures of cfg\ui.xml by id, loaded on first use and counted, so that
// screens take them when shown and give them back when hidden. Safe to use
// from the loading screen's thread: the lock is never held while an image
// loads or dies.
#include "game/core/XmlFunctions.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Zelk {
class Image;
class ZelkAppBase;
} // namespace Zelk

class TextureRegistry {
public:
    explicit TextureRegistry(Zelk::ZelkAppBase* app);
    ~TextureRegistry();
    TextureRegistry(const TextureRegistry&) = delete;
    TextureRegistry& operator=(const TextureRegistry&) = delete;

    // Reads the "texture" children of the UI description's root; the list
    // ends at the first entry lacking "id" or "file".
    void Load(const XmlNode& root);
    // The image of the id, loaded when it is not; each call counts one
    // reference (a failed load too, so that the next call tries again).
    // Null for an unknown id.
    Zelk::Image* Get(const std::string& id);
    // One reference less; the image is deleted at 0.
    void Release(const std::string& id);
    // The same for the first record (in id order) holding the image.
    void ReleaseImage(Zelk::Image* image);

    // Starts reading the pictures of these ids on a few threads of the
    // registry's own, for builds about to Get them, and returns: each picture
    // waits in its record, and the first Get of its id takes it as that Get's
    // own read (its problem, if any, told then). A Get of an id still waiting
    // to be read reads it itself; of one being read, waits for it. Ids
    // unknown, repeated, holding their picture or read ahead already are
    // passed over. Without a thread to read on, reads them all before it
    // returns. Gives the batch the ids went into.
    uint64_t ReadAhead(const std::vector<std::string>& ids);
    // Deletes the batch's pictures that no Get took, after those still being
    // read; those not yet begun are not read.
    void DropReadAhead(uint64_t batch);

    Zelk::ZelkAppBase* GetApp() const { return mApp; }
    // The references of the id (0 for an unknown one).
    int GetRefCount(const std::string& id) const;

private:
    // A picture read ahead of its first Get, with why it could not be read.
    enum class Ahead { None, Queued, Reading, Ready };
    struct ReadAheadPicture {
        Ahead state = Ahead::None;
        uint64_t batch = 0;
        Zelk::Image* image = nullptr;
        std::string problem;
    };

    struct TextureRecord {
        std::string file;
        Zelk::Image* image = nullptr;
        int refCount = 0;
        ReadAheadPicture ahead;
    };

    // Reads the next queued picture into its record; false when none is
    // queued. Called with the lock held, which it lets go while reading.
    bool ReadNextQueued(std::unique_lock<std::mutex>& lock);
    // What the readers' threads run until the registry goes.
    void ReadQueued();
    void DropReference(TextureRecord& record, Zelk::Image*& toDelete);

    Zelk::ZelkAppBase* mApp;
    mutable std::mutex mLock;
    std::map<std::string, TextureRecord> mTextures;
    // A read ahead queued, begun or ended (the readers and the Gets and
    // drops waiting for one listen).
    std::condition_variable mAheadChanged;
    std::deque<std::string> mQueue; // ids whose pictures wait to be read
    std::vector<std::thread> mReaders;
    bool mReadersStarted = false;
    bool mStopping = false;
    uint64_t mLastBatch = 0;
};
