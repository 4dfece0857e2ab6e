/*
 * Keeps the effect document open between LoadEffectFile and ReleaseEffectFile, and builds a new
 * Effect from it for each CreateEffect call. Loading again first releases the old document.
 */
#include "game/effects/EffectFile.h"

#include "framework/base/StringUtil.h"
#include "game/core/DebugTrace.h"
#include "game/effects/Effect.h"

XmlDocument* gEffectDocument = nullptr;
XmlNode gEffectsNode;

void LoadEffectFile()
{
    ReleaseEffectFile();
    gEffectDocument = new XmlDocument();
    XmlCreateDocument(*gEffectDocument);
    std::string why;
    bool missing = false;
    // A missing file is passed over silently; only a file that is there but fails to load is
    // reported.
    if (!XmlLoadFile("cfg\\effect.xml", *gEffectDocument, &why, &missing) && !missing)
        ReportFileProblem("cfg\\effect.xml", why + ": the game runs without its effects");
    gEffectsNode = gEffectDocument->Node().SelectSingle(L"effects");
}

void ReleaseEffectFile()
{
    // The node refers into the document, so it is let go before the document is deleted.
    gEffectsNode = XmlNode();
    delete gEffectDocument;
    gEffectDocument = nullptr;
}

Effect* CreateEffect(const std::string& name, ParticleRegistry* particles)
{
    if (gEffectsNode.IsEmpty())
        return nullptr;
    // The name is compared here, never put into a query: any text is a name.
    std::wstring wideName = Zelk::StringToWString(name);
    std::vector<XmlNode> nodes;
    gEffectsNode.Select(L"effect", nodes);
    for (const XmlNode& node : nodes) {
        std::wstring value;
        // With duplicate names the first element wins.
        if (XmlGetAttrWString(node, L"name", value) && value == wideName) {
            Effect* effect = new Effect(particles);
            effect->Load(node);
            return effect;
        }
    }
    return nullptr;
}
