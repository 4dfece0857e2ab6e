#pragma once
#include "game/core/XmlFunctions.h"
#include "game/flow/PageSet.h"
#include "game/flow/ScreenDialog.h"

#include <memory>

class GameScreens;

// The pages of help (layout "help"; pages are the children whose names hold
// "page"), opened from the main menu and the escape menu. While it is shown
// the Escape key does not reach the escape menu.
class HelpDialog : public ScreenDialog {
public:
    HelpDialog(GameScreens* app, const XmlNode& root);
    // Removes and deletes the children and theirs; the backdrop leaves its
    // container.
    ~HelpDialog() override;

    // Shown as the escape menu opens it: modal over the menu, a backdrop
    // under it taking the mouse presses beside it until it hides.
    void ShowModal();
    // On top (over its backdrop when modal), page 0, escape off.
    void OnShow() override;
    // No page, no backdrop, escape on.
    void OnHide() override;
    void AddChild(const std::string& name, UiElement* child) override;
    void OnButton(intptr_t id) override;

    void SetPage(int n) { mPages.SetPage(n); }
    void PrevPage() { SetPage(mPages.GetCurrent() - 1); }
    void NextPage() { SetPage(mPages.GetCurrent() + 1); }
    const PageSet& GetPages() const { return mPages; }
    UiDialog* GetBackdrop() const { return mBackdrop.get(); }

private:
    PageSet mPages{"page"};
    std::unique_ptr<UiDialog> mBackdrop;
    bool mModal = false;
};
