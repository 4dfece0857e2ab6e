#pragma once
#include "framework/app/ZelkAppBase.h"
#include "framework/base/StringUtil.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/Widget.h"
#include "platform/Platform.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

// For the real-window tests (ZELK_TEST_POINTER=1): a widget that writes to
// standard output what it learns of the mouse, in the scene's coordinates:
//   NAME move X Y cursor CX CY   a move; CX, CY the position the cursor thread reads
//   NAME down X Y CODE           a press with the widget manager's click code
//   NAME warp X Y                the mouse sent to X, Y (key W)
//   NAME leave                   the mouse left the widget (or the window)
//   NAME cursor                  the program draws its cursor from now on
//                                (key C): a square of 7 x 7 magenta pixels
//                                centred on the mouse
class PointerReport : public Zelk::Widget {
public:
    explicit PointerReport(const char* name) : mName(name) {}

    void MouseMove(int x, int y) override
    {
        int cx = 0, cy = 0;
        if (plat::WindowSystem* windows = plat::Get().windows)
            windows->MousePosition(cx, cy);
        Report(Zelk::StrFormat("move %d %d cursor %d %d", mX + x, mY + y, cx, cy));
    }
    void MouseLeave() override { Report("leave"); }
    void MouseDown(int x, int y, int clickCode) override
    {
        Zelk::Widget::MouseDown(x, y, clickCode);
        Report(Zelk::StrFormat("down %d %d %d", mX + x, mY + y, clickCode));
    }
    void KeyDown(int key) override
    {
        plat::WindowSystem* windows = plat::Get().windows;
        if (key == 'C' && Zelk::gAppBase) {
            // Kind 12: the program's own cursor, drawn by the display.
            mCursor = std::make_unique<Zelk::MemoryImage>(Zelk::gAppBase);
            mCursor->Create(7, 7);
            std::fill(mCursor->GetBits(), mCursor->GetBits() + 49, 0xFFFF00FFu);
            mCursor->MarkBitsChanged();
            Zelk::gAppBase->SetCursorImage(12, mCursor.get());
            Zelk::gAppBase->SetCursor(12);
            Report("cursor");
            return;
        }
        if (key != 'W' || !windows || !Zelk::gAppBase)
            return;
        Report(Zelk::StrFormat("warp %d %d", kWarpX, kWarpY));
        windows->WarpMouse(Zelk::gAppBase->mMainWindow, kWarpX, kWarpY);
    }

    // The cursor picture goes before the application: it is one of its images.
    void DropCursor() { mCursor.reset(); }

    static constexpr int kWarpX = 200, kWarpY = 150;

private:
    void Report(const std::string& what)
    {
        printf("%s %s\n", mName.c_str(), what.c_str());
        fflush(stdout);
    }

    std::string mName;
    std::unique_ptr<Zelk::MemoryImage> mCursor;
};
