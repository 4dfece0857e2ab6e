#pragma once
// The UI tests over the fixture's cfg\ui.xml: its folder packed as the build
// packs the game's data, its textures and the sample image font registered,
// and each of its "quordialog" layouts built on request.
#include "game/core/StringTable.h"
#include "game/ui/UiDialog.h"
#include "tests/game/ui/UiTestApp.h"
#include "tools/makepak/PakWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace uitest {

class UiShowcase : public UiTest {
protected:
    void SetUp() override
    {
        // The fixture folder packed as the build packs the game's data.
        std::string archive, error;
        PakPackOptions options;
        options.utf16Xml = true;
        options.fixedTime = true;
        ASSERT_TRUE(PackFolder(std::string(ZELK_FIXTURES) + "/ui/data", options, archive, error)) << error;
        game.dir.Write("data.pak", archive);
        UiTest::SetUp();
        app->GetLocTable()->Load(); // the archive's cfg\loc.xml wins over the folder's
        ASSERT_TRUE(XmlLoadFile("cfg\\ui.xml", uiDoc));
        root = uiDoc.Node().SelectSingle(L"root");
        ASSERT_TRUE(root);
        app->GetTextureRegistry()->Load(root);
        app->mFontRegistry->Load(root);
        app->GetStringTable()->SetNumber("money", 1250);
    }
    std::vector<std::string> LayoutNames()
    {
        std::vector<XmlNode> nodes;
        root.Select(L"element[@type=\"quordialog\"]", nodes);
        std::vector<std::string> names;
        for (const XmlNode& node : nodes) {
            std::string name;
            XmlGetAttrString(node, L"name", name);
            names.push_back(name);
        }
        return names;
    }
    std::unique_ptr<UiDialog> Build(const std::string& name)
    {
        auto dialog = std::make_unique<UiDialog>(nullptr, Context());
        dialog->LoadByName(root, name);
        return dialog;
    }

    XmlDocument uiDoc;
    XmlNode root;
};

} // namespace uitest
