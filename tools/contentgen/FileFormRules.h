#pragma once
#include "ValidationContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

// The forms every file obeys: XML files (cfg\*.xml and the resource
// manifest) are UTF-16LE with their mark and well-formed, kept in the
// context for the families after; font descriptions are UTF-16LE without a
// mark; no attribute holds a double quote or runs over its length, colours
// are AARRGGBB, click regions are pairs of numbers, and numbers carry no "+".
void CheckFileForm(ValidationContext& ctx, const std::string& path, const std::vector<uint8_t>& bytes);

// The text table (cfg\loc.xml): every entry has an id under 260 characters
// and a text; the texts are kept in the context for the other families.
void CheckTextTable(ValidationContext& ctx);

} // namespace contentgen
