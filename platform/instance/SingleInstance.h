#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace plat {

// One running copy per product name. The first copy holds a lock file named
// after the product in the runtime folder and listens on a local socket of the
// same name; a later copy fails to take the lock and pokes that socket, which
// makes the first copy call onNotify (on its listening thread) and answer.
// A copy that is ending gives its name up first (Release: the socket goes,
// then the lock), so a later copy that finds nobody answering can wait for
// the name and run itself.
class SingleInstance {
public:
    explicit SingleInstance(std::string runtimeFolder) : mFolder(std::move(runtimeFolder)) {}
    ~SingleInstance();
    // True when this process is the first; false when another holds the name.
    // Without a folder (none private to the user) every process is the first.
    bool Acquire(const std::string& name);
    // Acquire, tried again until limit has passed: true as soon as the name
    // is free (its holder ended, or is ending and gave it up).
    bool AcquireWithin(const std::string& name, std::chrono::milliseconds limit);
    // Tells the first copy that another one was started: true once the first
    // copy answered that it was told.
    bool NotifyFirst(const std::string& name);
    // Gives the name up; any thread, any number of times.
    void Release();
    std::function<void()> onNotify;

private:
    std::string LockPath(const std::string& name) const;
    std::string SocketPath(const std::string& name) const;
    void Listen();
    std::string mFolder;
    std::mutex mLock; // Acquire and Release
    int mLockFd = -1;
    int mListenFd = -1;
    int mWakeFd[2] = {-1, -1};
    std::thread mListener;
    std::string mSocketPath;
};

} // namespace plat
