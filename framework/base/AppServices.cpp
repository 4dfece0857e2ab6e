/*
 * Holds the process-wide pointer to the application's services, null at the start.
 */
#include "framework/base/AppServices.h"

namespace Zelk {

AppServices* gAppServices = nullptr;

} // namespace Zelk
