/*
 * Keeps one picture per cursor mode and draws the selected one at the mouse in place of the
 * framework's cursor. Load fills the map, Select points mSelected at a record inside it, and Draw
 * and AddLook read through that pointer. The lock guards both map and pointer because drawing can
 * come from another thread; the enabled flag is atomic and read outside it. The framework's cursor
 * is switched only after the lock is released.
 */
#include "game/core/CursorManager.h"

#include "framework/app/ZelkAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/WidgetManager.h"
#include "game/core/TextureRegistry.h"
#include "game/core/UiLook.h"

#include <vector>

namespace {
// The framework's cursor kind with no picture of its own: the system cursor
// is hidden while the mouse is in the window.
constexpr int kCustomCursorKind = 12;
} // namespace

CursorManager::CursorManager(TextureRegistry* textures) : mTextures(textures) {}

CursorManager::~CursorManager() { Clear(); }

void CursorManager::Load(const XmlNode& root)
{
    if (!mTextures)
        return;
    std::vector<XmlNode> nodes;
    root.Select(L"cursors", nodes);
    for (const XmlNode& node : nodes) {
        std::string mode, imageId;
        if (!XmlGetAttrString(node, L"mode", mode) || !XmlGetAttrString(node, L"image", imageId))
            continue;
        Zelk::Image* image = mTextures->Get(imageId);
        if (!image)
            continue;
        CursorRecord record;
        record.image = image;
        // The results are ignored because the hot spot is optional: the record starts at 0, 0.
        XmlGetAttrInt(node, L"hot_spot_x", record.hotSpotX);
        XmlGetAttrInt(node, L"hot_spot_y", record.hotSpotY);
        std::lock_guard<std::mutex> guard(mLock);
        // A later entry of a known mode keeps its texture reference until the
        // textures go.
        mCursors.emplace(mode, record);
    }
}

void CursorManager::ApplyFrameworkCursor(bool custom)
{
    Zelk::ZelkAppBase* app = mTextures ? mTextures->GetApp() : nullptr;
    if (!app)
        return;
    app->SetCustomCursors(custom);
    app->SetCursor(custom ? kCustomCursorKind : 0);
    app->SetCursorImage(kCustomCursorKind, nullptr);
}

void CursorManager::Select(const std::string& mode)
{
    bool custom;
    {
        std::lock_guard<std::mutex> guard(mLock);
        auto it = mCursors.find(mode);
        // Points into the map itself. Map nodes stay in place when Load adds more modes, so the
        // pointer holds until the records are destroyed.
        mSelected = it == mCursors.end() || !it->second.image ? nullptr : &it->second;
        custom = mSelected != nullptr;
    }
    ApplyFrameworkCursor(custom);
}

void CursorManager::Reset()
{
    {
        std::lock_guard<std::mutex> guard(mLock);
        mSelected = nullptr;
    }
    ApplyFrameworkCursor(false);
}

void CursorManager::Draw(Zelk::Graphics* g)
{
    if (!g || !mEnabled.load())
        return;
    Zelk::ZelkAppBase* app = mTextures ? mTextures->GetApp() : nullptr;
    Zelk::WidgetManager* widgets = app ? app->mWidgetManager.get() : nullptr;
    if (!widgets)
        return;
    std::lock_guard<std::mutex> guard(mLock);
    if (!mSelected || !mSelected->image)
        return;
    // With the mouse at 100, 80 and a hot spot of 4, 6 the picture's corner goes to 96, 74.
    g->DrawImage(mSelected->image, widgets->mLastMouseX - mSelected->hotSpotX,
                 widgets->mLastMouseY - mSelected->hotSpotY);
}

void CursorManager::AddLook(UiLook& look)
{
    Zelk::ZelkAppBase* app = mTextures ? mTextures->GetApp() : nullptr;
    Zelk::WidgetManager* widgets = app ? app->mWidgetManager.get() : nullptr;
    look.Add(mEnabled.load());
    look.Add(widgets != nullptr);
    if (widgets) {
        look.Add(widgets->mLastMouseX);
        look.Add(widgets->mLastMouseY);
    }
    std::lock_guard<std::mutex> guard(mLock);
    // Without a selection a null and two zeros go in, so the look still changes when a picture is
    // selected or dropped.
    look.AddImage(mSelected ? mSelected->image : nullptr);
    look.Add(mSelected ? mSelected->hotSpotX : 0);
    look.Add(mSelected ? mSelected->hotSpotY : 0);
}

void CursorManager::Clear()
{
    // Must come first: mSelected points at a record that dies with this function's local map, and
    // Draw would follow it.
    Reset();
    std::map<std::string, CursorRecord> cursors;
    {
        std::lock_guard<std::mutex> guard(mLock);
        // Emptied by a swap, so the textures are released without holding the lock and after Draw
        // can no longer find them.
        cursors.swap(mCursors);
    }
    if (!mTextures)
        return;
    for (auto& entry : cursors)
        mTextures->ReleaseImage(entry.second.image);
}
