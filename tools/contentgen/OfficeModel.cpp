/*
 * Describes the whole office in one table and derives from it the objects, walk graphs, career-day
 * contents, z-order records, animation tables and part placements. Model() turns the table into
 * records once, adds the indicators and the bonus pop-ups, and binds the effects; the writers then
 * walk these records and pick them by a set of names, so what they write keeps the model's order
 * and not the set's. The walk graphs are computed from the approach points of the chosen objects
 * and a fixed net of aisles. The animation tables are kept apart and are made again when the
 * number of client or product kinds changes.
 */
#include "OfficeModel.h"

#include "ClientKinds.h"
#include "ProductKinds.h"
#include "game/world/OfficeObjectNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <queue>
#include <utility>

namespace contentgen {

namespace {

using namespace officenames;

// Three points from left to right. MakePart gives all of them the same y, so the lines of this
// model are level.
struct BaseLine {
    int x0, y0, x1, y1, x2, y2;
};

struct Part {
    std::string name;
    // The ground part this one sorts with, written "object:part"; empty for a part with its own
    // base line or one that sorts with its object.
    std::string parentZ;
    int offsX = 0;
    int offsY = 0;
    // The base line means something only while this is set; otherwise it stays all zero and is not
    // written.
    bool hasBase = false;
    BaseLine base{};
    std::string effect;
};

// A place where a walker stands to use an object. The owner is the walker, and x and y are office
// coordinates: the walk graph uses them as they are, without adding the object's position.
struct Approach {
    std::string owner;
    std::string direction;
    int x;
    int y;
};

struct ObjectRecord {
    ObjectRecord(std::string name_, std::string cls_, int x_, int y_, std::string orient_ = std::string())
        : name(std::move(name_)), cls(std::move(cls_)), x(x_), y(y_), orient(std::move(orient_))
    {
    }

    std::string name;
    std::string cls;
    int x = 0;
    int y = 0;
    std::string orient;
    std::vector<Part> parts;
    std::vector<Approach> points;
    // Written as further attributes of the object element, in this order, after the fixed ones.
    std::vector<std::pair<std::string, std::string>> extras;  // attribute, value
    // Left empty, the object is selected with itself alone; a list replaces that default, so it
    // has to name the object too.
    std::vector<std::string> pairItems;
    std::vector<std::string> picks;
    // Four corners as eight numbers with spaces between them; empty when the object has no click
    // region.
    std::string rgn;
    std::string effect;
};

// The format must take exactly one int. A result longer than 63 characters is cut to fit the
// buffer.
std::string Str(const char* format, int value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Checkmarks sort with their object's first part, or with the ground part
// that part stands on: parent_z never names a parented part.
void AddCheckmarks(ObjectRecord& object)
{
    // Needs an object that already has a part. For table01b the first part is the ground part
    // "table", so the checkmarks sort with "table01b:table"; the phone's first part is itself
    // parented, so they take its parent, "secretary_desk:secretary_desk".
    const Part& first = object.parts.front();
    const std::string parent = first.parentZ.empty() ? object.name + ":" + first.name : first.parentZ;
    Part checkmark;
    checkmark.name = "checkmark";
    checkmark.parentZ = parent;
    object.parts.push_back(checkmark);
    object.parts.push_back(checkmark);
}

// One part of an object as the table below gives it: a ground part stands on
// a base line along its front edge, from left to right at y, its middle
// point halfway unless given; another part sorts with parent_z, or with its
// object.
struct PartRow {
    const char* name;
    const char* parentZ;
    int offsX, offsY;
    bool hasBase;
    int left, middle, right, y;
};

// The middle is halved in whole numbers: the window from 20 to 130 gets 75, the stereo system from
// 505 to 560 gets 532.
PartRow Ground(const char* name, int left, int right, int y, int offsX = 0, int offsY = 0)
{
    return {name, "", offsX, offsY, true, left, (left + right) / 2, right, y};
}

// For a middle that halving would not give: the anchor runs from 0 to 799 with its middle at 400,
// where Ground would put 399.
PartRow GroundWithMiddle(const char* name, int left, int right, int y, int middle)
{
    return {name, "", 0, 0, true, left, middle, right, y};
}

// Without a base line the part has no depth of its own, so the four base numbers are zero and
// MakePart does not use them.
PartRow Child(const char* name, const char* parentZ, int offsX = 0, int offsY = 0)
{
    return {name, parentZ, offsX, offsY, false, 0, 0, 0, 0};
}

// One object: its name, class, position and orientation, its parts; then,
// where it has them, its two checkmarks (after its parts), its click region
// (left, top, right, bottom), the points its walkers stand at to use it, the
// attributes of its class, the objects selected with it and those it picks.
struct ObjectRow {
    // The members from the checkmarks on have defaults, so a row can stop after its parts; to give
    // a later member, a row must fill in those before it, if only with empty braces.
    const char* name;
    const char* cls;
    int x, y;
    const char* orient;
    std::vector<PartRow> parts;
    bool checkmarks = false;
    // Either empty or four numbers; MakeModel makes no region from any other count.
    std::vector<int> rgn = {};
    std::vector<Approach> points = {};
    std::vector<std::pair<std::string, std::string>> extras = {};
    std::vector<std::string> pairItems = {};
    std::vector<std::string> picks = {};
};

// The office's objects in the order office.xml lists them: the loader
// resolves references in that order (workers before their plates).
const std::vector<ObjectRow>& ObjectTable()
{
    // Base lines decide what covers what. A worker of the first row stands at y 226 and its desk
    // at 265, so the desk is drawn later and hides the worker's lower part; a client at 579 is
    // drawn over its seat at 575. The second row is the first moved down by 130, including regions
    // and approach points, so a change to one desk usually has to be made in its seven fellows as
    // well.
    static const std::vector<ObjectRow> rows = {
        {"anchor", "item", 0, 0, "", {GroundWithMiddle("anchor", 0, 799, 45, 400)}},
        {"window", "item", 20, 50, "",
         {Ground("window", 20, 130, 150), Child("window_day", "window:window"),
         Child("window_morning", "window:window")}},
        {"carpet01", "item", 140, 290, "", {Child("carpet", "anchor:anchor")}},
        {"plant01", "item", 30, 212, "", {Ground("plant", 30, 70, 212)}},
        {"plant02", "item", 625, 352, "", {Ground("plant", 625, 665, 352)}},
        {"plant03", "item", 20, 510, "", {Ground("plant", 20, 60, 510)}},
        {"picture01", "item", 525, 40, "", {Ground("wall_picture", 525, 595, 150)}},
        {"picture02", "item", 340, 40, "", {Ground("wall_picture", 340, 410, 150)}},
        {"secretary_desk", "item", 660, 255, "", {Ground("secretary_desk", 660, 780, 255)}},
        // The three walkers start at their homes.
        {kBoss, "boss", 0, 0, "b", {Child("boss", "", -36, -106), Child("held_items", ""), Child("held_items", "")},
         false, {}, {}, {{"start_point", "boss_home"}}},
        {kSecretary, "secretary", 0, 0, "b", {Child("secretary", "", -34, -104)}, false, {}, {},
         {{"start_point", "secretary_home"}}},
        {kEngineer, "engineer", 0, 0, "b", {Child("engineer", "", -36, -106)}, false, {}, {},
         {{"start_point", "engineer_home"}}},
        {kDoor, "door", 700, 166, "", {Ground("door", 700, 770, 166)}, true, {{700, 60, 770, 166}}, {},
         {{"type", "manual"}}},
        // The shelves of the three raw words.
        {kShelving01, "shelving", 150, 152, "", {Ground("shelving", 150, 200, 152)}, true, {{150, 80, 200, 152}},
         {{"boss", "t", 175, 172}}, {{"thing", "paper"}}},
        {"shelving02", "shelving", 210, 152, "", {Ground("shelving", 210, 260, 152)}, true, {{210, 80, 260, 152}},
         {{"boss", "t", 235, 172}}, {{"thing", "ink"}}},
        {"shelving03", "shelving", 270, 152, "", {Ground("shelving", 270, 320, 152)}, true, {{270, 80, 320, 152}},
         {{"boss", "t", 295, 172}}, {{"thing", "clips"}}},
        {kTrashBin, "bin", 90, 462, "", {Ground("trash_bin", 70, 110, 462)}, true, {{70, 420, 110, 462}},
         {{"boss", "l", 140, 455}}},
        // The service objects: the phone on the secretary's desk, the safe, the
        // cupboard with the coffee machine on it, the conference table, the flip
        // chart, the devices on the back wall and the mini bar (three stools:
        // seats 0 and 1 share the first pair's pictures, the second of them one
        // stool to the right).
        {kPhone, "phone", 755, 222, "", {Child("phone", "secretary_desk:secretary_desk")}, true,
         {{735, 196, 775, 230}}, {{"boss", "t", 750, 275}}},
        {kSafe, "period_item", 748, 350, "", {Ground("safe", 735, 790, 350)}, true, {{735, 295, 790, 350}},
         {{"boss", "t", 770, 368}}, {{"thing", "money"}}},
        {kCupboard, "period_item", 600, 165, "", {Ground("cupboard", 580, 650, 165)}, true, {{580, 110, 650, 165}},
         {{"boss", "t", 625, 182}}, {}, {}, {kCoffeeMachine}},
        {kCoffeeMachine, "period_item", 615, 98, "", {Child("coffeemachine", "cupboard:cupboard")}, true,
         {{595, 70, 640, 120}}, {{"secretary", "t", 660, 182}}, {{"thing", "coffe_cup"}}},
        {kConferencePlace, "period_item", 20, 335, "", {Ground("conference_place", 20, 120, 335)}, true,
         {{20, 270, 120, 335}}, {{"boss", "l", 128, 320}}},
        {kPresentationPlace, "period_item", 690, 350, "", {Ground("presentation_place", 668, 728, 352)}, true,
         {{668, 270, 728, 352}}, {{"secretary", "t", 715, 368}}},
        {kAirConditioner, "period_item", 420, 150, "",
         {Ground("air_conditioner", 420, 490, 150), Child("air_conditioner_signal", "air_conditioner:air_conditioner")},
         true, {{420, 60, 490, 150}}, {{"engineer", "t", 460, 180}}},
        {kStereoSystem, "period_item", 520, 160, "",
         {Ground("stereo_system", 505, 560, 160), Child("stereo_system_signal", "stereo_system:stereo_system")}, true,
         {{505, 110, 560, 160}}, {{"engineer", "t", 555, 182}}},
        {kMiniBar, "mini_bar", 655, 465, "",
         {Ground("mini_bar", 655, 760, 465), Child("minibar_pers1_up", "mini_bar:mini_bar"),
         Child("minibar_pers1_down", "mini_bar:mini_bar"), Child("minibar_pers1_up", "mini_bar:mini_bar", 29, 0),
         Child("minibar_pers1_down", "mini_bar:mini_bar", 29, 0), Child("minibar_pers2_up", "mini_bar:mini_bar"),
         Child("minibar_pers2_down", "mini_bar:mini_bar")}},
        // The two rows of four desks, 120 apart: workers before their plates.
        {"worker01a", "worker", 200, 226, "br", {Ground("worker_up", 175, 225, 226, -40, -86)}},
        {"worker02a", "worker", 320, 226, "br", {Ground("worker_up", 295, 345, 226, -40, -86)}},
        {"worker03a", "worker", 440, 226, "mbr", {Ground("worker_up", 415, 465, 226, -40, -86)}},
        {"worker04a", "worker", 560, 226, "mbr", {Ground("worker_up", 535, 585, 226, -40, -86)}},
        {"worker01b", "worker", 200, 356, "br", {Ground("worker_up", 175, 225, 356, -40, -86)}},
        {"worker02b", "worker", 320, 356, "br", {Ground("worker_up", 295, 345, 356, -40, -86)}},
        {"worker03b", "worker", 440, 356, "mbr", {Ground("worker_up", 415, 465, 356, -40, -86)}},
        {"worker04b", "worker", 560, 356, "mbr", {Ground("worker_up", 535, 585, 356, -40, -86)}},
        {kTable01a, "pickable", 150, 265, "br",
         {Ground("table", 150, 250, 265), Child("table_front", "table01a:table"),
         Child("table_smoke", "table01a:table", -350, -350)},
         true, {{150, 175, 250, 265}}, {{"boss", "t", 200, 285}}, {}, {"table01a", "worker01a", "worker01a_spec"}},
        {kTable02a, "pickable", 270, 265, "br",
         {Ground("table", 270, 370, 265), Child("table_front", "table02a:table"),
         Child("table_smoke", "table02a:table", -350, -350)},
         true, {{270, 175, 370, 265}}, {{"boss", "t", 320, 285}}, {}, {"table02a", "worker02a", "worker02a_spec"}},
        {"table03a", "pickable", 390, 265, "mbr",
         {Ground("table", 390, 490, 265), Child("table_front", "table03a:table"),
         Child("table_smoke", "table03a:table", -350, -350)},
         true, {{390, 175, 490, 265}}, {{"boss", "t", 440, 285}}, {}, {"table03a", "worker03a", "worker03a_spec"}},
        {kTable04a, "pickable", 510, 265, "mbr",
         {Ground("table", 510, 610, 265), Child("table_front", "table04a:table"),
         Child("table_smoke", "table04a:table", -350, -350)},
         true, {{510, 175, 610, 265}}, {{"boss", "t", 560, 285}}, {}, {"table04a", "worker04a", "worker04a_spec"}},
        {"table01b", "pickable", 150, 395, "br",
         {Ground("table", 150, 250, 395), Child("table_front", "table01b:table"),
         Child("table_smoke", "table01b:table", -350, -350)},
         true, {{150, 305, 250, 395}}, {{"boss", "t", 200, 415}}, {}, {"table01b", "worker01b", "worker01b_spec"}},
        {"table02b", "pickable", 270, 395, "br",
         {Ground("table", 270, 370, 395), Child("table_front", "table02b:table"),
         Child("table_smoke", "table02b:table", -350, -350)},
         true, {{270, 305, 370, 395}}, {{"boss", "t", 320, 415}}, {}, {"table02b", "worker02b", "worker02b_spec"}},
        {"table03b", "pickable", 390, 395, "mbr",
         {Ground("table", 390, 490, 395), Child("table_front", "table03b:table"),
         Child("table_smoke", "table03b:table", -350, -350)},
         true, {{390, 305, 490, 395}}, {{"boss", "t", 440, 415}}, {}, {"table03b", "worker03b", "worker03b_spec"}},
        {"table04b", "pickable", 510, 395, "mbr",
         {Ground("table", 510, 610, 395), Child("table_front", "table04b:table"),
         Child("table_smoke", "table04b:table", -350, -350)},
         true, {{510, 305, 610, 395}}, {{"boss", "t", 560, 415}}, {}, {"table04b", "worker04b", "worker04b_spec"}},
        {"worker01a_spec", "specialization", 212, 258, "", {Child("spec", "table01a:table")}, false, {}, {},
         {{"worker", "worker01a"}, {"table", "table01a"}}},
        {"worker02a_spec", "specialization", 332, 258, "", {Child("spec", "table02a:table")}, false, {}, {},
         {{"worker", "worker02a"}, {"table", "table02a"}}},
        {"worker03a_spec", "specialization", 452, 258, "", {Child("spec", "table03a:table")}, false, {}, {},
         {{"worker", "worker03a"}, {"table", "table03a"}}},
        {"worker04a_spec", "specialization", 572, 258, "", {Child("spec", "table04a:table")}, false, {}, {},
         {{"worker", "worker04a"}, {"table", "table04a"}}},
        {"worker01b_spec", "specialization", 212, 388, "", {Child("spec", "table01b:table")}, false, {}, {},
         {{"worker", "worker01b"}, {"table", "table01b"}}},
        {"worker02b_spec", "specialization", 332, 388, "", {Child("spec", "table02b:table")}, false, {}, {},
         {{"worker", "worker02b"}, {"table", "table02b"}}},
        {"worker03b_spec", "specialization", 452, 388, "", {Child("spec", "table03b:table")}, false, {}, {},
         {{"worker", "worker03b"}, {"table", "table03b"}}},
        {"worker04b_spec", "specialization", 572, 388, "", {Child("spec", "table04b:table")}, false, {}, {},
         {{"worker", "worker04b"}, {"table", "table04b"}}},
        // The eight client places along the bottom edge, 95 apart.
        {"client01", "client", 60, 579, "b", {Ground("client", 40, 80, 579, -32, -100)}},
        {"client02", "client", 155, 579, "b", {Ground("client", 135, 175, 579, -32, -100)}},
        {"client03", "client", 250, 579, "b", {Ground("client", 230, 270, 579, -32, -100)}},
        {"client04", "client", 345, 579, "b", {Ground("client", 325, 365, 579, -32, -100)}},
        {"client05", "client", 440, 579, "b", {Ground("client", 420, 460, 579, -32, -100)}},
        {"client06", "client", 535, 579, "b", {Ground("client", 515, 555, 579, -32, -100)}},
        {"client07", "client", 630, 579, "b", {Ground("client", 610, 650, 579, -32, -100)}},
        {"client08", "client", 725, 579, "b", {Ground("client", 705, 745, 579, -32, -100)}},
        {"client_place01", "pickable", 60, 575, "", {Ground("client_place", 36, 84, 575)}, true, {{30, 470, 90, 580}},
         {{"boss", "l", 100, 566}, {"secretary", "r", 20, 566}}, {}, {"client_place01", "client01"}},
        {"client_place02", "pickable", 155, 575, "", {Ground("client_place", 131, 179, 575)}, true,
         {{125, 470, 185, 580}}, {{"boss", "l", 195, 566}, {"secretary", "r", 115, 566}}, {},
         {"client_place02", "client02"}},
        {"client_place03", "pickable", 250, 575, "", {Ground("client_place", 226, 274, 575)}, true,
         {{220, 470, 280, 580}}, {{"boss", "l", 290, 566}, {"secretary", "r", 210, 566}}, {},
         {"client_place03", "client03"}},
        {"client_place04", "pickable", 345, 575, "", {Ground("client_place", 321, 369, 575)}, true,
         {{315, 470, 375, 580}}, {{"boss", "l", 385, 566}, {"secretary", "r", 305, 566}}, {},
         {"client_place04", "client04"}},
        {"client_place05", "pickable", 440, 575, "", {Ground("client_place", 416, 464, 575)}, true,
         {{410, 470, 470, 580}}, {{"boss", "l", 480, 566}, {"secretary", "r", 400, 566}}, {},
         {"client_place05", "client05"}},
        {"client_place06", "pickable", 535, 575, "", {Ground("client_place", 511, 559, 575)}, true,
         {{505, 470, 565, 580}}, {{"boss", "l", 575, 566}, {"secretary", "r", 495, 566}}, {},
         {"client_place06", "client06"}},
        {"client_place07", "pickable", 630, 575, "", {Ground("client_place", 606, 654, 575)}, true,
         {{600, 470, 660, 580}}, {{"boss", "l", 670, 566}, {"secretary", "r", 590, 566}}, {},
         {"client_place07", "client07"}},
        {"client_place08", "pickable", 725, 575, "", {Ground("client_place", 701, 749, 575)}, true,
         {{695, 470, 755, 580}}, {{"boss", "l", 765, 566}, {"secretary", "r", 685, 566}}, {},
         {"client_place08", "client08"}},
    };
    return rows;
}

// The indicators of a worker, a client or the phone: the meter beside the
// figure, the bubble above its head, both sorting with the part named.
struct IndicatorRow {
    // The object the indicators belong to; its name with "_hp" and "_bubble" added names the two
    // records made from the row.
    const char* source;
    const char* parentZ;
    int meterX, meterY;
    int bubbleX, bubbleY;
};

// A worker's indicators sort with the desk and not with the worker, because the desk is drawn over
// the worker and would hide them. Clients have nothing of their own in front of them, so theirs
// sort with the client itself.
const IndicatorRow kIndicators[] = {
    {"worker01a", "table01a:table", 30, -6, -6, -92},
    {"worker02a", "table02a:table", 30, -6, -6, -92},
    {"worker03a", "table03a:table", 30, -6, -6, -92},
    {"worker04a", "table04a:table", 30, -6, -6, -92},
    {"worker01b", "table01b:table", 30, -6, -6, -92},
    {"worker02b", "table02b:table", 30, -6, -6, -92},
    {"worker03b", "table03b:table", 30, -6, -6, -92},
    {"worker04b", "table04b:table", 30, -6, -6, -92},
    {"client01", "client01:client", 26, -8, -6, -100},
    {"client02", "client02:client", 26, -8, -6, -100},
    {"client03", "client03:client", 26, -8, -6, -100},
    {"client04", "client04:client", 26, -8, -6, -100},
    {"client05", "client05:client", 26, -8, -6, -100},
    {"client06", "client06:client", 26, -8, -6, -100},
    {"client07", "client07:client", 26, -8, -6, -100},
    {"client08", "client08:client", 26, -8, -6, -100},
    {"phone", "secretary_desk:secretary_desk", 24, 0, -50, -40},
};

Part MakePart(const PartRow& row)
{
    Part part;
    part.name = row.name;
    part.parentZ = row.parentZ;
    part.offsX = row.offsX;
    part.offsY = row.offsY;
    part.hasBase = row.hasBase;
    // The one row y serves all three points: the door becomes (700, 166), (735, 166), (770, 166).
    if (row.hasBase)
        part.base = BaseLine{row.left, row.y, row.middle, row.y, row.right, row.y};
    return part;
}

// Builds the records in a fixed order: the table's objects, then a meter and a bubble for each
// indicator row, then the bonus. Names taken from the model come out in this order, so an
// indicator always follows the object it belongs to.
std::vector<ObjectRecord> MakeModel()
{
    std::vector<ObjectRecord> model;
    for (const ObjectRow& row : ObjectTable()) {
        ObjectRecord object{row.name, row.cls, row.x, row.y, row.orient};
        for (const PartRow& part : row.parts)
            object.parts.push_back(MakePart(part));
        // Comes after the object's own parts, since AddCheckmarks reads the first of them to find
        // what to sort with.
        if (row.checkmarks)
            AddCheckmarks(object);
        // Spells the rectangle out as its corners, from the top left along the top and back along
        // the bottom. The door's 700, 60, 770, 166 becomes "700 60 770 60 770 166 700 166".
        if (row.rgn.size() == 4) {
            const int left = row.rgn[0], top = row.rgn[1], right = row.rgn[2], bottom = row.rgn[3];
            object.rgn = Str("%d ", left) + Str("%d ", top) + Str("%d ", right) + Str("%d ", top) + Str("%d ", right) +
                         Str("%d ", bottom) + Str("%d ", left) + Str("%d", bottom);
        }
        object.points = row.points;
        object.extras = row.extras;
        object.pairItems = row.pairItems;
        object.picks = row.picks;
        model.push_back(object);
    }
    for (const IndicatorRow& row : kIndicators) {
        // The meter's back and the meter itself share one offset; the back comes first, so it has
        // the lower place in the object.
        ObjectRecord hp{std::string(row.source) + "_hp", "status_hp", 0, 0};
        hp.parts.push_back(MakePart(Child("status_hp_back", row.parentZ, row.meterX, row.meterY)));
        hp.parts.push_back(MakePart(Child("status_hp", row.parentZ, row.meterX, row.meterY)));
        model.push_back(hp);
        ObjectRecord bubble{std::string(row.source) + "_bubble", "status_bubble", 0, 0};
        // The production sign is listed twice, which gives a bubble two such parts. All four start
        // at the same offset.
        for (const char* part : {"status_bubble", "status_type", "status_production", "status_production"})
            bubble.parts.push_back(MakePart(Child(part, row.parentZ, row.bubbleX, row.bubbleY)));
        model.push_back(bubble);
    }
    // The pop-ups of money and of bonuses, the first of each placed above the
    // boss's head.
    ObjectRecord bonus{kBonus, "item_bonus", 0, 0};
    // The parts after the first keep offset 0, 0, for which ObjectElement writes no offset
    // attributes.
    for (int k = 0; k < 4; ++k)
        bonus.parts.push_back(MakePart(Child("cash", "", k == 0 ? -102 : 0, k == 0 ? -150 : 0)));
    for (int k = 0; k < 3; ++k)
        bonus.parts.push_back(MakePart(Child("bonus", "", k == 0 ? -102 : 0, k == 0 ? -175 : 0)));
    model.push_back(bonus);
    return model;
}

// The effect each object and part plays (cfg\effect.xml's object and part
// effects).
void BindEffects(std::vector<ObjectRecord>& model)
{
    // Keyed by the part's name, whichever object it is in, so one entry serves the checkmarks of
    // all objects and the front of all desks. A new part gets no effect until it is named here.
    static const std::map<std::string, std::string> kPartEffects = {
        {"window_day", "window_part_fx"}, {"window_morning", "window_part_fx"}, {"checkmark", "checkmark_fx"},
        {"cash", "popup_cash"}, {"bonus", "popup_bonus"}, {"table_smoke", "smoke_fx"}, {"table_front", "table_tint_fx"},
        {"air_conditioner_signal", "signal_fx"}, {"stereo_system_signal", "signal_fx"}};
    // An object's class is looked up before its name, so an entry here wins over the name tests
    // further down.
    static const std::map<std::string, std::string> kClassEffects = {
        {"worker", "add_fx"}, {"specialization", "add_fx"}, {"client", "client_fx"}, {"mini_bar", "add_fx"},
        {"secretary", "add_fx"},
        {"status_hp", "status_hp_fx"}, {"status_bubble", "status_bubble_fx"}};
    // Objects that get the add effect by name, because their classes are shared with objects that
    // must not have it: "item" also covers the anchor and the window, "period_item" the air
    // conditioner.
    static const std::set<std::string> kAdded = {"carpet01", "plant01", "plant02", "plant03", "picture01", "picture02",
                                                 kSafe, kCupboard, kCoffeeMachine, kConferencePlace,
                                                 kPresentationPlace, kStereoSystem};
    for (ObjectRecord& record : model) {
        for (Part& part : record.parts) {
            const auto found = kPartEffects.find(part.name);
            if (found != kPartEffects.end())
                part.effect = found->second;
        }
        // Falls through from class to name to prefix: rfind with position 0 tells whether a name
        // begins with the prefix, so numbered desks and client places need no entries of their
        // own. An object that matches nothing, such as the boss, keeps an empty effect, and no
        // attribute is written for it.
        const auto byClass = kClassEffects.find(record.cls);
        if (byClass != kClassEffects.end())
            record.effect = byClass->second;
        else if (kAdded.count(record.name) || record.name.rfind(kClientPlace, 0) == 0 ||
                 record.name.rfind(kTable, 0) == 0)
            record.effect = "add_fx";
        else if (record.name == "window")
            record.effect = "window_fx";
        else if (record.name == kEngineer)
            record.effect = "engineer_fx";
    }
}

const std::vector<ObjectRecord>& Model()
{
    // Made on first use and constant from then on, so references to its records stay valid for the
    // rest of the run. The effects are bound before the list is handed out.
    static const std::vector<ObjectRecord> model = [] {
        std::vector<ObjectRecord> made = MakeModel();
        BindEffects(made);
        return made;
    }();
    return model;
}

// Turns one record into its "object" element. Empty strings and zero offsets are left out, not
// written as empty attributes; the children follow as parts, approach points, selection pairs,
// picks and, for the door, its target.
XmlElement ObjectElement(const ObjectRecord& record)
{
    XmlElement object("object");
    object.Set("class", record.cls).Set("name", record.name).Set("pos_x", record.x).Set("pos_y", record.y);
    if (!record.orient.empty())
        object.Set("orient", record.orient);
    if (!record.rgn.empty())
        object.Set("rgn", record.rgn);
    if (!record.effect.empty())
        object.Set("effect", record.effect);
    for (const auto& extra : record.extras)
        object.Set(extra.first, extra.second);
    for (const Part& part : record.parts) {
        XmlElement& element = object.Add("part");
        element.Set("name", part.name);
        if (!part.parentZ.empty())
            element.Set("parent_z", part.parentZ);
        if (!part.effect.empty())
            element.Set("effect", part.effect);
        // Both offsets are written as soon as one of them is not zero: the second stool's 29, 0
        // gives offs_x 29 and offs_y 0.
        if (part.offsX || part.offsY)
            element.Set("offs_x", part.offsX).Set("offs_y", part.offsY);
        // The pop-ups are the parts that show text, so the fonts and the scale point go to all
        // seven parts of the bonus object and to no others.
        if (record.cls == "item_bonus") {
            element.Set("font", "popup").Set("sub_font", "popup_outline");
            element.Set("scale_point_x", 102).Set("scale_point_y", 15);
        }
        // These are the skins of the objects with checkmarks that have several: desks, client
        // places and shelves. The checkmark has no such skins in its animation table, so each is
        // exchanged. A skin added to one of those objects belongs in this list too.
        if (part.name == "checkmark")
            for (const char* skin : {"plain", "walnut", "stool", "sofa", "paper", "ink", "clips"})
                element.Add("exchange_skin").Set("from", skin).Set("to", "");
        if (part.hasBase) {
            element.Set("order0_x", part.base.x0).Set("order0_y", part.base.y0);
            element.Set("order1_x", part.base.x1).Set("order1_y", part.base.y1);
            element.Set("order2_x", part.base.x2).Set("order2_y", part.base.y2);
        }
    }
    for (const Approach& point : record.points)
        object.Add("point").Set("owner", point.owner).Set("direction", point.direction).Set("offs_x", point.x).Set("offs_y", point.y);
    // Indicators and pop-ups cannot be selected and get no block. The plant, with no pairs given,
    // pairs with itself; table01b writes three blocks, for the desk, its worker and the worker's
    // plate.
    if (record.cls != "item_bonus" && record.cls != "status_hp" && record.cls != "status_bubble") {
        if (record.pairItems.empty())
            object.Add("select_block").Set("pair_item", record.name);
        for (const std::string& item : record.pairItems)
            object.Add("select_block").Set("pair_item", item);
    }
    for (const std::string& pick : record.picks)
        object.Add("picks").Set("pick", pick);
    // The door is tied to the engineer, the one walker whose home lies in front of it.
    if (record.cls == "door")
        object.Add("target").Set("object", "engineer");
    return object;
}

// The walk graph: five aisles cut at every stub and crossing.
struct Aisle {
    char name;
    bool horizontal;
    int at;    // y of a horizontal aisle, x of a vertical one
    // The aisle's two ends, both included, measured along its direction: x for a horizontal aisle,
    // y for a vertical one.
    int from;
    int to;
};
// W and E each meet all three horizontal aisles, which makes the net connected: W touches N at
// (135, 176), M at (135, 300) and S at (135, 470). The order counts as well, since a stub equally
// near to two aisles goes to the one listed first.
const Aisle kAisles[5] = {{'N', true, 176, 135, 690}, {'M', true, 300, 135, 645}, {'S', true, 470, 20, 790},
                          {'W', false, 135, 176, 470}, {'E', false, 645, 176, 470}};

struct GraphPoint {
    std::string name;
    int x;
    int y;
    // Set for the walkers' homes; points on aisles leave it empty.
    std::string direction;
};

// The walker's home is always the first point, and BuildGraph relies on that. An edge may also
// name an object that is not among the points: it then leads to that object's approach point.
struct Graph {
    std::vector<GraphPoint> points;
    std::vector<std::pair<std::string, std::string>> edges;
};

// Position 300 on W is where M crosses, so the point is "M_135"; position 275 on E meets no
// horizontal aisle and is "E_275". Both aisles must arrive at the same name for a crossing, or the
// graph would hold two points at one place and fall apart there.
std::string AislePointName(const Aisle& aisle, int x, int y)
{
    // A crossing takes the horizontal aisle's name.
    if (!aisle.horizontal)
        for (const Aisle& other : kAisles)
            if (other.horizontal && other.at == y && x >= other.from && x <= other.to)
                return std::string(1, other.name) + "_" + std::to_string(x);
    return std::string(1, aisle.name) + "_" + std::to_string(aisle.horizontal ? x : y);
}

// Builds one walker's graph in four steps: collect the approach points as stubs, cut the nearest
// aisle at each stub and the aisles at their ends and crossings, chain the cuts of an aisle into
// points and edges, and last join the stubs to the cuts. The names choose the objects; aisleNames
// holds the letters of the aisles the walker may use.
Graph BuildGraph(const std::string& walker, const std::set<std::string>& names, const std::string& aisleNames)
{
    // Stubs: the walker's approach points of the named objects, joined to
    // the nearest point of an aisle it uses.
    struct Stub {
        std::string target;
        int x;
        int y;
    };
    std::vector<Stub> stubs;
    for (const ObjectRecord& record : Model())
        if (names.count(record.name))
            for (const Approach& point : record.points)
                if (point.owner == walker)
                    stubs.push_back({record.name, point.x, point.y});
    Graph graph;
    // Any walker but the boss and the secretary is treated as the engineer.
    if (walker == "boss") {
        // The boss's home lies on aisle S itself. As a stub it makes S get a cut at 400, and that
        // cut later takes the home's name.
        stubs.push_back({"boss_home", 400, 470});
        graph.points.push_back({"boss_home", 400, 470, "b"});
    } else if (walker == "secretary") {
        graph.points.push_back({"secretary_home", 720, 205, "b"});
    } else {
        graph.points.push_back({"engineer_home", 735, 186, "b"});
    }
    // Positions per aisle. The set drops doubles, so two stubs at one place share a point, and
    // keeps the positions rising, so neighbours in the set are neighbours on the aisle.
    std::map<char, std::set<int>> cuts;
    std::vector<std::pair<std::string, std::pair<char, int>>> stubEdges;
    for (const Stub& stub : stubs) {
        const Aisle* best = nullptr;
        int bestDistance = 0;
        int along = 0;
        for (const Aisle& aisle : kAisles) {
            if (aisleNames.find(aisle.name) == std::string::npos)
                continue;
            const int across = aisle.horizontal ? stub.y : stub.x;
            const int position = aisle.horizontal ? stub.x : stub.y;
            // The point of the aisle nearest to the stub: its own position along the aisle, or the
            // nearer end when it lies beyond one.
            const int clamped = position < aisle.from ? aisle.from : position > aisle.to ? aisle.to : position;
            // Distance is counted along the axes. The boss's point at the phone, (750, 275), is
            // 105 from E; to M it is 25 across plus 105 past the end, 130, and to N 99 plus 60,
            // 159. E wins and is cut at 275.
            const int distance = std::abs(across - aisle.at) + std::abs(position - clamped);
            if (!best || distance < bestDistance) {
                best = &aisle;
                bestDistance = distance;
                along = clamped;
            }
        }
        // Reached when none of the allowed letters names an aisle; the object then stays without
        // an edge.
        if (!best)
            continue;
        cuts[best->name].insert(along);
        // The edge waits as aisle and position, since the point's name is settled later. The
        // boss's home gets none because it becomes a point of the aisle itself.
        if (stub.target != "boss_home")
            stubEdges.push_back({stub.target, {best->name, along}});
    }
    // Ends and crossings of the aisles used.
    for (const Aisle& aisle : kAisles) {
        if (aisleNames.find(aisle.name) == std::string::npos)
            continue;
        cuts[aisle.name].insert(aisle.from);
        cuts[aisle.name].insert(aisle.to);
        // A crossing has to lie within the range of both aisles, and both must be in use. Each
        // aisle records the cut in its own measure: for W and M, 300 on W and 135 on M.
        for (const Aisle& other : kAisles)
            if (other.horizontal != aisle.horizontal && aisleNames.find(other.name) != std::string::npos &&
                other.at >= aisle.from && other.at <= aisle.to && aisle.at >= other.from && aisle.at <= other.to)
                cuts[aisle.name].insert(other.at);
    }
    // The other two homes lie off the aisles and are joined to the right end of N. The walker's
    // aisle letters must therefore include N.
    if (walker != "boss") {
        const GraphPoint& home = graph.points.front();
        cuts['N'].insert(690);
        stubEdges.push_back({home.name, {'N', 690}});
    }
    // A crossing comes up once for each of its aisles but becomes one point; the edges of both
    // aisles are still added, and that is what links them.
    std::set<std::string> made;
    for (const Aisle& aisle : kAisles) {
        if (!cuts.count(aisle.name))
            continue;
        std::string previous;
        for (int position : cuts[aisle.name]) {
            const int x = aisle.horizontal ? position : aisle.at;
            const int y = aisle.horizontal ? aisle.at : position;
            // A home that lies on an aisle is that aisle's point.
            const GraphPoint& home = graph.points.front();
            // At position 400 on S the boss's home matches, so the edges run through "boss_home"
            // and no "S_400" appears. The home is fetched again on each round because push_back
            // may have moved the points.
            const std::string name = home.x == x && home.y == y ? home.name : AislePointName(aisle, x, y);
            if (name != home.name && made.insert(name).second)
                graph.points.push_back({name, x, y, std::string()});
            // The first cut of an aisle has no neighbour before it; from then on each cut is
            // joined to the one before.
            if (!previous.empty())
                graph.edges.emplace_back(previous, name);
            previous = name;
        }
    }
    for (const auto& stub : stubEdges) {
        // Always found, because the letter was taken from an entry of kAisles.
        const Aisle* aisle = nullptr;
        for (const Aisle& a : kAisles)
            if (a.name == stub.second.first)
                aisle = &a;
        const int x = aisle->horizontal ? stub.second.second : aisle->at;
        const int y = aisle->horizontal ? aisle->at : stub.second.second;
        const GraphPoint& home = graph.points.front();
        // The name must be worked out just as in the loop above, or the edge would lead to a point
        // that does not exist. For table01b, whose point (200, 415) is nearest to S, this gives
        // "S_200".
        const std::string point = home.x == x && home.y == y ? home.name : AislePointName(*aisle, x, y);
        if (point != stub.first)
            graph.edges.emplace_back(point, stub.first);
    }
    return graph;
}

// The animation of every part the office draws, in every skin and
// orientation the code asks for. Characters cycle their idles and walks and
// play their actions once; furniture holds stills (fps 0); carried items
// hold one frame cycled at 1 fps, so the boss's idle chain can stop them at
// a frame.
std::vector<PartAnimationTable> MakeAnimationTables()
{
    // C stands on the clips that cycle and on stills, O on the actions that play once.
    const int32_t C = 0;
    const int32_t O = 1;
    // One frame at 0 fps for each name, for parts that change picture without moving.
    auto stills = [](std::vector<std::string> names) {
        std::vector<PartClip> clips;
        for (const std::string& name : names)
            clips.push_back({name, 0, 0, 1});
        return clips;
    };
    const std::vector<std::string> sides = {"t", "tr", "r", "br", "b"};
    const std::vector<std::string> none = {""};
    const std::vector<PartClip> device = {{"idle", C, 0, 1}, {"activation", O, 10, 6}, {"ready", C, 6, 4}, {"hover", C, 6, 4}};
    const std::vector<PartClip> signal = {{"idle", C, 0, 1}, {"activation", C, 0, 1}, {"hover", C, 0, 1}, {"ready", C, 4, 2}};
    const std::vector<PartClip> picked = {{"idle", C, 0, 1}, {"hover", C, 6, 4}, {"activation", O, 10, 6}};
    std::vector<PartClip> minibarUp;
    std::vector<PartClip> minibarDown;
    // Makes eight clips each, "worker01a" to "worker04b", after the eight workers' names, so that
    // a stool can show whichever worker sits on it. The raised arm moves, the lowered one is a
    // still.
    for (const char* row : {"a", "b"})
        for (int k = 1; k <= 4; ++k) {
            minibarUp.push_back({Str("worker%02d", k) + row, C, 4, 4});
            minibarDown.push_back({Str("worker%02d", k) + row, C, 0, 1});
        }
    // The bubble's signs, then a badge per client kind.
    std::vector<std::string> badges = {"ready",   "scandal", "coffee",  "sleep",   "snore",
                                       "timer00", "timer01", "timer02", "timer03", "timer04"};
    // A client kind added to the list gets its badge here and its skin in the "client" row below,
    // without another change.
    for (const std::string& kind : ClientKindNames())
        badges.push_back(kind);
    std::vector<PartClip> held;
    std::vector<std::string> plates;
    // The shown products feed three rows: the items the boss carries, the signs in the bubbles
    // and, through PlateOfProduct, the workers' plates.
    const std::vector<std::string> products = ShownProducts();
    for (const std::string& product : products)
        plates.push_back(PlateOfProduct(product));
    // The three raw words are those the shelves offer as their "thing", followed by the products
    // and the safe's "money".
    std::vector<std::string> items = {"paper", "ink", "clips"};
    items.insert(items.end(), products.begin(), products.end());
    items.push_back("money");
    for (const std::string& item : items)
        held.push_back({item, C, 1, 1});
    // The offset is what brings a picture to its base line. The trash bin's 40 by 42 picture at
    // -20, -42 from (90, 462) covers 70 to 110 and 420 to 462, which is exactly its click region.
    // When a picture's size changes, the offset and the region have to follow.
    return std::vector<PartAnimationTable>{
        {"window", none, none, 110, 100, 0, 0, stills({"idle"})},
        {"window_day", none, none, 110, 100, 0, 0, stills({"idle"})},
        {"window_morning", none, none, 110, 100, 0, 0, stills({"idle"})},
        {"carpet", {"grey", "blue"}, none, 480, 120, 0, 0, stills({"idle"})},
        {"plant", {"fern", "palm"}, none, 40, 60, 0, -60, stills({"idle"})},
        {"wall_picture", {"city", "sea"}, none, 70, 50, 0, 20, stills({"idle"})},
        {"secretary_desk", none, none, 120, 70, 0, -70, stills({"idle"})},
        {"boss", {"man", "woman"}, sides, 72, 112, 0, 0,
         {{"boss_idle_empty", C, 6, 6}, {"boss_idle_full", C, 6, 6}, {"boss_move_empty", C, 12, 8},
          {"boss_move_full", C, 12, 8}, {"boss_phone", O, 8, 16}, {"boss_conference", C, 6, 8},
          {"boss_drink", O, 8, 12}, {"boss_reproach", O, 10, 10}}},
        {"held_items", none, sides, 28, 20, 0, 0, held},
        {"secretary", none, sides, 72, 112, 0, 0,
         {{"secretary_idle", C, 6, 6, none}, {"secretary_presentation", C, 8, 8, none},
          {"secretary_move_empty", C, 12, 8}, {"secretary_move_full", C, 12, 8}}},
        {"engineer", none, sides, 72, 112, 0, 0,
         {{"engineer_idle", C, 6, 6, {"b"}}, {"engineer_move", C, 12, 8}, {"engineer_repair", C, 8, 8}}},
        {"door", none, none, 70, 106, 0, -106, {{"idle", C, 0, 1}, {"open", O, 10, 6}, {"close", O, 10, 6}}},
        {"shelving", {"paper", "ink", "clips"}, none, 50, 72, 0, -72, picked},
        {"checkmark", none, none, 20, 20, -10, -110, {{"idle", C, 10, 6}}},
        {"trash_bin", none, none, 40, 42, -20, -42, picked},
        {"phone", none, none, 40, 34, -20, -34, {{"idle", C, 0, 1}, {"ring", C, 12, 4}}},
        {"safe", none, none, 56, 56, -8, -56, device},
        {"cupboard", none, none, 70, 56, -20, -56, device},
        {"coffeemachine", none, none, 40, 46, -20, -24, device},
        {"conference_place", none, none, 100, 64, 0, -64, device},
        {"presentation_place", none, none, 60, 84, -22, -84, device},
        {"air_conditioner", none, none, 70, 40, 0, -100, device},
        {"stereo_system", none, none, 56, 48, -15, -48, device},
        {"air_conditioner_signal", none, none, 10, 10, 56, -96, signal},
        {"stereo_system_signal", none, none, 10, 10, 30, -44, signal},
        {"mini_bar", none, none, 105, 70, 0, -70, {{"idle", C, 0, 1}, {"active", C, 6, 4}}},
        {"minibar_pers1_up", none, none, 48, 80, 0, -88, minibarUp},
        {"minibar_pers2_up", none, none, 48, 80, 57, -88, minibarUp},
        {"minibar_pers1_down", none, none, 48, 80, 0, -88, minibarDown},
        {"minibar_pers2_down", none, none, 48, 80, 57, -88, minibarDown},
        {"worker_up", {"w1", "w2", "w3", "w4"}, {"br"}, 80, 96, 0, 0,
         {{"idle_usual", C, 6, 6}, {"idle_done", O, 8, 8}, {"work_action", C, 10, 8}, {"idle_distracted", C, 4, 6},
          {"disruption_reaction", O, 8, 6}, {"conference_reaction", O, 8, 8}, {"attention", O, 8, 6},
          {"disruptive_action", O, 8, 8}}},
        {"table", {"plain", "walnut"}, {"br"}, 100, 90, 0, -90, stills({"idle"})},
        {"table_front", {"plain", "walnut"}, {"br"}, 100, 90, 0, -90, stills({"idle"})},
        {"spec", plates, none, 24, 24, -12, -24, stills({"idle"})},
        {"client", ClientKindNames(), {"b"}, 64, 104, 0, 0,
         {{"idle_green", C, 4, 4}, {"idle_yellow", C, 5, 4}, {"idle_red", C, 8, 4}, {"idle_thinking", C, 4, 4},
          {"presentation_reaction", O, 8, 8}, {"drink_coffee", O, 8, 10}, {"patience_content", O, 8, 6},
          {"patience_angry", O, 8, 6}, {"gratitude", O, 8, 6}, {"scandal", O, 10, 12}}},
        {"client_place", {"stool", "sofa"}, none, 48, 40, -24, -40, stills({"idle"})},
        {"status_hp_back", none, none, 14, 64, -2, -59, stills({"idle"})},
        {"status_hp", none, none, 10, 5, 0, 0, stills({"point"})},
        {"status_bubble", none, none, 60, 44, 0, -44, stills({"cloud", "right", "multi_right", "aggro"})},
        {"status_type", none, none, 28, 28, 16, -38, stills(badges)},
        {"status_production", none, none, 24, 24, 4, -36, stills(products)},
    };
}

// The tables made once, and again when a kind is added to or taken from the
// lists they are made from (a test adds one for a while): a table found
// stays where it is until then.
const std::vector<PartAnimationTable>& AnimationTables()
{
    static std::mutex mutex;
    static std::vector<PartAnimationTable> tables;
    static std::pair<size_t, size_t> madeFor;
    std::lock_guard<std::mutex> lock(mutex);
    // Compares the numbers of kinds and not their contents, so exchanging one kind for another
    // does not make the tables again.
    const std::pair<size_t, size_t> kinds(ClientKinds().size(), ProductKinds().size());
    // The assignment ends the life of tables found earlier. The lock covers this check and the
    // making, while callers read the returned list after it is released; the kinds must not change
    // while someone still uses it.
    if (tables.empty() || kinds != madeFor) {
        tables = MakeAnimationTables();
        madeFor = kinds;
    }
    return tables;
}

} // namespace

// Lists everything the model holds, including the meters, the bubbles and the bonus, in the
// model's order.
const std::vector<std::string>& ModelObjects()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const ObjectRecord& record : Model())
            list.push_back(record.name);
        return list;
    }();
    return names;
}

// Two desks with their workers and plates, two client places, and what belongs to them. Meters and
// bubbles are objects of their own, so a worker or client added here needs its two as well.
std::vector<std::string> DayOneObjects()
{
    return {"anchor", "window", "carpet01", "plant01", "plant02", "plant03", "picture01", "picture02", kBoss,
            kShelving01, kTrashBin, "worker02a", "worker04a", kTable02a, kTable04a, kWorker02aSpec,
            kWorker04aSpec, "client03", "client04",
            kClientPlace03, kClientPlace04, "worker02a_hp", "worker02a_bubble", "worker04a_hp",
            "worker04a_bubble", "client03_hp", "client03_bubble", "client04_hp", "client04_bubble", kBonus};
}

// Follows the model's order because references are resolved in it; the set alone would put a desk
// before its worker. A name the model lacks is passed over silently.
void AddOfficeObjects(const std::set<std::string>& names, XmlElement& objects)
{
    for (const ObjectRecord& record : Model())
        if (names.count(record.name))
            objects.Add(ObjectElement(record));
}

// Writes a graph for all three walkers, even when a walker is not among the names; with no objects
// to approach it still holds the home and the aisles. The engineer is kept to N, the secretary to
// N, E and S.
void AddOfficeGraphs(const std::set<std::string>& names, XmlElement& graphs)
{
    const struct {
        const char* walker;
        const char* aisles;
    } walkers[] = {{"boss", "NMSWE"}, {"secretary", "NES"}, {"engineer", "N"}};
    for (const auto& walker : walkers) {
        const Graph graph = BuildGraph(walker.walker, names, walker.aisles);
        XmlElement& element = graphs.Add("graph");
        element.Set("name", walker.walker);
        XmlElement& points = element.Add("points");
        for (const GraphPoint& point : graph.points) {
            XmlElement& p = points.Add("point");
            p.Set("name", point.name);
            if (!point.direction.empty())
                p.Set("direction", point.direction);
            p.Set("x", point.x).Set("y", point.y);
        }
        // The edges come after all points, and may end at an object's name, which has no entry
        // among the points written above.
        XmlElement& edges = element.Add("edges");
        for (const auto& edge : graph.edges)
            edges.Add("edge").Set("p1", edge.first).Set("p2", edge.second).Set("z_order", 0);
    }
}

// Gives the walking length from one point to all that the boss can reach, by Dijkstra's algorithm.
// A place that cannot be reached is missing from the result, and an unknown start gives just
// itself with length 0.
std::map<std::string, double> BossRoutes(const std::set<std::string>& names, const std::string& from)
{
    const Graph graph = BuildGraph("boss", names, "NMSWE");
    std::map<std::string, std::pair<int, int>> at;
    for (const GraphPoint& point : graph.points)
        at[point.name] = {point.x, point.y};
    // The graph's edges name objects by their approach points, so those need coordinates too. An
    // object has room for one entry here, which fits the table: none has two points for the boss.
    for (const ObjectRecord& record : Model())
        if (names.count(record.name))
            for (const Approach& point : record.points)
                if (point.owner == "boss")
                    at[record.name] = {point.x, point.y};
    std::map<std::string, std::vector<std::pair<std::string, double>>> next;
    for (const auto& edge : graph.edges) {
        // An end without coordinates would otherwise be created at (0, 0) by the lookups below and
        // give a false length.
        if (!at.count(edge.first) || !at.count(edge.second))
            continue;
        const auto& a = at[edge.first];
        const auto& b = at[edge.second];
        // A straight line between the ends: from M_200 at (200, 300) to the desk point of table01a
        // at (200, 285) it is 15.
        const double length = std::hypot(double(a.first - b.first), double(a.second - b.second));
        // Edges are walked both ways, so each is entered under both ends.
        next[edge.first].push_back({edge.second, length});
        next[edge.second].push_back({edge.first, length});
    }
    std::map<std::string, double> best;
    using Entry = std::pair<double, std::string>;
    // std::greater turns the queue round, so the shortest open length comes out first.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    best[from] = 0;
    open.push({0, from});
    while (!open.empty()) {
        const Entry entry = open.top();
        open.pop();
        // A place is pushed again when a shorter way is found, and its older entry stays in the
        // queue. That one comes out later with a length above the best and is dropped.
        if (entry.first > best[entry.second])
            continue;
        for (const auto& step : next[entry.second]) {
            const double length = entry.first + step.second;
            auto found = best.find(step.first);
            if (found == best.end() || length < found->second) {
                best[step.first] = length;
                open.push({length, step.first});
            }
        }
    }
    return best;
}

// Writes the boss's extra graph for a day with desks of the second row: the edges to those desks,
// one repeated edge between aisle points, and the points these edges use.
void AddLevelGraphs(const std::set<std::string>& dayNames, XmlElement& root)
{
    // Matches names such as "table01b": eight characters that begin with "table" and end in "b".
    // The size is tested before the last character is read.
    std::set<std::string> rowB;
    for (const std::string& name : dayNames)
        if (name.rfind("table", 0) == 0 && name.size() == 8 && name[7] == 'b')
            rowB.insert(name);
    // Without such desks the level gets no "graphs" element at all.
    if (rowB.empty())
        return;
    const Graph graph = BuildGraph("boss", dayNames, "NMSWE");
    // The stub edges of the row-b desks and the aisle points they join.
    std::vector<std::pair<std::string, std::string>> edges;
    std::set<std::string> used;
    for (const auto& edge : graph.edges)
        if (rowB.count(edge.first) || rowB.count(edge.second)) {
            edges.push_back(edge);
            // Keeps the end that is not the desk, whichever side of the edge it is on.
            used.insert(rowB.count(edge.first) ? edge.second : edge.first);
        }
    // One office edge again, reversed.
    for (const auto& edge : graph.edges)
        if (!rowB.count(edge.first) && !rowB.count(edge.second) && !Model().empty() && edge.first != "boss_home" &&
            edge.second != "boss_home" && edge.first.find('_') == 1 && edge.second.find('_') == 1) {
            // Takes the first edge between two aisle points, told by the underscore after a single
            // letter as in "N_175"; the names of homes and objects have none in that place. Its
            // ends are marked as used so that their points are written too.
            edges.emplace_back(edge.second, edge.first);
            used.insert(edge.first);
            used.insert(edge.second);
            break;
        }
    XmlElement& element = root.Add("graphs").Add("graph");
    element.Set("name", "boss");
    XmlElement& points = element.Add("points");
    // Walks the graph's points and not the set of used names, which has no coordinates.
    for (const GraphPoint& point : graph.points)
        if (used.count(point.name))
            points.Add("point").Set("name", point.name).Set("x", point.x).Set("y", point.y);
    XmlElement& list = element.Add("edges");
    for (const auto& edge : edges)
        list.Add("edge").Set("p1", edge.first).Set("p2", edge.second).Set("z_order", 0);
}

// Lists the parts with a base line as "object:part" records: 8 bytes of header, then 260 bytes for
// each record, so three records make 788 bytes. Parented parts are left out, since they sort with
// one of these.
std::vector<uint8_t> ZOrderFile(const std::set<std::string>& names)
{
    std::vector<std::string> records;
    for (const ObjectRecord& record : Model())
        if (names.count(record.name))
            for (const Part& part : record.parts)
                if (part.hasBase)
                    records.push_back(record.name + ":" + part.name);
    std::vector<uint8_t> bytes;
    // Lowest byte first, whatever the machine: 1 is written as 1, 0, 0, 0.
    auto putU32 = [&bytes](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    putU32(1);
    putU32(static_cast<uint32_t>(records.size()));
    for (const std::string& text : records) {
        // The record starts as zeros and at most 259 characters are copied in, so the text always
        // ends in a zero byte.
        std::vector<uint8_t> record(260, 0);
        std::copy(text.begin(), text.begin() + std::min<size_t>(text.size(), 259), record.begin());
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// Fills in days 1 to 3; for a higher level the root is left as it was.
void AddLevelOffice(int level, XmlElement& root)
{
    if (level > 3)
        return;
    AddLevelObjects(level, root);
    struct TimePoint {
        double time;
        const char* client;
        std::vector<const char*> orders;
        // Null when nothing happens at the window; the attribute is then left out.
        const char* window;
    };
    // The orders fit the day's workers: "0102" is what worker02a makes of paper, "0101" what
    // worker04a makes of it. A change to the timeline has to be checked against the transforms in
    // AddLevelObjects.
    const std::vector<TimePoint> day1 = {{1.0, "student", {"0101"}, nullptr},
                                         {3.0, "student", {"0102"}, nullptr},
                                         {35.0, "clerk", {"0101", "0102"}, nullptr},
                                         {45.0, "student", {"0101"}, "window_morning"}};
    const std::vector<TimePoint> day2 = {{1.0, "clerk", {"0201"}, nullptr},
                                         {40.0, "student", {"0102"}, nullptr},
                                         {50.0, "clerk", {"0201"}, nullptr},
                                         {60.0, "student", {"0101"}, nullptr}};
    // Day 3 keeps day 1's office: its clients come sooner and more often.
    const std::vector<TimePoint> day3 = {{0.0, "student", {"0101"}, nullptr},
                                         {2.0, "clerk", {"0102"}, nullptr},
                                         {12.0, "lady", {"0101", "0102"}, nullptr},
                                         {12.0, "student", {"0102"}, nullptr},
                                         {25.0, "clerk", {"0101"}, "window_day"}};
    XmlElement& timeline = root.Add("events_queue").Add("clients_timeline");
    // Any level that is neither 1 nor 2 takes the third list.
    for (const TimePoint& point : level == 1 ? day1 : level == 2 ? day2 : day3) {
        XmlElement& element = timeline.Add("time_point");
        element.SetFloat("time", point.time).Set("event", point.client);
        if (point.window)
            element.Set("window_event", point.window);
        // No client of these days is a VIP, for which the phone would have to be in the office;
        // LevelObjects does not bring it.
        element.Set("vip", 0);
        XmlElement& orders = element.Add("orders");
        for (const char* order : point.orders)
            orders.Add("order").Set("name", order);
    }
}

// The first day's objects serve every level; level 2 adds a desk with its worker, the door and the
// engineer. The two plates named again here are already in the list, and the set takes them once.
std::set<std::string> LevelObjects(int level)
{
    std::vector<std::string> used = DayOneObjects();
    if (level == 2)
        for (const char* name : {"worker01a", kTable01a, kWorker01aSpec, kWorker02aSpec, kWorker04aSpec, kDoor,
                                 kEngineer, "worker01a_hp", "worker01a_bubble"})
            used.push_back(name);
    return std::set<std::string>(used.begin(), used.end());
}

void AddLevelObjects(int level, XmlElement& root)
{
    const std::set<std::string> names = LevelObjects(level);
    // Has all eight workers, whereas the transforms below cover the three that these days use.
    // Both maps are read with at(), which throws for a missing name, so a worker added to
    // LevelObjects needs an entry in both.
    static const std::map<std::string, std::string> kWorkerLooks = {
        {"worker01a", "w3"}, {"worker02a", "w1"}, {"worker03a", "w4"}, {"worker04a", "w2"},
        {"worker01b", "w2"}, {"worker02b", "w3"}, {"worker03b", "w1"}, {"worker04b", "w4"}};
    static const std::map<std::string, std::pair<std::string, std::string>> kTransforms = {
        {"worker02a", {"paper", "0102"}}, {"worker04a", {"paper", "0101"}}, {"worker01a", {"0100", "0200"}}};
    // Keyed by the name of the first part, so one entry dresses all three plants and another both
    // pictures.
    static const std::map<std::string, std::string> kDecorSkins = {
        {"carpet", "grey"}, {"plant", "fern"}, {"wall_picture", "city"}};
    XmlElement& objects = root.Add("objects");
    for (const ObjectRecord& record : Model()) {
        // The anchor is part of the office but gets no entry in the level.
        if (!names.count(record.name) || record.name == "anchor")
            continue;
        XmlElement& object = objects.Add("object");
        object.Set("name", record.name);
        // The first branch that fits decides, so the order counts: carpet, plants and pictures are
        // of class "item" too and would lose their skin if that test came first. Objects that fit
        // no branch, such as the boss, the door and the plates, are written with just their name.
        if (record.cls == "worker") {
            object.Set("skin", kWorkerLooks.at(record.name));
            const auto& transform = kTransforms.at(record.name);
            object.Set("transform_from", transform.first).Set("transform_to", transform.second);
        } else if (record.cls == "shelving") {
            object.Set("skin", "paper").Set("anim", "idle");
        } else if (record.name.rfind(kTable, 0) == 0) {
            object.Set("skin", "plain").Set("anim", "idle");
        } else if (record.name.rfind(kClientPlace, 0) == 0) {
            object.Set("skin", "stool").Set("anim", "idle");
        } else if (kDecorSkins.count(record.parts.front().name)) {
            object.Set("skin", kDecorSkins.at(record.parts.front().name)).Set("anim", "idle");
        } else if (record.cls == "item" || record.cls == "bin") {
            object.Set("anim", "idle");
        } else if (record.cls == "status_hp" || record.cls == "status_bubble" || record.name == kEngineer) {
            object.Set("stop", "true");
        }
        // Marks three of the objects that are new on day 2. The engineer, the plate and the
        // indicators that come with them are not marked.
        if (level == 2 && (record.name == "worker01a" || record.name == kTable01a || record.name == kDoor))
            object.Set("old_skin", "none");
    }
}

// Gives one table for each part name the chosen objects use, in the order the names first turn up;
// "plant" comes once for three plants. A part without a table, such as "anchor" or "cash", adds
// nothing. The tables are copies, so they outlast a remaking of the shared list.
std::vector<PartAnimationTable> PartAnimationTables(const std::set<std::string>& names)
{
    std::vector<PartAnimationTable> out;
    std::set<std::string> seen;
    for (const ObjectRecord& record : Model())
        if (names.count(record.name))
            for (const Part& part : record.parts)
                if (seen.insert(part.name).second)
                    for (const PartAnimationTable& table : AnimationTables())
                        if (table.part == part.name)
                            out.push_back(table);
    return out;
}

// Points into the shared list, so the result must not be kept across a change in the number of
// client or product kinds; null when the part has no table.
const PartAnimationTable* FindPartAnimationTable(const std::string& part)
{
    for (const PartAnimationTable& table : AnimationTables())
        if (table.part == part)
            return &table;
    return nullptr;
}

// Works out where the still parts of the chosen objects are drawn and sorts them from back to
// front.
std::vector<PartPlacement> PartPlacements(const std::set<std::string>& names)
{
    // These walkers have position 0, 0 in the table and start at a home point, so no fixed place
    // can be given for them. Indicators and pop-ups are left out in the same way.
    static const std::set<std::string> kRunTime = {"boss", "secretary", "engineer"};
    // Taken from the whole model and not just the chosen objects, so that a part finds its
    // parent's depth even when the parent is not among the names.
    std::map<std::string, double> groundDepth;
    for (const ObjectRecord& record : Model())
        for (const Part& part : record.parts)
            if (part.hasBase)
                groundDepth[record.name + ":" + part.name] = part.base.y1;
    std::vector<PartPlacement> placed;
    for (const ObjectRecord& record : Model()) {
        if (!names.count(record.name) || kRunTime.count(record.cls) || record.cls == "status_hp" ||
            record.cls == "status_bubble" || record.cls == "item_bonus")
            continue;
        int order = 0;
        for (const Part& part : record.parts) {
            // Counted before anything is skipped, so the number is the part's place in its object
            // whatever is left out.
            ++order;
            const PartAnimationTable* table = FindPartAnimationTable(part.name);
            if (!table || part.name == "checkmark")
                continue;
            double depth = part.hasBase ? part.base.y1 : 0;
            if (!part.parentZ.empty()) {
                const auto parent = groundDepth.find(part.parentZ);
                // A small step per place puts the part just in front of its parent. "window_day"
                // is the window's second part and gets 150.02, right after the window's 150; the
                // carpet hangs on the anchor at 45 and gets 45.01, behind everything that stands
                // at 150 or more.
                depth = (parent == groundDepth.end() ? 0 : parent->second) + 0.01 * order;
            }
            // Adds object, part and picture offsets to get the picture's top left corner:
            // worker01a at (200, 226) with part offset -40, -86 and picture offset 0, 0 lands at
            // (160, 140).
            placed.push_back({record.name, part.name, record.x + part.offsX + table->offsetX,
                              record.y + part.offsY + table->offsetY, depth});
        }
    }
    // Stable, so parts of equal depth keep the model's order and the result is the same on every
    // run; the window and both wall pictures all stand at 150.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const PartPlacement& a, const PartPlacement& b) { return a.depth < b.depth; });
    return placed;
}

} // namespace contentgen
