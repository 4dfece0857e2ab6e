#pragma once
#include "game/core/XmlFunctions.h"
#include "game/flow/ScreenDialog.h"

#include <vector>

class GameScreens;

// The first thing the game shows (layout "splash"): its child dialogs with a
// loadable background are pages, each shown 5 s of update time or until a
// key is pressed, over black. After the last page the splash hides, and
// hiding it starts the front end. It is in the widget tree only while it
// shows: once hidden it leaves it (its owner keeps it), so that nothing
// updates or draws it any more; showing it again brings it back on top.
class SplashScreen : public ScreenDialog {
public:
    static constexpr float kPageSeconds = 5.0f;

    SplashScreen(GameScreens* app, const XmlNode& root);
    ~SplashScreen() override;

    void Update() override;
    // Black over the whole screen; no picture of its own.
    void Draw(Zelk::Graphics* g) override;
    // Joins the widget tree again when it left it, then shows.
    void Show() override;
    // Hidden, it leaves the widget tree.
    void SetVisible(bool visible) override;
    // Any key ends the current page at once.
    void KeyDown(int key) override;
    // Cursor off, focus, the current page shown (or the splash hides when it
    // has none).
    void OnAcquireResources() override;
    // The front end is shown, cursor on, no focus.
    void OnReleaseResources() override;
    // Every child starts hidden; a dialog with a loadable background becomes
    // a page.
    void AddChild(const std::string& name, UiElement* child) override;

    void NextPage();

    int GetCurrentPage() const { return mCurrentPage; }
    const std::vector<UiDialog*>& GetPages() const { return mPages; }

    // What a build of the splash's layout takes: the widgets' pictures and
    // the backgrounds of the dialogs among the layout's children, which
    // AddChild reads to find the pages.
    static std::vector<std::string> PicturesOfLayout(const XmlNode& layout);

protected:
    std::vector<std::string> PicturesOfBuild(const XmlNode& layout) const override { return PicturesOfLayout(layout); }

private:
    // Shows a page with its background source as large as its picture.
    void ShowPage(UiDialog* page);
    UiDialog* CurrentPage() const;
    // Gives back the pictures AddChild read for the pages that have not
    // taken them yet: the one of id, or all.
    void ReleaseHeld(const std::string& id);
    void ReleaseAllHeld();

    float mPageTimer = 0;
    std::vector<UiDialog*> mPages;
    // The ids of the page pictures read to find the pages, held until their
    // page shows (the first page shows at once at the start): each picture
    // is read once.
    std::vector<std::string> mHeldPictures;
    int mCurrentPage = 0;
    bool mPageEnding = false;
};
