/*
 * Gathers a game folder into one DataSet and runs the rule families over such a set.
 * ReadGameFolder fills the map of lower-case paths; Validate hands a set to a Checker, whose Run
 * goes through the form of each file, takes the roots of five XML files and then calls the
 * families on one shared context. Some families take the whole context and others a findings list,
 * but both add to the same vector, so findings come out in the order of the calls.
 */
#include "Validator.h"

#include "AnimationRules.h"
#include "BackdropRule.h"
#include "ClientKindRules.h"
#include "CurveRules.h"
#include "EffectRules.h"
#include "FileFormRules.h"
#include "HintRule.h"
#include "LevelDesigner.h"
#include "LevelRules.h"
#include "MediaRules.h"
#include "MonthWordsRule.h"
#include "OfficeRules.h"
#include "ProductRules.h"
#include "ResultWordsRule.h"
#include "UiRules.h"
#include "ValidationContext.h"
#include "WinnableDays.h"
#include "XmlRead.h"
#include "game/core/LevelCalendar.h"
#include "game/core/PakDirectory.h"
#include "platform/xml/XmlDocument.h"
#include "tools/makepak/PakWriter.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace contentgen {

namespace {

// Runs the rule families in the order their findings depend on: the file
// forms read every XML file, the text table, effects and UI registry come
// before the layouts that name them, the office before the days placed in it.
class Checker {
public:
    // The context keeps a reference to data, not a copy, so the set must outlive this object.
    Checker(const DataSet& data, bool full) : mContext(data, full) {}

    std::vector<Finding> Run()
    {
        // Comes before the Load calls because they take their nodes from mContext.documents, which
        // is empty until the files have been gone through.
        for (const auto& file : mContext.data.files)
            CheckFileForm(mContext, file.first, file.second);
        mContext.Load("cfg\\loc.xml", mContext.loc);
        mContext.Load("cfg\\effect.xml", mContext.effects);
        mContext.Load("cfg\\ui.xml", mContext.ui);
        mContext.Load("cfg\\office.xml", mContext.office);
        mContext.Load("properties\\resources.xml", mContext.manifest);
        CheckTextTable(mContext);
        CheckEffects(mContext);
        CheckEveryCallbackBound(mContext);
        CheckUi(mContext);
        CheckOffice(mContext);
        CheckLevels();
        CheckHints();
        CheckAnimations();
        CheckClientKinds(mContext);
        CheckProductTints(mContext);
        CheckProducts(mContext);
        CheckMediaDecode(mContext.data, mContext.findings);
        CheckBackdropBlocks(mContext.data, mContext.findings);
        return mContext.findings;
    }

private:

    // Goes over the levels twice: first file by file against the office, career and survival
    // alike, then by day number for the rules that compare days with each other or with the texts.
    // It reads officeFacts and locTexts, so it must follow CheckTextTable and CheckOffice.
    void CheckLevels()
    {
        // A level's objects are office.xml's: the loader places only those.
        std::vector<std::string> levelFiles;
        for (int level = 1; level <= kCareerLevelCount; ++level)
            levelFiles.push_back("cfg\\l" + std::to_string(level) + ".xml");
        for (int level = 1; level <= 3; ++level)
            levelFiles.push_back("cfg\\endless" + std::to_string(level) + ".xml");
        std::map<std::string, plat::XmlNode> played;
        for (const std::string& path : levelFiles) {
            auto found = mContext.documents.find(path);
            // With an empty office there is nothing to judge a level's objects against, so the
            // file is passed over in this pass.
            if (found == mContext.documents.end() || mContext.office.IsEmpty())
                continue;
            for (const plat::XmlNode& top : Elements(found->second.Node())) {
                for (const plat::XmlNode& group : Elements(top, L"objects"))
                    for (const plat::XmlNode& object : Elements(group, L"object"))
                        if (!mContext.officeFacts.classes.count(Attr(object, L"name")))
                            mContext.Report(path, Attr(object, L"name"), "the level names this object, which office.xml lacks");
                CheckLevelFile(path, top, mContext.officeFacts, mContext.findings);
                CheckSurvivalPacing(path, top, mContext.office, mContext.findings);
                // The count guards the first level element: with two in a file, the second is
                // still checked above but does not replace it.
                if (top.Name() == L"level" && !played.count(path))
                    played[path] = top;
            }
        }
        // The game takes the first "level" of the file into the office.
        if (mContext.office.Name() == L"office")
            CheckDaysCanBeWon(mContext.office, played, mContext.findings);
        // Keyed by day number, so a day without a document leaves a gap rather than shifting the
        // later days.
        std::map<int, DayMix> days;
        std::map<int, plat::XmlNode> roots;
        std::set<std::string> failures;
        for (int level = 1; level <= kCareerLevelCount; ++level) {
            const std::string path = "cfg\\l" + std::to_string(level) + ".xml";
            auto found = mContext.documents.find(path);
            if (found == mContext.documents.end()) {
                // A partial set may lack days, so absence is a finding only for a whole game
                // folder. A day file that is present but has no parsed document is passed over
                // here without a finding.
                if (mContext.full && !mContext.data.Has(path))
                    mContext.Report(path, "(file)", "is missing");
                continue;
            }
            const std::vector<plat::XmlNode> top = Elements(found->second.Node());
            if (top.empty())
                continue;
            days[level] = ReadDayMix(top.front());
            roots[level] = top.front();
            // HasAttr comes first because Attr gives an empty string both for an absent attribute
            // and for an empty one: an absent briefing is no finding, while an empty one is looked
            // up like any other.
            for (const wchar_t* key : {L"briefing", L"debriefing_bad", L"debriefing_good", L"debriefing_perfect"})
                if (HasAttr(top.front(), key))
                    mContext.NeedLoc(path, Narrow(key), Attr(top.front(), key));
            if (HasAttr(top.front(), L"debriefing_bad"))
                failures.insert(Attr(top.front(), L"debriefing_bad"));
            // The params element is looked for at any depth, and its expert attribute has to
            // exist; the value is not judged at this point.
            const plat::XmlNode params = top.front().SelectSingle(L"//params");
            if (params.IsEmpty() || !HasAttr(params, L"expert"))
                mContext.Report(path, "params", "needs \"expert\"");
        }
        CheckCareerCurve(days, mContext.findings);
        CheckEarlyDays(roots, EarlyDays(), mContext.findings);
        CheckResultWords(mContext.locTexts, failures, mContext.findings);
        std::map<std::string, plat::XmlNode> survival;
        for (int level = 1; level <= 3; ++level) {
            const std::string path = "cfg\\endless" + std::to_string(level) + ".xml";
            auto found = mContext.documents.find(path);
            if (found == mContext.documents.end())
                continue;
            const std::vector<plat::XmlNode> top = Elements(found->second.Node());
            if (!top.empty())
                survival[path] = top.front();
        }
        CheckStageWords(mContext.locTexts, survival, mContext.findings);
        CheckMonthWords(mContext.locTexts, mContext.findings);
    }

    // The HUD's hints against the objects of the two teaching days.
    void CheckHints()
    {
        std::map<int, plat::XmlNode> days;
        for (int level = 1; level <= 2; ++level) {
            auto found = mContext.documents.find("cfg\\l" + std::to_string(level) + ".xml");
            if (found == mContext.documents.end())
                continue;
            const std::vector<plat::XmlNode> top = Elements(found->second.Node());
            if (!top.empty())
                days[level] = top.front();
        }
        CheckHintPlaces(mContext.ui, mContext.office, days, mContext.locTexts, mContext.full, mContext.findings);
    }

    // The parts' animation files and the pictures their records name.
    void CheckAnimations()
    {
        // Turns a picture name from a record into a path, a found flag and a size. Width and
        // height of -1 tell the animation check that the picture exists but its header gave no
        // size, which differs from a picture that is not there.
        const PictureLookup lookup = [this](const std::string& name) {
            PictureInfo info;
            info.path = mContext.PicturePath(name);
            info.found = !info.path.empty();
            if (info.found && !PictureSize(mContext.data.files.at(info.path), info.width, info.height))
                info.width = info.height = -1;
            return info;
        };
        // The length test drops a bare anm\.anm, which is exactly 8 characters, and keeps the
        // comparison of the last four in range.
        for (const auto& file : mContext.data.files)
            if (file.first.rfind("anm\\", 0) == 0 && file.first.size() > 8 &&
                file.first.compare(file.first.size() - 4, 4, ".anm") == 0)
                CheckAnimationFile(file.first, file.second, lookup, mContext.findings);
    }

    ValidationContext mContext;
};

} // namespace

// Built at the first call and kept until the program ends, so callers may hold the reference.
const std::vector<std::string>& ExportedCallbackNames()
{
    static const std::vector<std::string> names = {
        "EffectItemShow", "EffectItemHide", "EffectBlinkHP", "EffectBlinkHPOff", "EffectScaleZero",
        "EffectScaleUpRecoil", "EffectScaleDown", "EffectSetCheckmarkScalepoint", "EffectScalePulse",
        "EffectScaleDownToOne", "EffectSlideFromBottomDecel", "EffectShake", "EffectFadeIn", "EffectFadeOut",
        "EffectFadeOne", "EffectFadeZero", "EffectJumpUp", "EffectSlideUpAccel", "EffectSetCashBonusColor",
        "EffectSetCashPenaltyColor", "EffectSetCashPenaltyOffset", "EffectSetChainColor", "UpgradeEffectBlink",
        "EffectTableSpecColor", "WindowFadeOut", "WindowReset", "DlgShow", "DlgHide", "DlgFadeIn", "DlgFadeOut",
        "DlgSetCenterScalePoint", "DlgScaleUpRecoil", "DlgSmallScaleDownAccel", "DlgScaleUpEaseOut",
        "DlgBigScaleDownAccel", "DlgSmallScaleUpAccel", "DlgShiftDown", "DlgShiftDownAccel", "DlgSlideDownAccel",
        "DlgSlideFromBottomAccel", "DlgSlideRightAccel", "DlgSlideFromRightAccel", "DlgUpgradeBtnBlink",
        "FuncOnGoalExpertPSEffect", "FuncOnWorkerWorkingPSEffect", "RenderPSFunc", "StopPSFunc", "WidgetsLock",
        "WidgetsUnlock"};
    return names;
}

// Loose files are added first and archives after, in the order loc, data, mod; this order carries
// the precedence between them and must stay. On false, data keeps what was read before the
// failure.
bool ReadGameFolder(const std::string& folder, DataSet& data, std::string& error)
{
    data.files.clear();
    const fs::path root(folder);
    std::error_code ec;
    for (const char* dir : {"cfg", "properties", "images", "fonts", "sounds", "music", "anm"}) {
        if (!fs::is_directory(root / dir, ec))
            continue;
        for (auto it = fs::recursive_directory_iterator(root / dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file())
                continue;
            std::string bytes;
            if (!ReadWholeFile(it->path().string(), bytes)) {
                error = "cannot read " + it->path().string();
                return false;
            }
            // Brings loose paths to the spelling the rules look up: Images/HUD/Bar.PNG below the
            // folder becomes images\hud\bar.png.
            std::string name = Lower(fs::relative(it->path(), root).generic_string());
            std::replace(name.begin(), name.end(), '/', '\\');
            data.Add(name, bytes);
        }
    }
    for (const char* archive : {"loc.pak", "data.pak", "mod.pak"}) {
        const fs::path path = root / archive;
        if (!fs::exists(path, ec))
            continue;
        std::string bytes;
        if (!ReadWholeFile(path.string(), bytes)) {
            error = "cannot read " + path.string();
            return false;
        }
        std::vector<PakDirectoryEntry> entries;
        if (!ParsePakDirectory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), entries)) {
            error = path.string() + " is not a readable archive";
            return false;
        }
        for (const PakDirectoryEntry& entry : entries) {
            // DescramblePak gets bare pointers and a count, so content must have its full size
            // before the call; entry.offset counts from the start of the archive.
            std::vector<uint8_t> content(entry.size);
            DescramblePak(content.data(), reinterpret_cast<const uint8_t*>(bytes.data()) + entry.offset, entry.size);
            data.Add(Lower(entry.name), std::move(content));
        }
    }
    return true;
}

// Each call builds its own Checker, so no cached picture, table or finding carries over from one
// set to the next.
std::vector<Finding> Validate(const DataSet& data, bool full)
{
    return Checker(data, full).Run();
}

} // namespace contentgen
