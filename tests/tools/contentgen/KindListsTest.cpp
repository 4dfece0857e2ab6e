// A kind of thing added to its list while the test runs: the tool makes
// office.xml's records and the parts' drawings from the list as it stands,
// and the validator's rules judge what it made. A kind the art has no
// drawing for, or one drawn like the staff, is refused by its word.
#include "ClientKindRules.h"
#include "ClientKinds.h"
#include "ConfigFiles.h"
#include "DataSet.h"
#include "FileFormRules.h"
#include "OfficeModel.h"
#include "PartAnimations.h"
#include "ProductKinds.h"
#include "ProductRules.h"
#include "ValidationContext.h"
#include "XmlWriter.h"
#include "assets/Puppet.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace contentgen;

// office.xml and the drawn animation files of the objects named, made from
// the lists as they stand, then judged by the rule.
std::vector<std::string> Judge(const std::set<std::string>& objects, void (*rule)(ValidationContext&))
{
    DataSet data;
    data.Add("cfg\\office.xml", WriteUtf16Xml(BuildOfficeFile({})));
    std::string error;
    EXPECT_TRUE(AddPartAnimations(PartAnimationTables(objects), PartArtStyle::Drawn, data, error)) << error;
    ValidationContext ctx(data, true);
    CheckFileForm(ctx, "cfg\\office.xml", data.files.at("cfg\\office.xml"));
    ctx.Load("cfg\\office.xml", ctx.office);
    rule(ctx);
    std::vector<std::string> findings;
    for (const Finding& finding : ctx.findings)
        findings.push_back(finding.Text());
    return findings;
}

// The boss carries every product in his hands.
std::vector<std::string> JudgeProducts()
{
    return Judge({"boss"}, [](ValidationContext& ctx) {
        CheckProductTints(ctx);
        CheckProducts(ctx);
    });
}

// A client of every kind beside the workers (the whole office's staff are
// judged with the generated data).
std::vector<std::string> JudgeClientKinds()
{
    return Judge({"worker01a", "client03"}, CheckClientKinds);
}

TEST(KindLists, AProductAddedWithoutADrawingIsRefusedByItsWord)
{
    EXPECT_EQ(JudgeProducts(), std::vector<std::string>());
    // A sixth variant with its desks' tints and nothing in the art kit for it.
    const AddedProductKind added({"0106", {0xFFD0A0E0u, 0xFFA040C0u}});
    EXPECT_EQ(JudgeProducts(),
              std::vector<std::string>{"anm\\held_items.anm: 0106: the product has no drawing of its own: its picture "
                                       "shows nothing (draw it with the item icons, DrawItemIcon)"});
}

TEST(KindLists, AClientKindAddedWithoutALookOrInAStaffMembersIsRefusedByItsWord)
{
    EXPECT_EQ(JudgeClientKinds(), std::vector<std::string>());
    const double numbers[kClientParamCount] = {1.0, 2.0, 15, 30, 20, 10, 10, 15, 10, 8, 20, 0, 2, 4};
    ClientKind nurse{"nurse", Look(), false, {}};
    std::copy(std::begin(numbers), std::end(numbers), nurse.values);
    {
        const AddedClientKind added(nurse);
        EXPECT_EQ(JudgeClientKinds(),
                  std::vector<std::string>{"cfg\\office.xml: nurse: the client kind has no look: its figure "
                                           "images\\anm\\client_nurse.png shows nothing (give the kind its Look in the "
                                           "client kinds' list)"});
    }
    // Dressed as the second worker: a player would take her for staff.
    nurse.look = staff::Worker(1);
    const AddedClientKind added(nurse);
    const std::vector<std::string> findings = JudgeClientKinds();
    ASSERT_EQ(findings.size(), 1u) << ::testing::PrintToString(findings);
    EXPECT_EQ(findings[0].rfind("cfg\\office.xml: nurse: a player cannot tell the client kind from "
                                "images\\anm\\worker_up_w2.png by colour: the colours of only ",
                                0),
              0u)
        << findings[0];
}

} // namespace
