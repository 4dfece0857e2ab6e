/*
 * Holds the office document to the rest of the data set and gathers from it the facts later rules
 * read. CheckOffice goes section by section: sounds and music, bonus stage texts, objects with
 * their parts, then walk graphs. The order counts, because the object pass fills the object names
 * and approach points that CheckGraph needs, and gathers the base lines that CheckCrossings
 * compares once all objects are read. Faults are added to the context as findings and the pass
 * goes on, so one run can report many of them.
 */
#include "OfficeRules.h"

#include "ConfigFiles.h"
#include "XmlRead.h"

namespace contentgen {

namespace {

// Three points make two joined segments. CheckOffice fills them from order0 to order2, which are
// meant to run left to right.
struct BaseLine {
    std::string id;  // object:part
    std::pair<long, long> points[3];
};

// Base lines that cross make the drawing order a cycle: no two ground
// parts' lines cross (touching or running along each other is not a
// crossing).
void CheckCrossings(ValidationContext& ctx, const std::vector<BaseLine>& lines)
{
    // The sign of the cross product tells on which side of the line a-b the point c lies, with 0
    // for a point on the line itself. With a (0,0), b (10,0) and c (5,3) it is 10 * 3 - 0 * 5 =
    // 30, so 1. The products are taken in long long because long may have only 32 bits.
    auto side = [](std::pair<long, long> a, std::pair<long, long> b, std::pair<long, long> c) {
        const long long cross = (long long)(b.first - a.first) * (c.second - a.second) -
                                (long long)(b.second - a.second) * (c.first - a.first);
        return cross > 0 ? 1 : cross < 0 ? -1 : 0;
    };
    // Each pair of lines is taken once, so a crossing is reported under the object of the earlier
    // line only.
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j) {
            bool crossing = false;
            // Each of the two segments of one line is tried against each of the other, and the
            // first hit ends both loops: two lines that cross twice still give one finding.
            for (int a = 0; a < 2 && !crossing; ++a)
                for (int b = 0; b < 2 && !crossing; ++b) {
                    const auto p1 = lines[i].points[a], p2 = lines[i].points[a + 1];
                    const auto q1 = lines[j].points[b], q2 = lines[j].points[b + 1];
                    const int d1 = side(p1, p2, q1), d2 = side(p1, p2, q2);
                    const int d3 = side(q1, q2, p1), d4 = side(q1, q2, p2);
                    // Each segment must have its ends strictly on opposite sides of the other; an
                    // end on the line gives 0 and so no crossing. For (0,0)-(10,10) against
                    // (0,10)-(10,0) the signs are 1, -1, -1, 1, both products are -1, and the
                    // segments cross.
                    crossing = d1 * d2 < 0 && d3 * d4 < 0;
                }
            if (crossing) {
                // The id is cut at its first colon: the object's name heads the finding and the
                // part's name goes into the message.
                const std::string& id = lines[i].id;
                ctx.Report("cfg\\office.xml", id.substr(0, id.find(':')),
                       "part " + id.substr(id.find(':') + 1) + ": its base line crosses that of " + lines[j].id);
            }
        }
}

// A walk graph: edges join points that exist, none of length 0; every
// approach point of the walker's objects is reachable from its home
// (unless levels extend the graph: then each day is checked).
void CheckGraph(ValidationContext& ctx, const plat::XmlNode& graph, const std::map<std::string, std::pair<int, int>>& approach,
                const std::set<std::string>& objects, bool extendedByLevels)
{
    const std::string file = "cfg\\office.xml";
    const std::string walker = Attr(graph, L"name");
    WalkGraph walk;
    // The approach points go in under their objects' names before the graph is added, so that an
    // object is itself a point of the walk and can be looked up by name among the points reached.
    walk.points.insert(approach.begin(), approach.end());
    AddToGraph(file, graph, walk, ctx.findings);
    const std::string home = walker + "_home";
    // Only these three walkers must have a home and reach their objects. For a graph of another
    // name, what AddToGraph finds is the whole check.
    if (walker == "boss" || walker == "secretary" || walker == "engineer") {
        if (!walk.points.count(home)) {
            ctx.Report(file, walker, "the graph lacks the point " + home);
            return;
        }
        // This stands after the test for the home point, so a walker whose graph the levels extend
        // must still have its home in the office.
        if (extendedByLevels)
            return;
        const std::set<std::string> reached = Reached(walk, home);
        for (const auto& target : approach)
            if (objects.count(target.first) && !reached.count(target.first))
                ctx.Report(file, walker, "cannot reach " + target.first + " from " + home);
    }
}

} // namespace

void CheckOffice(ValidationContext& ctx)
{
    // Without an office document there is nothing to judge, and the office facts stay as they
    // were.
    if (ctx.office.IsEmpty())
        return;
    const std::string file = "cfg\\office.xml";
    std::set<std::string> sounds;
    std::set<std::string> music;
    for (const plat::XmlNode& group : Elements(ctx.office, L"sounds"))
        for (const plat::XmlNode& sound : Elements(group, L"sound")) {
            sounds.insert(Attr(sound, L"name"));
            // The path is looked up in lower case, so its spelling in the XML may differ in case;
            // the finding shows it as written.
            if (!ctx.data.Has(Lower(Attr(sound, L"path"))))
                ctx.Report(file, Attr(sound, L"name"), "its file " + Attr(sound, L"path") + " is not in the data");
        }
    for (const plat::XmlNode& group : Elements(ctx.office, L"music"))
        for (const plat::XmlNode& stream : Elements(group, L"stream")) {
            music.insert(Attr(stream, L"name"));
            if (!ctx.data.Has(Lower(Attr(stream, L"path"))))
                ctx.Report(file, Attr(stream, L"name"), "its file " + Attr(stream, L"path") + " is not in the data");
        }
    // The opposite direction: names the game plays against the names gathered above. A partial set
    // is spared this.
    if (ctx.full) {
        for (const std::string& name : SoundNamesPlayed())
            if (!sounds.count(name))
                ctx.Report(file, name, "the game plays this sound, which office.xml lacks");
        for (const std::string& name : MusicNamesPlayed())
            if (!music.count(name))
                ctx.Report(file, name, "the game plays this music, which office.xml lacks");
    }
    for (const plat::XmlNode& group : Elements(ctx.office, L"bonus_config"))
        for (const plat::XmlNode& stage : Elements(group, L"bonus_stages"))
            ctx.NeedLoc(file, "bonus_stages", Attr(stage, L"loc_str"));
    // Objects: fonts, base lines, and the order the loader resolves
    // references in (workers before their plates, sources before their
    // indicators).
    std::set<std::string> objects;
    // Filled in a pass of its own before the objects are checked, because a part may name a parent
    // in an object that comes later in the file.
    std::map<std::string, std::string> parentZ;  // "object:part" of every part -> its parent_z, or ""
    for (const plat::XmlNode& group : Elements(ctx.office, L"objects"))
        for (const plat::XmlNode& object : Elements(group, L"object"))
            for (const plat::XmlNode& part : Elements(object, L"part"))
                parentZ[Attr(object, L"name") + ":" + Attr(part, L"name")] = Attr(part, L"parent_z");
    std::vector<BaseLine> baseLines;
    for (const plat::XmlNode& group : Elements(ctx.office, L"objects"))
        for (const plat::XmlNode& object : Elements(group, L"object")) {
            const std::string name = Attr(object, L"name");
            const std::string cls = Attr(object, L"class");
            // The set holds only the objects before this one, since the name is inserted after
            // these checks. A reference to a later object, or to the object itself, is therefore
            // reported.
            if (cls == "specialization" && !objects.count(Attr(object, L"worker")))
                ctx.Report(file, name, "its worker " + Attr(object, L"worker") + " must come before it");
            if (cls == "status_hp" || cls == "status_bubble") {
                // The source's name is what stands before the last underscore: "a_b_hp" needs an
                // earlier object "a_b". A name without an underscore is its own source, which is
                // not in the set yet, and so is reported.
                const std::string source = name.substr(0, name.rfind('_'));
                if (!objects.count(source))
                    ctx.Report(file, name, "its source " + source + " must come before it");
            }
            objects.insert(name);
            // The facts are keyed by the object's name. Effects and things are entered only for
            // objects that have the attribute, so a missing key means the attribute is absent.
            ctx.officeFacts.classes[name] = cls;
            if (HasAttr(object, L"effect"))
                ctx.officeFacts.effects[name] = Attr(object, L"effect");
            // An effect without an entry gets an empty one here, so an unknown effect passes this
            // rule without a finding.
            if (ctx.effectFunctions[Attr(object, L"effect")].count("EffectTableSpecColor"))
                ctx.Report(file, name, "its effect " + Attr(object, L"effect") + " calls EffectTableSpecColor and would tint "
                                       "the whole object: only a desk's front panel (table_front) carries its trade's colour");
            if (HasAttr(object, L"thing"))
                ctx.officeFacts.things[name] = Attr(object, L"thing");
            for (const plat::XmlNode& target : Elements(object, L"target"))
                if (cls == "door") {
                    const std::string walker = Attr(target, L"object");
                    if (walker != "boss" && walker != "secretary" && walker != "engineer")
                        ctx.Report(file, name, "the door's target " + walker + " is not a walker");
                }
            for (const plat::XmlNode& part : Elements(object, L"part")) {
                const std::string partName = Attr(part, L"name");
                // Fonts are compared only when the UI document is there; otherwise an office read
                // alone would have each of its fonts reported.
                for (const wchar_t* font : {L"font", L"sub_font"})
                    if (HasAttr(part, font) && !ctx.ui.IsEmpty() && !ctx.fonts.count(Attr(part, font)))
                        ctx.Report(file, name, "part " + partName + " names the missing font " + Attr(part, font));
                const std::string effect = Attr(part, L"effect");
                if (!effect.empty() && ctx.effectFunctions[effect].count("UpgradeEffectBlink"))
                    ctx.Report(file, name, "part " + partName + " binds the effect " + effect +
                                           ", which calls UpgradeEffectBlink: that is for object effects only");
                if (!effect.empty() && partName != "table_front" && ctx.effectFunctions[effect].count("EffectTableSpecColor"))
                    ctx.Report(file, name, "part " + partName + " binds the effect " + effect +
                                               ", which calls EffectTableSpecColor: only a desk's front panel "
                                               "(table_front) carries its trade's colour");
                const std::string parent = Attr(part, L"parent_z");
                if (!parent.empty()) {
                    // Parents go one level deep. If a names b and b names c, the finding is on a;
                    // a part that names itself is caught the same way, as its parent then has a
                    // parent_z.
                    auto found = parentZ.find(parent);
                    if (found == parentZ.end())
                        ctx.Report(file, name, "part " + partName + ": parent_z " + parent + " names no part of the office");
                    else if (!found->second.empty())
                        ctx.Report(file, name, "part " + partName + ": parent_z " + parent +
                                               " names a part with a parent_z of its own");
                }
                // The rest of the loop is about the base line only, so a check meant for all parts
                // must stand above this line.
                if (!HasAttr(part, L"order0_x"))
                    continue;
                BaseLine line{name + ":" + partName, {}};
                // Starts below the scene, so the first x is held to the scene's bounds alone.
                long previousX = -1;
                for (int k = 0; k < 3; ++k) {
                    const std::wstring xName = L"order" + std::to_wstring(k) + L"_x";
                    const std::wstring yName = L"order" + std::to_wstring(k) + L"_y";
                    const long x = Int(Attr(part, xName.c_str()), -1);
                    const long y = Int(Attr(part, yName.c_str()), -1);
                    // A missing coordinate falls back to -1 and fails here. Equal x values pass,
                    // so a segment may be vertical. Each point is compared with the one just
                    // before it: for 100, 90, 95 only the 90 is reported.
                    if (x < 0 || x >= 800 || y < 0 || y >= 600 || x < previousX)
                        ctx.Report(file, name, "part " + partName + ": base line points must lie in 800 x 600, left to right");
                    previousX = x;
                    line.points[k] = {x, y};
                }
                // A part with a parent_z has its points checked above, but its line is left out of
                // the crossing test.
                if (parent.empty())
                    baseLines.push_back(line);
            }
            // Stored by walker first and by object second, the form in which CheckGraph takes one
            // walker's approach points.
            for (const plat::XmlNode& point : Elements(object, L"point"))
                ctx.officeFacts.approach[Attr(point, L"owner")][name] = {static_cast<int>(Int(Attr(point, L"offs_x"), 0)),
                                                                  static_cast<int>(Int(Attr(point, L"offs_y"), 0))};
        }
    CheckCrossings(ctx, baseLines);
    // Walkers whose graphs levels extend reach some objects only on
    // the days that bring the edges: those are checked per day.
    std::set<std::string> extended;
    // Gathered before the graphs are checked, because CheckGraph must know whether a level adds to
    // a graph before it judges what can be reached.
    for (const auto& document : ctx.documents)
        if (IsLevelFile(document.first))
            for (const plat::XmlNode& top : Elements(document.second.Node()))
                for (const plat::XmlNode& group : Elements(top, L"graphs"))
                    for (const plat::XmlNode& graph : Elements(group, L"graph"))
                        extended.insert(Attr(graph, L"name"));
    for (const plat::XmlNode& group : Elements(ctx.office, L"graphs"))
        for (const plat::XmlNode& graph : Elements(group, L"graph")) {
            // The node is kept for the later rules. A walker that no object names as an owner gets
            // an empty approach map here, and so has nothing to reach.
            ctx.officeFacts.graphs[Attr(graph, L"name")] = graph;
            CheckGraph(ctx, graph, ctx.officeFacts.approach[Attr(graph, L"name")], objects, extended.count(Attr(graph, L"name")) != 0);
        }
}

} // namespace contentgen
