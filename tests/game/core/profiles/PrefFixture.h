/*
 * Gives tests byte-level access to preference files: whole-file reads and writes, fixtures by
 * name, and a PrefFolder that places pref.dat under its platform's documents folder. Install
 * writes to the path that Bytes reads back, while Entries and RemoveBad deal with what else lies
 * in that folder.
 */
#pragma once
// pref.dat in the null platform's documents folder, and the fixtures the
// fixture tool made.
#include "game/core/PrefFile.h"
#include "platform/NullPlatform.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

inline std::string ReadBytes(const std::string& path)
{
    // A file that can't be opened yields an empty string, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, so it is closed at the end of this statement and the bytes can be
    // read back at once.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// A fixture file of tests/fixtures/prefs.
inline std::string Fixture(const std::string& name) { return ReadBytes(std::string(ZELK_FIXTURES) + "/prefs/" + name); }

class PrefFolder {
public:
    std::string Folder() const { return platform.folders.documents + "/Tarnwick Games/Quillmore"; }
    std::string Path() const { return Folder() + "/pref.dat"; }
    std::string Bytes() const { return ReadBytes(Path()); }
    void Install(const std::string& bytes) const { WriteBytes(Path(), bytes); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Folder() + "/" + name); }
    // The names in the folder, besides the game's log.
    std::set<std::string> Entries() const
    {
        // The log is matched by prefix, so a name such as quillmore.log.1 is left out too.
        std::set<std::string> names;
        // With an error code, opening a missing folder gives the end iterator, so the result is an
        // empty set instead of an exception.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(Folder(), ec))
            if (e.path().filename().string().rfind("quillmore.log", 0) != 0)
                names.insert(e.path().filename().string());
        return names;
    }
    // Removes every kept-aside copy.
    void RemoveBad() const
    {
        // Entries returns a finished set, so removing files doesn't disturb a running directory
        // iteration.
        for (const std::string& name : Entries()) {
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bad") == 0)
                std::filesystem::remove(Folder() + "/" + name);
        }
    }

    // Folder() reads the documents path on each call, so changing it here moves the paths built
    // afterwards.
    plat::NullPlatform platform;
};
