// Frames drawn in their changed rows only: on the 3D renderer a frame in
// which only the looks of elements changed is drawn in the rows those
// elements covered and cover now. Each such frame must hold exactly the
// pixels the same frame drawn whole holds.
#include "DemoGame.h"

#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDInterface.h"
#include "framework/widgets/WidgetManager.h"
#include "game/flow/CareerScreen.h"
#include "game/flow/HelpDialog.h"
#include "game/flow/MainMenu.h"
#include "game/flow/OptionsDialog.h"
#include "game/flow/SplashScreen.h"
#include "platform/ddraw/DirectDraw.h"

#include <cstring>
#include <functional>

namespace {

using namespace flowtest;

class FrameRows : public DemoGame {
protected:
    // The surface the renderer draws on.
    plat::DDSurface* Target() { return app->mDDInterface.load()->mD3DInterface->mDDSDrawSurface; }
    // Its pixels, row by row.
    std::vector<uint8_t> Screen()
    {
        plat::DDSurface* surface = Target();
        const int rowBytes = surface->Width() * int(surface->BitCount() / 8);
        std::vector<uint8_t> pixels(size_t(rowBytes) * size_t(surface->Height()));
        const uint8_t* memory = surface->Memory();
        for (int y = 0; y < surface->Height(); ++y)
            std::memcpy(pixels.data() + size_t(y) * size_t(rowBytes), memory + size_t(y) * size_t(surface->Pitch()),
                        size_t(rowBytes));
        return pixels;
    }

    // Runs n updates, each with its frame; every frame drawn in its rows
    // only is drawn once more whole and compared. The count of such frames.
    int CheckFrames(int n, const std::string& what)
    {
        Zelk::WidgetManager* manager = app->mWidgetManager;
        plat::DDSurface* surface = Target();
        const int pixelBytes = int(surface->BitCount() / 8);
        const int rowBytes = surface->Width() * pixelBytes;
        int rowsOnly = 0, mismatches = 0;
        for (int i = 0; i < n; ++i) {
            const int before = manager->mRowsOnlyFrames;
            app->UpdateOnce();
            app->Draw();
            if (manager->mRowsOnlyFrames == before)
                continue;
            ++rowsOnly;
            const std::vector<uint8_t> rows = Screen();
            manager->MarkOverlayDirty();
            manager->DrawScreen();
            const std::vector<uint8_t> whole = Screen();
            if (rows != whole && mismatches++ < 3) {
                size_t at = 0;
                while (rows[at] == whole[at])
                    ++at;
                size_t last = rows.size() - 1;
                while (rows[last] == whole[last])
                    --last;
                size_t count = 0;
                int minx = 99999, maxx = -1;
                for (size_t k = 0; k < rows.size(); ++k)
                    if (rows[k] != whole[k]) {
                        ++count;
                        minx = std::min<int>(minx, int(k % size_t(rowBytes)) / pixelBytes);
                        maxx = std::max<int>(maxx, int(k % size_t(rowBytes)) / pixelBytes);
                    }
                ADD_FAILURE() << what << ", update " << i << ": " << count << " bytes differ in rows "
                              << at / size_t(rowBytes) << " to " << last / size_t(rowBytes) << ", columns " << minx
                              << " to " << maxx << "; the frame's rows were " << manager->mRedrawRows.mTop << " to "
                              << manager->mRedrawRows.mBottom;
            }
        }
        return rowsOnly;
    }
};

TEST_F(FrameRows, AFrameDrawnInItsChangedRowsHoldsThePixelsOfTheWholeFrame)
{
    ASSERT_TRUE(app->Is3DAccelerated());
    MainMenu* menu = app->mMainMenu;
    struct Step {
        std::string what;
        std::function<void()> act;
        int updates;
    } steps[] = {
        {"the splash", [] {}, 150},
        {"the first start's name panel", [&] { app->mSplashScreen->Hide(); }, 200},
        {"a name typed",
         [&] {
             app->mWidgetManager->KeyChar(L'B');
             app->mWidgetManager->KeyChar(L'o');
         },
         60},
        {"the pointer over a button",
         [&] {
             app->mWidgetManager->MouseMove(300, 420);
             app->mWidgetManager->MouseMove(500, 415);
         },
         60},
        {"the profile made", [&] { Click(menu, "create_profile/create"); }, 150},
        {"the help", [&] { app->mHelpDialog->Show(); }, 150},
        {"the help closed", [&] { app->mHelpDialog->Hide(); }, 100},
        {"the options", [&] { app->mOptionsDialog->Show(); }, 150},
        {"the options closed", [&] { app->mOptionsDialog->Hide(); }, 100},
        {"the career", [&] { app->mCareerScreen->Show(); }, 200},
        {"a day of the career",
         [&] {
             app->mCareerScreen->OnButton(1);
             Click(app->mCareerScreen, "start");
         },
         400},
    };
    int rowsOnly = 0;
    for (const Step& step : steps) {
        step.act();
        rowsOnly += CheckFrames(step.updates, step.what);
    }
    // Not a check that proves nothing: the pulsing title and the caret, at
    // least, change a few rows at a time.
    EXPECT_GT(rowsOnly, 20);
}

} // namespace
