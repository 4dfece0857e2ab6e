/*
 * Splits and joins path strings that may use either separator, and creates or deletes folders on
 * disk. The string helpers look at the text alone, while the disk functions first convert their
 * path with NativePath, because the system calls split on "/" only. The data folder and the delete
 * hook are plain globals, shared without locking.
 */
#include "framework/base/PathUtil.h"
#include "framework/base/SystemInfo.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zelk {

std::string gAppDataFolder;
bool (*gDeleteEntryHook)(const std::string& path) = nullptr;

namespace {
bool IsSep(char c) { return c == '\\' || c == '/'; }

size_t LastSep(const std::string& path)
{
    size_t a = path.rfind('\\'), b = path.rfind('/');
    // npos is the largest size_t, so a plain maximum would pick the separator that is absent.
    if (a == std::string::npos)
        return b;
    if (b == std::string::npos)
        return a;
    return a > b ? a : b;
}
} // namespace

std::string NativePath(const std::string& path)
{
    std::string out(path);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::string GetFileName(const std::string& path, bool noExtension)
{
    size_t sep = LastSep(path);
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    if (noExtension) {
        // Searched after the folder part is cut off, so a dot in a folder name does not count.
        // Only the last extension goes: "a/b.tar.gz" gives "b.tar".
        size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name = name.substr(0, dot);
    }
    return name;
}

std::string GetFileNameNoExt(const std::string& path, bool noExtension)
{
    return GetFileName(path, noExtension);
}

std::string RemoveTrailingSlash(const std::string& path)
{
    if (!path.empty() && IsSep(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string AddTrailingSlash(const std::string& path, bool backslash)
{
    // An empty path stays empty, since a lone separator would turn it into the root.
    if (path.empty())
        return path;
    if (IsSep(path.back()))
        return path;
    return path + (backslash ? '\\' : '/');
}

std::string GetFileDir(const std::string& path, bool keepSeparator)
{
    size_t sep = LastSep(path);
    if (sep == std::string::npos)
        return std::string();
    // For "a/b.txt" this gives "a", or "a/" with keepSeparator.
    return path.substr(0, keepSeparator ? sep + 1 : sep);
}

void CreateDirectories(const std::string& path)
{
    std::string native = NativePath(path);
    for (size_t i = 0; i < native.size(); ++i) {
        // For "a/b/c" the loop makes "a" and "a/b", and the call after it makes the full path. A
        // leading "/" is skipped because its prefix is empty. Folders that already exist just make
        // mkdir fail.
        if (native[i] == '/' && i > 0)
            mkdir(native.substr(0, i).c_str(), 0777);
    }
    if (!native.empty())
        mkdir(native.c_str(), 0777);
}

std::string GetAppDataFolder() { return gAppDataFolder; }

void SetAppDataFolder(const std::string& path)
{
    if (!IsWindowsVistaOrLater())
        return;
    gAppDataFolder = path;
    if (!gAppDataFolder.empty() && !IsSep(gAppDataFolder.back()))
        gAppDataFolder += '\\';
}

bool DeleteDirectoryTree(const std::string& pathIn)
{
    // Turns away the empty path and a lone "/".
    if (pathIn.size() < 2)
        return false;
    std::string path = NativePath(pathIn);
    if (path.back() != '/')
        path += '/';
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return false;
    bool ok = true;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        std::string full = path + name;
        // Asked before a subfolder is entered, so a refusal keeps its whole subtree. The top
        // folder itself is not asked about.
        if (gDeleteEntryHook && !gDeleteEntryHook(full)) {
            ok = false;
            continue;
        }
        struct stat st;
        // lstat describes a link itself, so a link to a folder goes to unlink and not into the
        // recursion.
        if (lstat(full.c_str(), &st) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (!DeleteDirectoryTree(full))
                ok = false;
        } else if (unlink(full.c_str()) != 0) {
            ok = false; // files and links alike: a link is removed, its target is left alone
        }
    }
    closedir(dir);
    path.pop_back();
    if (rmdir(path.c_str()) != 0)
        return false;
    return ok;
}

bool IsPathInsideFolder(const std::string& name)
{
    if (name.empty() || name[0] == '\\' || name[0] == '/' || (name.size() > 1 && name[1] == ':'))
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = name.size();
        // Compares whole components: "a/../b" is refused, while "..a" and "a..b" pass.
        if (end - start == 2 && name.compare(start, 2, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace Zelk
