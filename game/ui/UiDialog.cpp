#include "game/ui/UiDialog.h"

#include "framework/graphics/Graphics.h"
#include "game/core/DebugTrace.h"
#include "game/core/GameServices.h"
#include "game/core/TextureRegistry.h"
#include "game/effects/Effect.h"
#include "game/ui/UiBar.h"
#include "game/ui/UiButton.h"
#include "game/ui/UiCheckBox.h"
#include "game/ui/UiEdit.h"
#include "game/ui/UiList.h"
#include "game/ui/UiScroll.h"
#include "game/ui/UiSlider.h"
#include "game/ui/UiText.h"
#include "game/ui/UiTutorial.h"

#include <atomic>
#include <vector>

namespace {

// Names in the UI description are narrow and at most 259 characters.
constexpr size_t kMaxNameLength = 259;

// Nested dialogs of one name load the first one's layout, so a description
// can ask for a tree that doubles with every level. One screen builds at
// most this many widgets, nested at most this deep; the rest is skipped.
constexpr int kMaxWidgetsPerScreen = 4096;
constexpr int kMaxNesting = 32;
thread_local int gLoadDepth = 0;

std::atomic<UiDialog::Hook> gHook{nullptr};
thread_local int gWidgetsBuilt = 0;

// Counts the loads in progress on this thread; the outermost starts a new
// widget budget, reads ahead the pictures its build will take and, at its
// end, lets go of those read ahead that nothing took.
class LoadScope {
public:
    explicit LoadScope(TextureRegistry* textures) : mTextures(gLoadDepth == 0 ? textures : nullptr)
    {
        if (gLoadDepth++ == 0)
            gWidgetsBuilt = 0;
    }
    ~LoadScope()
    {
        --gLoadDepth;
        if (mTextures)
            mTextures->DropReadAhead(mBatch);
    }
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

    // Reads the pictures ahead when this load is the outermost.
    void ReadAhead(const std::vector<std::string>& ids)
    {
        if (mTextures)
            mBatch = mTextures->ReadAhead(ids);
    }
    // The registry this load reads ahead into: the outermost load's; null
    // for a nested one.
    TextureRegistry* Registry() const { return mTextures; }

private:
    TextureRegistry* mTextures;
    uint64_t mBatch = 0;
};

// Whether one more widget may be built; reports the first refusal of a
// screen.
bool MayBuildWidget(const std::string& name)
{
    if (gLoadDepth <= kMaxNesting && gWidgetsBuilt < kMaxWidgetsPerScreen) {
        ++gWidgetsBuilt;
        return true;
    }
    if (gWidgetsBuilt != kMaxWidgetsPerScreen + 1) {
        gWidgetsBuilt = kMaxWidgetsPerScreen + 1;
        ReportProblem("UI description: \"%s\" and further widgets skipped (more than %d widgets or %d levels)\n",
                   name.c_str(), kMaxWidgetsPerScreen, kMaxNesting);
    }
    return false;
}

bool ReadName(const XmlNode& node, std::string& name)
{
    if (!XmlGetAttrString(node, L"name", name))
        return false;
    if (name.size() > kMaxNameLength)
        name.resize(kMaxNameLength);
    return true;
}

std::vector<XmlNode> ChildElements(const XmlNode& node, const wchar_t* tag)
{
    std::vector<XmlNode> elements;
    for (const XmlNode& child : node.Children())
        if (child.Type() == plat::XML_NODE_ELEMENT && child.Name() == tag)
            elements.push_back(child);
    return elements;
}

// The kinds a dialog builds, in the order their words are compared.
bool IsTypeWord(const std::string& type)
{
    for (const char* word : {"quorbutton", "quortext", "quordialog", "quorbar", "quorlist", "quorscroll",
                             "quorcheckbox", "quorslider", "quoredit", "quortutorial"})
        if (type == word)
            return true;
    return false;
}

TextureRegistry* Textures(GameServices* context)
{
    auto* app = context;
    return app ? app->GetTextureRegistry() : nullptr;
}

} // namespace

UiDialog::UiDialog(UiElement* owner, GameServices* context) : UiElement(owner, context) { mNoUpdateFraction = true; }

UiDialog::~UiDialog()
{
    // The background reference goes back with the dialog.
    if (mBackground) {
        if (TextureRegistry* textures = Textures(mGameServices))
            textures->Release(mBackgroundId);
        mBackground = nullptr;
    }
}

void UiDialog::Update() { UiElement::Update(); }

XmlNode UiDialog::FindLayout(const XmlNode& node, const std::string& name)
{
    // The name is compared here rather than put into an XPath: a quote in it
    // must not change what is selected.
    for (const XmlNode& child : ChildElements(node, L"element")) {
        std::string childName, type;
        if (!ReadName(child, childName) || childName != name)
            continue;
        if (!XmlGetAttrString(child, L"type", type) || type != "quordialog")
            continue;
        return child;
    }
    return XmlNode();
}

void UiDialog::LoadByName(const XmlNode& node, const std::string& name)
{
    if (XmlNode layout = FindLayout(node, name))
        Load(layout, mGameServices);
}

bool UiDialog::HasLayout(const XmlNode& node, const std::string& name) { return !FindLayout(node, name).IsEmpty(); }

namespace {

// The layout's texture element "normal"; empty when there is none.
XmlNode NormalTexture(const XmlNode& layout)
{
    for (const XmlNode& candidate : ChildElements(layout, L"texture")) {
        std::string id;
        if (XmlGetAttrString(candidate, L"id", id) && id == "normal")
            return candidate;
    }
    return XmlNode();
}

// Whether a build makes a widget of the element (a known type word and a
// name), with the type and the name it reads.
bool IsBuilt(const XmlNode& element, std::string& type, std::string& name)
{
    return XmlGetAttrString(element, L"type", type) && IsTypeWord(type) && ReadName(element, name);
}

// Adds the pictures of the layout's widgets, nested dialogs' included, to
// ids, within the build's own bounds.
void AddWidgetPictures(const XmlNode& layout, int depth, int& elements, std::vector<std::string>& ids)
{
    if (depth > kMaxNesting)
        return;
    for (const XmlNode& element : ChildElements(layout, L"element")) {
        std::string type, name;
        if (!IsBuilt(element, type, name))
            continue;
        if (++elements > kMaxWidgetsPerScreen)
            return;
        if (type == "quordialog") {
            AddWidgetPictures(element, depth + 1, elements, ids);
            continue;
        }
        for (const XmlNode& texture : ChildElements(element, L"texture")) {
            std::string id;
            if (XmlGetAttrString(texture, L"texture", id))
                ids.push_back(id);
        }
    }
}

} // namespace

std::vector<std::string> UiDialog::WidgetPictures(const XmlNode& layout)
{
    std::vector<std::string> ids;
    int elements = 0;
    AddWidgetPictures(layout, 1, elements, ids);
    return ids;
}

std::vector<std::string> UiDialog::PicturesOfBuild(const XmlNode& layout) const { return WidgetPictures(layout); }

std::vector<XmlNode> UiDialog::NestedDialogs(const XmlNode& layout)
{
    std::vector<XmlNode> dialogs;
    for (const XmlNode& element : ChildElements(layout, L"element")) {
        std::string type, name;
        if (IsBuilt(element, type, name) && type == "quordialog")
            dialogs.push_back(element);
    }
    return dialogs;
}

std::string UiDialog::BackgroundIdOf(const XmlNode& layout)
{
    std::string id;
    if (XmlNode texture = NormalTexture(layout))
        XmlGetAttrString(texture, L"texture", id);
    return id;
}

void UiDialog::Load(const XmlNode& node, GameServices* /*context*/)
{
    LoadScope scope(Textures(mGameServices));
    if (scope.Registry())
        scope.ReadAhead(PicturesOfBuild(node));
    UiElement::Load(node);

    if (XmlNode texture = NormalTexture(node)) {
        std::string textureId;
        int u = 0, v = 0;
        XmlGetAttrString(texture, L"texture", textureId);
        XmlGetAttrInt(texture, L"u", u);
        XmlGetAttrInt(texture, L"v", v);
        SetBackground(textureId, Zelk::Rect(u, v, mWidth, mHeight));
    }

    for (const XmlNode& child : ChildElements(node, L"element")) {
        std::string type, name;
        if (!IsBuilt(child, type, name) || !MayBuildWidget(name))
            continue;
        UiElement* widget = nullptr;
        if (type == "quorbutton") {
            auto* button = new UiButton(this, 0, static_cast<Zelk::ButtonListener*>(this));
            button->SetId(reinterpret_cast<intptr_t>(button));
            button->Load(child, mGameServices);
            widget = button;
        } else if (type == "quortext") {
            auto* text = new UiText(this, mGameServices);
            text->Load(child, mGameServices);
            widget = text;
        } else if (type == "quordialog") {
            auto* dialog = new UiDialog(this, mGameServices);
            dialog->LoadByName(node, name);
            widget = dialog;
        } else if (type == "quorbar") {
            auto* bar = new UiBar(this);
            bar->Load(child, mGameServices);
            widget = bar;
        } else if (type == "quorlist") {
            auto* list = new UiList(this);
            list->Load(child, mGameServices);
            widget = list;
        } else if (type == "quorscroll") {
            auto* scroll = new UiScroll(this);
            scroll->Load(child, mGameServices);
            widget = scroll;
        } else if (type == "quorcheckbox") {
            auto* box = new UiCheckBox(this);
            box->Load(child, mGameServices);
            widget = box;
        } else if (type == "quorslider") {
            auto* slider = new UiSlider(this);
            slider->Load(child, mGameServices);
            widget = slider;
        } else if (type == "quoredit") {
            auto* edit = new UiEdit(this);
            edit->Load(child, mGameServices);
            widget = edit;
        } else if (type == "quortutorial") {
            auto* tutorial = new UiTutorial(this, mGameServices);
            tutorial->Load(child, mGameServices);
            widget = tutorial;
        } else {
            continue;
        }
        if (Effect* effect = widget->GetEffect())
            effect->SendMessage("oncreate");
        AddChild(name, widget);
    }
}

void UiDialog::OnButton(intptr_t id)
{
    if (auto* owner = dynamic_cast<UiDialog*>(mOwner))
        owner->OnButton(id);
}

void UiDialog::SetHook(Hook hook) { gHook.store(hook); }

void UiDialog::Show()
{
    if (Hook hook = gHook.load(); hook && !hook(*this, HookEvent::Show, 0))
        return;
    UiElement::Show();
}

void UiDialog::ButtonClicked(intptr_t id)
{
    if (Hook hook = gHook.load(); hook && !hook(*this, HookEvent::Click, id))
        return;
    OnButton(id);
}

void UiDialog::SetBackground(const std::string& textureId, const Zelk::Rect& source)
{
    if (mBackground) {
        if (TextureRegistry* textures = Textures(mGameServices))
            textures->Release(mBackgroundId);
        mBackground = nullptr;
    }
    mBackgroundId = textureId;
    mBackgroundSource = source;
}

void UiDialog::AcquireResources()
{
    UiElement::AcquireResources();
    if (!mBackground && !mBackgroundId.empty()) {
        if (TextureRegistry* textures = Textures(mGameServices))
            mBackground = textures->Get(mBackgroundId);
    }
}

void UiDialog::ReleaseResources()
{
    UiElement::ReleaseResources();
    if (mBackground) {
        if (TextureRegistry* textures = Textures(mGameServices))
            textures->Release(mBackgroundId);
        mBackground = nullptr;
    }
}

void UiDialog::AddLook(UiLook& look) const
{
    UiElement::AddLook(look);
    look.AddImage(mBackground);
    look.Add(mBackgroundSource);
}

void UiDialog::Draw(Zelk::Graphics* g)
{
    if (mBackground) {
        g->SetModulateImages(true);
        g->SetColor(Zelk::Color(255, 255, 255, GetDrawAlpha()));
        g->DrawImageRegionScaled(mBackground, Zelk::Rect(0, 0, mWidth, mHeight), mBackgroundSource);
    }
    UiElement::Draw(g);
}
