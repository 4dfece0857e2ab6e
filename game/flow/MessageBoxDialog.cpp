/*
 * Asks the player a yes or no question and blocks its caller until the answer comes. Show fills
 * the one dialog for a kind of question, raises it over the blocker and runs application steps in
 * a loop; a press reaches OnButton inside one of those steps and sets mResult, which ends the
 * loop. CreateMessageBoxes must have run before, or Show returns kUnanswered at once.
 */
#include "game/flow/MessageBoxDialog.h"

#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/flow/GameScreens.h"
#include "game/core/LocTable.h"
#include "game/core/TextureRegistry.h"
#include "game/flow/ScreenCalls.h"
#include "game/ui/UiButton.h"
#include "game/ui/UiText.h"

MessageBoxDialog* gMessageBox = nullptr;
UiDialog* gModalBlocker = nullptr;

namespace {

// Joins a resource family and a kind: "db01_icon_" with "quit" gives "db01_icon_quit".
std::string KindId(const char* family, const std::string& kind) { return family + kind; }

} // namespace

MessageBoxDialog::MessageBoxDialog(GameScreens* app, const XmlNode& root) : ScreenDialog(nullptr, app)
{
    LoadByName(root, "dialogbox_2button");
}

MessageBoxDialog::~MessageBoxDialog()
{
    ReleaseIcon();
    mChildren.clear();
    RemoveAllWidgets(true, true);
}

void MessageBoxDialog::AddChild(const std::string& name, UiElement* child)
{
    if (name == "btn_yes")
        mYesButton = dynamic_cast<UiButton*>(child);
    else if (name == "btn_no")
        mNoButton = dynamic_cast<UiButton*>(child);
    UiElement::AddChild(name, child);
}

// The result is stored before the hide; Show's loop watches mResult, not whether the dialog is
// visible.
void MessageBoxDialog::OnButton(intptr_t id)
{
    mResult = mYesButton && id == reinterpret_cast<intptr_t>(mYesButton) ? 1 : 0;
    Hide();
}

// Leaves mResult at kUnanswered and ends the loop through mDismissed, so the caller can tell this
// from a "no". An answer already given is kept.
void MessageBoxDialog::Dismiss()
{
    if (mResult != kUnanswered)
        return; // answered already
    mDismissed = true;
    Hide();
}

// Escape in the office is barred while the question is open and allowed again in OnHide.
void MessageBoxDialog::OnShow()
{
    if (App())
        App()->AllowOfficeEscape(false);
}

void MessageBoxDialog::OnHide()
{
    if (App())
        App()->AllowOfficeEscape(true);
}

// Clearing the id makes a second call harmless, as happens when DestroyMessageBoxes releases the
// icon and the destructor then does so again.
void MessageBoxDialog::ReleaseIcon()
{
    auto* app = App();
    TextureRegistry* textures = app ? app->GetTextureRegistry() : nullptr;
    if (textures && !mIconId.empty())
        textures->Release(mIconId);
    mIconId.clear();
}

int32_t MessageBoxDialog::Show(const std::string& kind)
{
    MessageBoxDialog* box = gMessageBox;
    GameScreens* app = box ? box->App() : nullptr;
    if (!app)
        return kUnanswered;
    LocTable* texts = app->GetLocTable();

    if (auto* icon = dynamic_cast<UiText*>(box->FindChild("icon"))) {
        // The former icon is released before the new id is noted, so each picture taken is given
        // back once. A picture that is not found leaves an empty source rectangle.
        box->ReleaseIcon();
        box->mIconId = KindId("db01_icon_", kind);
        Zelk::Image* picture = app->GetTextureRegistry()->Get(box->mIconId);
        Zelk::Rect source;
        if (picture)
            source = Zelk::Rect(0, 0, picture->GetWidth(), picture->GetHeight());
        icon->SetFrame(0, picture, source);
    }
    if (auto* line = dynamic_cast<UiText*>(box->FindChild("text1")))
        line->SetText(texts->Get(KindId("db01_text1_", kind)));
    if (auto* line = dynamic_cast<UiText*>(box->FindChild("text2")))
        line->SetText(texts->Get(KindId("db01_text2_", kind)));
    if (box->mYesButton)
        box->mYesButton->SetLabel(texts->Get(KindId("db01_btnyes_", kind)));
    if (box->mNoButton)
        box->mNoButton->SetLabel(texts->Get(KindId("db01_btnno_", kind)));

    // Both marks of the last question are cleared before the loop, which would otherwise end after
    // one step with the old answer.
    box->mResult = kUnanswered;
    box->mDismissed = false;
    Zelk::WidgetManager* manager = app->mWidgetManager.get();
    if (gModalBlocker) {
        // The blocker is raised first and the dialog after it, so the dialog lies above the
        // blocker and the other widgets below it.
        manager->MoveToTop(gModalBlocker);
        gModalBlocker->SetVisible(true);
    }
    manager->MoveToTop(box);
    box->UiDialog::Show();

    // The step comes first in the condition, so the tests after it see what that step changed. The
    // loop also ends when the application stops stepping or the dialog leaves its widget manager.
    while (app->AppStep(nullptr) && box->mWidgetManager && box->mResult == kUnanswered && !box->mDismissed) {
    }

    if (gModalBlocker)
        gModalBlocker->SetVisible(false);
    return box->mResult;
}

void CreateMessageBoxes(GameScreens* app, const XmlNode& root)
{
    gMessageBox = new MessageBoxDialog(app, root);
    gMessageBox->SetVisible(false);
    app->mWidgetManager->AddWidget(gMessageBox);
    gModalBlocker = new UiDialog(nullptr, app);
    gModalBlocker->Resize(0, 0, 800, 600);
    gModalBlocker->SetVisible(false);
    app->mWidgetManager->AddWidget(gModalBlocker);
}

void DestroyMessageBoxes()
{
    if (gMessageBox) {
        gMessageBox->ReleaseIcon();
        // Each widget leaves the manager before it is deleted, so the manager keeps no pointer to
        // it. The globals become null, which makes later calls to Show return kUnanswered.
        if (gMessageBox->mWidgetManager)
            gMessageBox->mWidgetManager->RemoveWidget(gMessageBox);
        delete gMessageBox;
        gMessageBox = nullptr;
    }
    if (gModalBlocker) {
        if (gModalBlocker->mWidgetManager)
            gModalBlocker->mWidgetManager->RemoveWidget(gModalBlocker);
        delete gModalBlocker;
        gModalBlocker = nullptr;
    }
}
