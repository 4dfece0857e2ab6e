/*
 * Reads one more flag after the dialog's own loading and lets a mouse release, wherever it lands,
 * hide the dialog.
 */
#include "game/ui/UiTutorial.h"

UiTutorial::UiTutorial(UiElement* owner, GameServices* context) : UiDialog(owner, context) {}

UiTutorial::~UiTutorial() = default;

void UiTutorial::Load(const XmlNode& node, GameServices* context)
{
    UiDialog::Load(node, context);
    XmlGetAttrBool(node, L"clickhide", mClickHide);
}

void UiTutorial::MouseUpAt(int x, int y)
{
    if (mClickHide)
        Hide();
}
