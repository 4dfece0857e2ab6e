/*
 * Defines the global application pointer, null until the application sets it.
 */
#include "framework/widgets/WidgetHost.h"

namespace Zelk {

WidgetHost* gWidgetHost = nullptr;

} // namespace Zelk
