/*
 * Turns the office XML into scene objects and tuning records, then lays a level's XML over those
 * same objects. The level step creates no objects: it resets those already in the world and looks
 * each one up by name, so the definitions have to be loaded first. A level element whose name
 * matches no office object has no effect, and an office object the level doesn't name ends up
 * hidden.
 */
#include "game/world/OfficeDefinitions.h"

#include "framework/base/StringUtil.h"
#include "game/core/DebugTrace.h"
#include "game/world/ObjectFactory.h"
#include "game/world/ObjectPart.h"
#include "game/world/OfficeWorld.h"
#include "game/world/SceneObject.h"

#include <map>
#include <vector>

namespace {

// The first "object" element of each name below the level's "objects"
// elements, in document order (names are compared in code, never put into a
// query).
std::map<std::wstring, XmlNode> LevelObjectsByName(const XmlNode& level)
{
    std::map<std::wstring, XmlNode> found;
    std::vector<XmlNode> roots;
    level.Select(L"objects", roots);
    for (const XmlNode& root : roots) {
        std::vector<XmlNode> pending = root.Children();
        // Children go on the stack in reverse so that the first child is popped first. With A
        // holding A1 and A2, followed by B, the nodes come off as A, A1, A2, B, which is document
        // order.
        std::vector<XmlNode> stack(pending.rbegin(), pending.rend());
        while (!stack.empty()) {
            XmlNode node = stack.back();
            stack.pop_back();
            if (node.Type() != plat::XML_NODE_ELEMENT)
                continue;
            std::wstring name;
            // emplace leaves an existing entry alone, so of two objects with one name the earlier
            // stays. Other elements and nameless objects aren't entered, but their children are
            // still visited.
            if (node.Name() == L"object" && XmlGetAttrWString(node, L"name", name))
                found.emplace(name, node);
            std::vector<XmlNode> children = node.Children();
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
    }
    return found;
}

} // namespace

void LoadOfficeDefinitions(OfficeWorld& world, const XmlNode& office)
{
    ReadGameParams(office, world.levelParams);
    std::vector<XmlNode> objects;
    office.Select(L"objects/object", objects);
    // The result can be ignored: an element of unknown class is reported inside the call and the
    // loop goes on with the next.
    for (const XmlNode& object : objects)
        CreateObjectFromDefinition(world, object);
    std::vector<XmlNode> records;
    office.Select(L"clients/client", records);
    for (const XmlNode& record : records)
        ReadClientParams(record, world.clientParams);
    // Reusing the vector relies on Select replacing its contents; leftover client elements would
    // otherwise go through ReadWorkerParams too.
    office.Select(L"workers/worker", records);
    for (const XmlNode& record : records)
        ReadWorkerParams(record, world.workerParams);
    office.Select(L"perses/pers", records);
    for (const XmlNode& record : records)
        ReadPersParams(record, world.persParams);
    office.Select(L"products/product", records);
    for (const XmlNode& record : records)
        ReadProductTint(record, world.productTints);
}

void LoadObjectParts(SceneObject* object, const XmlNode& element)
{
    std::vector<XmlNode> nodes;
    element.Select(L"part", nodes);
    for (const XmlNode& node : nodes) {
        ObjectPart* part = new ObjectPart(object);
        part->LoadFromXml(node);
        object->AddPart(part);
    }
}

void LoadApproachPoints(SceneObject* object, const XmlNode& element)
{
    std::vector<XmlNode> nodes;
    element.Select(L"point", nodes);
    for (const XmlNode& node : nodes) {
        // A fresh point for each element, so no value carries over from the one before.
        ApproachPoint point;
        XmlGetAttrString(node, L"owner", point.owner);
        XmlGetAttrString(node, L"direction", point.direction);
        XmlGetAttrInt(node, L"offs_x", point.offs_x);
        XmlGetAttrInt(node, L"offs_y", point.offs_y);
        object->AddApproachPoint(point);
    }
}

SceneObject* CreateObjectFromDefinition(OfficeWorld& world, const XmlNode& element)
{
    std::string classWord, name;
    XmlGetAttrString(element, L"class", classWord);
    XmlGetAttrString(element, L"name", name);
    SceneObject* object = ObjectFactory::Create(world, classWord);
    // Leaves before the name is bound or any part is made, so an unknown class word changes
    // nothing in the world's named objects.
    if (!object) {
        ReportProblem("office object \"%s\": no kind \"%s\", left out\n", name.c_str(), classWord.c_str());
        return nullptr;
    }
    world.named.Bind(name, object);

    LoadObjectParts(object, element);
    LoadApproachPoints(object, element);
    std::vector<XmlNode> nodes;
    element.Select(L"select_block", nodes);
    for (const XmlNode& node : nodes) {
        std::string item;
        // An empty attribute is treated like a missing one, which keeps empty names off the
        // object; the picks below follow the same rule.
        if (XmlGetAttrString(node, L"pair_item", item) && !item.empty())
            object->AddPairItemName(item);
    }
    element.Select(L"picks", nodes);
    for (const XmlNode& node : nodes) {
        std::string pick;
        if (XmlGetAttrString(node, L"pick", pick) && !pick.empty())
            object->AddPickName(pick);
    }

    // Has to stay ahead of the InitEffectParams loop, which depends on what is read from the
    // element here.
    object->Load(element);
    // The parts' effects need the object's position.
    for (ObjectPart* part : object->GetParts())
        part->InitEffectParams();
    return object;
}

void LoadLevelObjects(OfficeWorld& world, const XmlNode& level)
{
    // Comes first because it clears the noted skins, the timelines and the drawing order that the
    // rest of this function fills again.
    world.Reset();
    const std::map<std::wstring, XmlNode> elements = LevelObjectsByName(level);
    for (SceneObject* object : world.Objects()) {
        auto found = elements.find(Zelk::StringToWString(object->GetName()));
        if (found == elements.end()) {
            // A hidden object gets no skin noted, so HoldPictures later asks for no pictures on
            // its behalf.
            object->SetVisibleFlag(false);
            continue;
        }
        // Runs before GetSkin is read below, since the skin to note is the one the object has once
        // the level's state is applied.
        object->ApplyLevelState(found->second);
        // The skin it shows now (the old one of a change) and the level's.
        world.NoteLevelSkin(object, object->GetSkin());
        std::string skin;
        if (XmlGetAttrString(found->second, L"skin", skin) && !skin.empty())
            world.NoteLevelSkin(object, skin);
    }
    // Visibility isn't tested there, so the parts of objects hidden above get their place in the
    // order too.
    world.BuildDrawingOrder();
    ReadLevelTimelines(level, world.levelTimelines);
    LevelParams& params = world.levelParams;
    XmlNode node = level.SelectSingle(L"params");
    // Without a params element both values become -1 instead of staying as the previous level left
    // them.
    if (!node) {
        params.normal = -1;
        params.expert = -1;
        return;
    }
    XmlGetAttrInt(node, L"normal", params.normal);
    XmlGetAttrInt(node, L"expert", params.expert);
}
