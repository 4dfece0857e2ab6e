/*
 * Answers both system tests with constants; nothing is queried at run time.
 */
#include "framework/base/SystemInfo.h"

namespace Zelk {

bool IsWindows9x() { return false; }
bool IsWindowsVistaOrLater() { return true; }

} // namespace Zelk
