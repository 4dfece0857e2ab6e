/*
 * Prepares one walker's merged graph and runs its walks there. The office graph and approach
 * points have to be in place before LoadLevelGraph, which builds the merged graph from them. After
 * that SetCurrentPoint chooses the start, FindPath starts a walk and Advance moves it by time.
 */
#include "game/world/PathGraphSet.h"

#include "game/world/OfficeWorld.h"
#include "game/world/SceneObject.h"

void PathGraphSet::LoadNamedGraph(const XmlNode& root, PathGraph& graph) const
{
    std::vector<XmlNode> graphs;
    root.Select(L"graphs/graph", graphs);
    for (const XmlNode& element : graphs) {
        std::string name;
        XmlGetAttrString(element, L"name", name);
        // No break: Load clears the graph first, so a later element of the same name replaces an
        // earlier one.
        if (name == mWalkerName)
            graph.Load(element);
    }
}

void PathGraphSet::LoadOfficeGraph(const XmlNode& office) { LoadNamedGraph(office, mOffice); }

void PathGraphSet::AddObjectPoints(const std::list<SceneObject*>& objects, const std::string& walkerName)
{
    // Never cleared: a later call adds only new names.
    for (SceneObject* object : objects) {
        Zelk::Point point;
        std::string direction;
        if (object->GetApproachPoint(walkerName, point, direction))
            mApproach.AddPoint(point.mX, point.mY, object->GetName(), direction);
    }
}

void PathGraphSet::LoadLevelGraph(const XmlNode& level)
{
    LoadNamedGraph(level, mLevel);
    // The copy empties the old merged graph and marks it shared, without which both merges would
    // do nothing.
    mMerged.CopyFrom(mOffice);
    mMerged.Merge(mLevel);
    mMerged.Merge(mApproach);
}

void PathGraphSet::ClearLevel()
{
    mMerged.Clear();
    mLevel.Clear();
    mCurrentPoint.clear();
}

void PathGraphSet::Clear()
{
    mMerged.Clear();
    mOffice.Clear();
    mCurrentPoint.clear();
}

bool PathGraphSet::SetCurrentPoint(const std::string& name)
{
    if (!mMerged.HasPoint(name))
        return false;
    // An unknown name leaves the former point in force.
    mCurrentPoint = name;
    return true;
}

bool PathGraphSet::FindPath(const std::string& target, float speed)
{
    if (!mMerged.HasPoint(target) || !mMerged.FindRoute(mCurrentPoint, target))
        return false;
    mSpeed = speed;
    mElapsed = 0;
    return true;
}

bool PathGraphSet::Advance(float dt, Zelk::Point& position, Zelk::Point& direction)
{
    // The position is worked out from the total time, so rounding to whole pixels does not add up
    // from step to step.
    mElapsed += dt;
    return mMerged.PositionAlongRoute(mElapsed, mSpeed, position, direction);
}

bool PathGraphSet::GetPointPosition(const std::string& name, Zelk::Point& position) const
{
    int32_t x = 0, y = 0;
    if (!mMerged.GetPointPosition(name, x, y))
        return false;
    position = Zelk::Point{x, y};
    return true;
}
