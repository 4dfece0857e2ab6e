/*
 * Shows comic pages one at a time and decides what follows each. AddChild collects the pages and
 * their buttons, OnAcquireResources gives them backgrounds for the profile's figure, and
 * SelectPage switches between them. Depending on the page, its button turns to page 2, opens the
 * briefing or leaves through the host.
 */
#include "game/flow/ComicDialog.h"

#include "framework/widgets/WidgetManager.h"
#include "game/flow/DayDialogHost.h"
#include "game/flow/GameScreens.h"
#include "game/flow/ScreenCalls.h"
#include "game/ui/UiButton.h"

#include <cstdio>

ComicDialog::ComicDialog(GameScreens* app, const XmlNode& root, DayDialogHost* host)
    : ScreenDialog(nullptr, app), mHost(host)
{
    LoadByName(root, "comix");
}

ComicDialog::~ComicDialog() = default;

void ComicDialog::AddChild(const std::string& name, UiElement* child)
{
    char pageName[16];
    for (int k = 1; k <= kPages; ++k) {
        std::snprintf(pageName, sizeof pageName, "comix%d", k);
        if (name != pageName)
            continue;
        mPages[k - 1] = dynamic_cast<UiDialog*>(child);
        // Pages start hidden, and SelectPage or OnShow reveals the current one. The buttons are
        // looked up right here, so a page must already have its own children when it is added.
        child->SetVisible(false);
        mButtons[k - 1] = dynamic_cast<UiButton*>(child->FindChild("btn"));
        if (k == 2)
            mBackButton = dynamic_cast<UiButton*>(child->FindChild("prev_btn"));
        break;
    }
    UiElement::AddChild(name, child);
}

void ComicDialog::SelectPage(int n)
{
    if (n < 1 || n > kPages)
        return;
    // The old page is hidden before the index changes, since afterwards its number is lost. Page n
    // sits at index n - 1; a number out of range changes nothing.
    if (UiDialog* current = mPages[mCurrentPage])
        current->Hide();
    mCurrentPage = n - 1;
    if (UiDialog* page = mPages[mCurrentPage]) {
        MoveToTop(page);
        page->Show();
    }
}

void ComicDialog::OnShow()
{
    GameScreens* app = App();
    app->mWidgetManager->SetFocus(this);
    if (UiDialog* page = mPages[mCurrentPage])
        page->Show();
    if (mParent)
        mParent->MoveToTop(this);
}

void ComicDialog::OnHide()
{
    if (mHost)
        mHost->TakeFocus();
    // The current index is kept, so the next OnShow brings back the same page unless SelectPage is
    // called in between.
    if (UiDialog* page = mPages[mCurrentPage])
        page->Hide();
}

void ComicDialog::OnAcquireResources()
{
    const std::string& skin = App()->GetCurrentProfile()->mFigure;
    char id[300];
    for (int k = 1; k <= kPages; ++k) {
        UiDialog* page = mPages[k - 1];
        if (!page)
            continue;
        // Page 2 asks for "comix2_" followed by the figure. The figure is read only here, so a
        // change of it shows after the resources are acquired again.
        std::snprintf(id, sizeof id, "comix%d_%s", k, skin.c_str());
        page->SetBackground(id, Zelk::Rect(0, 0, page->GetLayoutWidth(), page->GetLayoutHeight()));
    }
}

void ComicDialog::OnButton(intptr_t id)
{
    if (IsButton(id, mButtons[0])) {
        SelectPage(2);
    } else if (IsButton(id, mButtons[1]) || IsButton(id, mButtons[2]) || IsButton(id, mButtons[3])) {
        // Hiding comes first: OnHide gives the focus to the host, and the briefing then claims it
        // in its own OnShow. In the other order the host would take it from the briefing.
        Hide();
        // The briefing is the comic's sibling under the HUD.
        if (UiElement* briefing = FindSibling(this, "briefing"))
            briefing->Show();
    } else if (IsButton(id, mButtons[4])) {
        Hide();
        if (mHost)
            mHost->Leave();
    } else if (IsButton(id, mBackButton)) {
        SelectPage(1);
    }
}
