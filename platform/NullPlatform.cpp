/*
 * Builds a complete set of null services around a temporary folder and installs pointers to its
 * own members. A process-wide table records each folder made, so that an exit handler can remove
 * those whose platform was not destroyed first. The destructor takes its folder out of that table
 * and deletes it itself.
 */
#include "platform/NullPlatform.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// The folders of the null platforms alive in this process, each with the
// process that made it, removed at the process's end when it made them.
struct LiveFolders {
    std::mutex lock;
    std::map<std::string, pid_t> folders;
};

// Never destroyed: the removal at exit reads it after static destructors
// may have run.
LiveFolders& Live()
{
    static LiveFolders* live = new LiveFolders;
    return *live;
}

void RemoveLiveFolders()
{
    LiveFolders& live = Live();
    std::lock_guard<std::mutex> g(live.lock);
    // A fork copies this table, so a child also sees its parent's entries; the process id tells
    // them apart.
    for (const auto& [folder, maker] : live.folders)
        if (maker == getpid()) {
            // With an error code, remove_all reports a failed removal here instead of throwing a
            // filesystem error out of an exit handler.
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    live.folders.clear();
}

void KeepTrackOf(const std::string& folder)
{
    // The static's initializer runs once, so the handler is registered once however many platforms
    // are made.
    static const bool registered = std::atexit(RemoveLiveFolders) == 0;
    (void)registered;
    LiveFolders& live = Live();
    std::lock_guard<std::mutex> g(live.lock);
    live.folders[folder] = getpid();
}

void StopTrackingOf(const std::string& folder)
{
    LiveFolders& live = Live();
    std::lock_guard<std::mutex> g(live.lock);
    live.folders.erase(folder);
}

} // namespace

NullPlatform::NullPlatform()
{
    std::string base = std::filesystem::temp_directory_path().string() + "/zelk-null-XXXXXX";
    // mkdtemp overwrites the X's in place, so buf holds the real name afterwards.
    std::string buf = base;
    if (mkdtemp(buf.data())) {
        mRoot = buf;
        KeepTrackOf(mRoot);
    } else {
        // This directory is shared with other programs, so it is not tracked for removal.
        mRoot = std::filesystem::temp_directory_path().string();
    }
    folders.programPath = mRoot + "/program/zelkapp";
    folders.documents = mRoot + "/documents";
    folders.appData = mRoot + "/appdata";
    folders.runtime = mRoot + "/runtime";
    for (const char* sub : {"/program", "/documents", "/appdata", "/runtime"})
        mkdir((mRoot + sub).c_str(), 0700);
    instance = std::make_unique<SingleInstance>(folders.runtime);

    Services s;
    s.clock = &clock;
    s.settings = &settings;
    s.folders = &folders;
    s.modules = &modules;
    s.instance = instance.get();
    s.messageBoxes = &messageBoxes;
    s.debug = &debug;
    s.windows = &windows;
    s.audio = &audio;
    s.text = &text;
    s.dialogs = &dialogs;
    s.shell = &shell;
    s.sound = &sound;
    Install(s);
}

NullPlatform::~NullPlatform()
{
    // The instance was built on the runtime folder, so it goes before that folder is deleted.
    instance.reset();
    // Clears the installed pointers before the members they point to are destroyed.
    Install(Services{});
    std::error_code ec;
    if (mRoot.find("zelk-null-") != std::string::npos) {
        StopTrackingOf(mRoot);
        std::filesystem::remove_all(mRoot, ec);
    }
}

} // namespace plat
