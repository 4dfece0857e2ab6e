#include "game/flow/SplashScreen.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/core/CursorManager.h"
#include "game/flow/GameScreens.h"
#include "game/core/TextureRegistry.h"
#include "game/flow/GlobalBackground.h"

#include <algorithm>

SplashScreen::SplashScreen(GameScreens* app, const XmlNode& root) : ScreenDialog(nullptr, app)
{
    LoadByName(root, "splash");
}

SplashScreen::~SplashScreen() { ReleaseAllHeld(); }

UiDialog* SplashScreen::CurrentPage() const
{
    return mCurrentPage >= 0 && size_t(mCurrentPage) < mPages.size() ? mPages[size_t(mCurrentPage)] : nullptr;
}

void SplashScreen::AddChild(const std::string& name, UiElement* child)
{
    child->SetVisible(false);
    // Only a dialog has a background to show.
    if (auto* dialog = dynamic_cast<UiDialog*>(child)) {
        TextureRegistry* textures = App()->GetTextureRegistry();
        const std::string& id = dialog->GetBackgroundId();
        if (textures && !id.empty()) {
            if (textures->Get(id)) {
                mPages.push_back(dialog);
                mHeldPictures.push_back(id);
            } else {
                textures->Release(id);
            }
        }
    }
    UiElement::AddChild(name, child);
}

std::vector<std::string> SplashScreen::PicturesOfLayout(const XmlNode& layout)
{
    std::vector<std::string> ids = WidgetPictures(layout);
    for (const XmlNode& page : NestedDialogs(layout))
        ids.push_back(BackgroundIdOf(page));
    return ids;
}

void SplashScreen::ShowPage(UiDialog* page)
{
    TextureRegistry* textures = App()->GetTextureRegistry();
    const std::string id = page->GetBackgroundId();
    // The picture is given back after the page has taken its own reference:
    // it is read once, not once for its size and again for the page.
    const bool held = textures && !id.empty();
    if (held) {
        if (Zelk::Image* picture = textures->Get(id)) {
            const Zelk::Rect source = page->GetBackgroundSource();
            page->SetBackground(id, Zelk::Rect(source.mX, source.mY, picture->GetWidth(), picture->GetHeight()));
        }
    }
    page->Show();
    if (held) {
        textures->Release(id);
        ReleaseHeld(id);
    }
}

void SplashScreen::ReleaseHeld(const std::string& id)
{
    auto it = std::find(mHeldPictures.begin(), mHeldPictures.end(), id);
    if (it == mHeldPictures.end())
        return;
    mHeldPictures.erase(it);
    if (TextureRegistry* textures = App()->GetTextureRegistry())
        textures->Release(id);
}

void SplashScreen::ReleaseAllHeld()
{
    while (!mHeldPictures.empty())
        ReleaseHeld(mHeldPictures.back());
}

void SplashScreen::Show()
{
    Zelk::WidgetManager* manager = App()->mWidgetManager.get();
    if (!mParent && manager)
        manager->AddWidget(this);
    UiDialog::Show();
}

void SplashScreen::SetVisible(bool visible)
{
    UiDialog::SetVisible(visible);
    if (!visible && mParent && mParent == App()->mWidgetManager.get())
        mParent->RemoveWidget(this);
}

void SplashScreen::OnAcquireResources()
{
    GameScreens* app = App();
    if (CursorManager* cursor = app->GetCursorManager())
        cursor->Disable();
    app->mWidgetManager->SetFocus(this);
    if (UiDialog* page = CurrentPage())
        ShowPage(page);
    else
        Hide();
}

void SplashScreen::OnReleaseResources()
{
    ReleaseAllHeld();
    GameScreens* app = App();
    // The keys leave the splash before the front end comes: a panel it opens
    // with a text field gives that field the keyboard.
    app->mWidgetManager->SetFocus(nullptr);
    if (app->mGlobalBackground)
        app->mGlobalBackground->Show();
    if (CursorManager* cursor = app->GetCursorManager())
        cursor->Enable();
}

void SplashScreen::Update()
{
    UiDialog::Update();
    if (!mVisible || mPages.empty())
        return;
    mUpdateRests = false;
    mPageTimer += float(App()->mUpdatePeriod) / 1000.0f;
    if (mPageTimer >= kPageSeconds) {
        if (UiDialog* page = CurrentPage())
            page->Hide();
        mPageEnding = true;
    }
    UiDialog* page = CurrentPage();
    if (mPageEnding && (!page || !page->mVisible))
        NextPage();
}

void SplashScreen::NextPage()
{
    mPageTimer = 0;
    if (size_t(mCurrentPage) + 1 < mPages.size()) {
        ++mCurrentPage;
        if (UiDialog* page = CurrentPage())
            ShowPage(page);
        mPageEnding = false;
    } else {
        Hide();
    }
}

void SplashScreen::KeyDown(int /*key*/)
{
    // Each press skips a page. Presses can come together, before an update
    // has moved on from the page the first one ended (keys pressed while the
    // game loads arrive at its first frame): the page ended is left first.
    UiDialog* ended = CurrentPage();
    if (mPageEnding && (!ended || !ended->mVisible)) {
        NextPage();
        if (!mVisible || IsHideInProgress())
            return;
    }
    mPageTimer = 0;
    if (UiDialog* page = CurrentPage())
        page->SetVisible(false);
    mPageEnding = true;
}

void SplashScreen::Draw(Zelk::Graphics* g)
{
    g->SetColor(Zelk::Color(0, 0, 0, 255));
    g->FillRect(0, 0, mWidth, mHeight);
}
