/*
 * Shows the help pages, either plainly on top or modally over a backdrop, and keeps Escape from
 * the office meanwhile.
 */
#include "game/flow/HelpDialog.h"

#include "framework/widgets/WidgetManager.h"
#include "game/flow/GameScreens.h"
#include "game/flow/ScreenCalls.h"

HelpDialog::HelpDialog(GameScreens* app, const XmlNode& root)
    : ScreenDialog(nullptr, app), mBackdrop(std::make_unique<UiDialog>(nullptr, app))
{
    mBackdrop->Resize(0, 0, 800, 600);
    LoadByName(root, "help");
}

HelpDialog::~HelpDialog()
{
    // Taken out of its container before the unique_ptr deletes it.
    RemoveBackdrop(mBackdrop.get());
    mChildren.clear();
    RemoveAllWidgets(true, true);
}

void HelpDialog::AddChild(const std::string& name, UiElement* child)
{
    UiElement::AddChild(name, child);
    mPages.Take(name, child);
}

void HelpDialog::ShowModal()
{
    // Set before Show, because OnShow reads it to choose the backdrop.
    mModal = true;
    Show();
}

void HelpDialog::OnShow()
{
    if (mModal)
        RaiseOverBackdrop(this, mBackdrop.get());
    else
        App()->mWidgetManager->MoveToTop(this);
    SetPage(0);
    if (App())
        App()->AllowOfficeEscape(false);
}

void HelpDialog::OnHide()
{
    // Reset so that a later plain Show is not modal.
    mModal = false;
    RemoveBackdrop(mBackdrop.get());
    SetPage(-1);
    if (App())
        App()->AllowOfficeEscape(true);
}

void HelpDialog::OnButton(intptr_t id) { mPages.OnButton(id, this); }
