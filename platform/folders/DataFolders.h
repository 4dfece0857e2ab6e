#pragma once
#include <string>
#include <vector>

namespace plat {

// The folders a program's read-only data may lie in, in the order they are
// tried: the program's own folder (a game folder as the build lays it out),
// "<parent of the program's folder>/share/<name>" (an installed tree: the
// program in bin/), then "<folder>/<name>" for each absolute folder of
// dataDirs, a list in the form of XDG_DATA_DIRS ("/usr/local/share:/usr/share"
// when empty). Paths are native, without a trailing separator; a folder
// named twice is tried once.
std::vector<std::string> DataFolderCandidates(const std::string& programFolder, const std::string& name,
                                              const std::string& dataDirs);

// The candidates for the running program: its folder from programPath,
// dataDirs from the environment's XDG_DATA_DIRS.
std::vector<std::string> DataFolderCandidates(const std::string& programPath, const std::string& name);

// The first of folders that holds one of the files (names relative to the
// folder, "/"-separated) as a regular file; empty when none does.
std::string FirstFolderHolding(const std::vector<std::string>& folders, const std::vector<std::string>& files);

} // namespace plat
