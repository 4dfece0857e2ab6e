#pragma once
#include "framework/graphics/Rect.h"
#include "framework/widgets/ButtonListener.h"
#include "game/ui/UiElement.h"

#include <cstdint>
#include <string>
#include <vector>

class GameServices;

namespace Zelk {
class Image;
}

// The container widget of the UI kit and the base of every game screen: an
// element with an optional background picture that builds its children from
// its layout in cfg\ui.xml by their type words, and that listens to the
// buttons it made (a button's id is its own address). The context is the
// game application in every use; it is the element's services
// (GetServices), handed to every child it builds.
class UiDialog : public UiElement, public Zelk::ButtonListener {
public:
    // A test may install a hook that stands in for a fault of the screens:
    // it is asked before a dialog shows (id 0) and before a click on one of
    // its buttons goes to OnButton (the button's id), and drops it by
    // answering false. Null removes the hook.
    enum class HookEvent { Show, Click };
    using Hook = bool (*)(UiDialog& dialog, HookEvent event, intptr_t id);
    static void SetHook(Hook hook);

    UiDialog(UiElement* owner, GameServices* context);
    ~UiDialog() override;
    // Takes no fraction steps: the fraction walk passes over it (and a
    // subtree of such elements).
    void UpdateFraction(float fraction) final {}

    void Update() override;
    // The element's show, unless the hook drops it.
    void Show() override;
    // The background stretched over the widget with alpha 255 x O, then the
    // element's own drawing.
    void Draw(Zelk::Graphics* g) override;
    // The element's look and the background.
    void AddLook(UiLook& look) const override;
    // Takes the background picture when there is none yet.
    void AcquireResources() override;
    // Gives the background picture back.
    void ReleaseResources() override;

    // Reads the element, its background and builds its children.
    virtual void Load(const XmlNode& node, GameServices* context);
    // A click on one of the dialog's buttons; the base passes it to the owner
    // when the owner is a dialog.
    virtual void OnButton(intptr_t id);

    // The first "element" child of node with that "name" and the type
    // "quordialog" is loaded; nothing when there is none.
    void LoadByName(const XmlNode& node, const std::string& name);
    // Whether the node holds a dialog layout of that name for LoadByName.
    static bool HasLayout(const XmlNode& node, const std::string& name);
    // The dialog layout of that name the node holds for LoadByName; empty
    // when there is none.
    static XmlNode FindLayout(const XmlNode& node, const std::string& name);
    // The texture ids that a build of this layout takes as it goes, in their
    // order (an id may come more than once): the pictures of its widgets and
    // of its nested dialogs' widgets (a dialog takes its own background only
    // when shown).
    static std::vector<std::string> WidgetPictures(const XmlNode& layout);
    // Gives the current picture back and stores the id and source; the new
    // picture is taken at the next AcquireResources. An empty id: none.
    void SetBackground(const std::string& textureId, const Zelk::Rect& source);
    // The listener part's click: OnButton, unless the hook drops it.
    void ButtonClicked(intptr_t id);
    void OnButtonClick(intptr_t id) override { ButtonClicked(id); }

    Zelk::Image* GetBackground() const { return mBackground; }
    const Zelk::Rect& GetBackgroundSource() const { return mBackgroundSource; }
    const std::string& GetBackgroundId() const { return mBackgroundId; }

protected:
    // The texture ids that a build of this layout by this kind of dialog
    // takes (WidgetPictures here). The outermost build reads them ahead.
    virtual std::vector<std::string> PicturesOfBuild(const XmlNode& layout) const;
    // The layout's "element" children that a build makes dialogs of.
    static std::vector<XmlNode> NestedDialogs(const XmlNode& layout);
    // The "texture" of the layout's texture element "normal"; empty when none.
    static std::string BackgroundIdOf(const XmlNode& layout);

    Zelk::Image* mBackground = nullptr;
    Zelk::Rect mBackgroundSource;
    std::string mBackgroundId;
};
