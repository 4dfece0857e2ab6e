#pragma once
// Named byte strings that are costly to make (the generated game data) kept
// in a file between test processes, so a build's tests make them once.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

using ByteMap = std::map<std::string, std::vector<uint8_t>>;

// A key that changes whenever this program or one of the files it reads
// while making the bytes changes (size and modification time of each).
std::string ProgramKey(const std::vector<std::string>& inputs);

// Fills out from the file <folder>/<name>-<program>.bin when it was stored under the
// same key; otherwise calls make and stores what it made. An exclusive lock
// on the folder lets parallel processes wait for the one making the bytes.
// Without a folder, or when the file cannot be kept, it only calls make.
// Returns what make returned (true when the bytes came from the file).
bool CachedByteMap(const std::string& folder, const std::string& name, const std::string& key,
                   const std::function<bool(ByteMap&)>& make, ByteMap& out);

} // namespace testsupport
