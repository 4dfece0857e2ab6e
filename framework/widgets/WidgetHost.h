#pragma once
#include "framework/graphics/GraphicsHost.h"
#include "framework/widgets/DialogListener.h"

namespace Zelk {

class Dialog;
class Graphics;

// What widgets and dialogs need of the application object: the cursor, a
// step of the main loop for a modal wait, the dialog registry and the
// overlay drawn over every frame. The application implements it and hears
// the dialogs' buttons.
class WidgetHost : public GraphicsHost, public DialogListener {
public:
    virtual void SetCursor(int kind) = 0;
    virtual bool AppStep(bool* updated) = 0;
    virtual Dialog* FindDialog(int dialogId) = 0;
    virtual bool CloseDialogById(int dialogId) = 0;
    virtual void DrawOverlay(Graphics* g) = 0;
};

// The application object while one exists (set and cleared with it).
extern WidgetHost* gWidgetHost;

} // namespace Zelk
