/*
 * Builds the ordered list of folders where a program's data may lie and picks the first that holds
 * a wanted file. The overload taking a program path derives the folder and reads the environment,
 * then passes both to the other overload, which does not touch the file system. Only
 * FirstFolderHolding looks at the disk.
 */
#include "platform/folders/DataFolders.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace plat {

namespace {

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

void AddOnce(std::vector<std::string>& folders, const std::string& folder)
{
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(folder);
}

} // namespace

std::vector<std::string> DataFolderCandidates(const std::string& programFolder, const std::string& name,
                                              const std::string& dataDirs)
{
    std::vector<std::string> folders;
    const std::string own = WithoutTrailingSlashes(programFolder);
    if (!own.empty()) {
        folders.push_back(own);
        const size_t slash = own.rfind('/');
        // "/usr/bin" with the name "game" adds "/usr/share/game"; the root folder has no parent
        // and adds nothing.
        if (slash != std::string::npos && own != "/")
            AddOnce(folders, own.substr(0, slash) + "/share/" + name);
    }
    const std::string list = dataDirs.empty() ? std::string("/usr/local/share:/usr/share") : dataDirs;
    size_t start = 0;
    // An empty entry is skipped like a relative one: "/a::b" yields only "/a/<name>".
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string dir = WithoutTrailingSlashes(list.substr(start, end - start));
        // Relative folders are not part of the list.
        if (!dir.empty() && dir[0] == '/')
            AddOnce(folders, (dir == "/" ? std::string() : dir) + "/" + name);
        start = end + 1;
    }
    return folders;
}

std::vector<std::string> DataFolderCandidates(const std::string& programPath, const std::string& name)
{
    const size_t slash = programPath.rfind('/');
    // "/prog" gives the folder "/", and a path without a slash gives an empty one, which adds no
    // candidates of its own.
    const std::string folder = slash == std::string::npos ? std::string() : programPath.substr(0, slash == 0 ? 1 : slash);
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    return DataFolderCandidates(folder, name, dirs ? dirs : "");
}

std::string FirstFolderHolding(const std::vector<std::string>& folders, const std::vector<std::string>& files)
{
    // Folders form the outer loop, so an earlier folder with any one of the files wins over a
    // later one holding them all.
    for (const std::string& folder : folders)
        for (const std::string& file : files) {
            struct stat st {};
            if (stat((folder + "/" + file).c_str(), &st) == 0 && S_ISREG(st.st_mode))
                return folder;
        }
    return std::string();
}

} // namespace plat
