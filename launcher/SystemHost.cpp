/*
 * Answers the launcher's requests with POSIX calls and the platform's shell. Names pass through
 * ResolvePath first, and an empty result counts as failure except when starting a program.
 * OtherConfigurations only lists candidate paths, without checking that they exist.
 */
#include "launcher/SystemHost.h"

#include "platform/Platform.h"
#include "platform/files/DiskFiles.h"
#include "platform/folders/DataFolders.h"
#include "platform/shell/Shell.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace vorsel {

namespace {

// The system takes a name up to its first NUL byte: a name that holds one
// would reach another file or program than the one it names.
bool HoldsNul(const std::string& name) { return name.find('\0') != std::string::npos; }

} // namespace

bool SystemHost::ChangeFolder(const std::string& folder)
{
    if (HoldsNul(folder))
        return false;
    const std::string native = plat::ResolvePath(folder);
    return !native.empty() && chdir(native.c_str()) == 0;
}

bool SystemHost::IsRegularFile(const std::string& path)
{
    if (HoldsNul(path))
        return false;
    const std::string native = plat::ResolvePath(path);
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts and a folder does not.
    return !native.empty() && stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SystemHost::ReadFile(const std::string& path, std::string& bytes)
{
    if (HoldsNul(path))
        return false;
    const std::string native = plat::ResolvePath(path);
    FILE* f = native.empty() ? nullptr : fopen(native.c_str(), "rb");
    if (!f)
        return false;
    // Cleared only once the file is open: a failed open leaves the caller's bytes alone, while a
    // later failure leaves the part read so far.
    bytes.clear();
    char buf[65536];
    size_t n;
    bool ok = true;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
        // Checked before appending, so bytes never grows past the limit; a file of exactly
        // kMaxFile bytes is still accepted.
        if (bytes.size() + n > kMaxFile) {
            ok = false;
            break;
        }
        bytes.append(buf, n);
    }
    ok = ok && !ferror(f);
    fclose(f);
    return ok;
}

void SystemHost::StartProgram(const std::string& path, const std::string& folder)
{
    if (HoldsNul(path) || HoldsNul(folder))
        return;
    const std::string native = plat::ResolvePath(path);
    // A path that can't be resolved is passed to the shell as it was written.
    plat::Get().shell->Execute("open", native.empty() ? path : native, "", folder, plat::SW_SHOWDEFAULT);
}

std::vector<std::string> SystemHost::OtherConfigurations()
{
    const char* name = "quillmore";
    std::vector<std::string> files;
    const char* config = getenv("XDG_CONFIG_HOME");
    const char* home = getenv("HOME");
    // A relative or empty XDG_CONFIG_HOME is ignored in favour of the home folder; with neither
    // usable, the player's copy is left out.
    if (config && config[0] == '/')
        files.push_back(std::string(config) + "/" + name + "/vorsel.ini");
    else if (home && *home)
        files.push_back(std::string(home) + "/.config/" + name + "/vorsel.ini");
    const std::string own = ExecutableFolder();
    const char* dirs = getenv("XDG_DATA_DIRS");
    const std::vector<std::string> folders = plat::DataFolderCandidates(own, name, dirs ? dirs : "");
    // The launcher's own folder comes first: it was read already.
    for (size_t i = own.empty() ? 0 : 1; i < folders.size(); ++i)
        files.push_back(folders[i] + "/vorsel.ini");
    return files;
}

std::string SystemHost::ExecutableFolder()
{
    char buf[PATH_MAX + 1];
    // readlink adds no terminating NUL, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0)
        return std::string();
    std::string path(buf, size_t(n));
    const size_t slash = path.rfind('/');
    // Keeps the slash: "/opt/bin/launcher" gives "/opt/bin/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace vorsel
