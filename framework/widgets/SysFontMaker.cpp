/*
 * Makes system fonts through one replaceable function pointer, so MakeSysFont itself never names
 * SysFont. InstallSysFontMaker points it at a function here that builds one, and leaves a maker
 * already in place alone; with no maker, callers must handle null.
 */
#include "framework/widgets/SysFontMaker.h"

#include "framework/fonts/SysFont.h"
#include "framework/widgets/WidgetHost.h"

namespace Zelk {

SysFontMaker gSysFontMaker = nullptr;

std::unique_ptr<Font> MakeSysFont(WidgetHost* app, const std::string& face, int pointSize, int charset)
{
    return gSysFontMaker ? gSysFontMaker(app, face, pointSize, charset) : nullptr;
}

namespace {

std::unique_ptr<Font> MakeWidgetSysFont(WidgetHost* app, const std::string& face, int pointSize, int charset)
{
    return std::make_unique<SysFont>(app, face, pointSize, charset);
}

} // namespace

void InstallSysFontMaker()
{
    if (!gSysFontMaker)
        gSysFontMaker = &MakeWidgetSysFont;
}

void RemoveSysFontMaker()
{
    if (gSysFontMaker == &MakeWidgetSysFont)
        gSysFontMaker = nullptr;
}

} // namespace Zelk
