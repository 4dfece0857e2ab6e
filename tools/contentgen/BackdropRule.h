#pragma once
#include "DataSet.h"
#include "Validator.h"

#include <vector>

namespace contentgen {

// The front end's full-screen pictures (the background, the loading
// screen, the title page and every comic page) are scenes: none holds a
// plain block of one flat colour at least kFlatBlockLimit pixels on each
// side. The panels the screens draw over a picture are widgets of their
// own; a block baked into the picture sticks out wherever the panel is not.
// The scenes' floors and walls are flat only between their tile seams and
// panels, in strips under 80 pixels high.
constexpr int kFlatBlockLimit = 96;
void CheckBackdropBlocks(const DataSet& data, std::vector<Finding>& findings);

} // namespace contentgen
