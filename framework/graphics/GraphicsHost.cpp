/*
 * Defines the one global host pointer, null until it is set.
 */
#include "framework/graphics/GraphicsHost.h"

namespace Zelk {

GraphicsHost* gGraphicsHost = nullptr;

} // namespace Zelk
