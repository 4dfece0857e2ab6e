/*
 * Describes the animation effects of dialogs and office objects in a compact text notation and
 * translates them into the XML tree of the effect file. The two Make functions hold the
 * descriptions, which UiEffects and ObjectEffects build once and hand out by reference.
 * BuildEffectFile runs every entry through BuildEffect, which leaves each timer line to BuildTimer
 * and splits the message lines itself. Any malformed line stops the whole build, and each level
 * puts its own context in front of the error text.
 */
#include "EffectCatalogue.h"

#include <sstream>

namespace contentgen {

namespace {

// These messages refer to timers by name, so an effect that uses them must define both "show" and
// "hide". Each message stops the opposite timer before it starts its own, so that the two do not
// work against each other when a dialog is reopened while closing.
const char* const kUsualMessages[] = {"onshow: stop hide; start show", "onhide: stop show; start hide",
                                      "render_ps: call RenderPSFunc"};

std::vector<std::string> Usual() { return std::vector<std::string>(std::begin(kUsualMessages), std::end(kUsualMessages)); }

// A timer line reads "name type length [backward]: controls". P0 is a point control at time 0,
// R0-0.25 a range control from 0 to 0.25, each followed by the function it runs. A message line
// reads "name: command target; command target". Both are plain strings until BuildEffect parses
// them, so a typing error shows up only then.
std::vector<EffectSpec> MakeCatalogue()
{
    std::vector<EffectSpec> effects;
    effects.push_back({"dlg_fade",
                       {"show usual 0.25: P0 DlgShow, R0-0.25 DlgFadeIn",
                        "hide usual 0.25: R0-0.25 DlgFadeOut, P0.25 DlgHide"},
                       Usual()});
    // The hide timer runs backward and so reuses DlgFadeIn in reverse. DlgHide therefore sits at
    // P0, the point reached last as the time falls from 0.2 to 0; at P0.2 it would come before the
    // fade.
    effects.push_back({"fade_quick",
                       {"show usual 0.2: P0 DlgShow, R0-0.2 DlgFadeIn",
                        "hide usual 0.2 backward: R0-0.2 DlgFadeIn, P0 DlgHide"},
                       Usual()});
    effects.push_back({"dlg_popup",
                       {"show usual 0.35: P0 DlgShow, P0 DlgSetCenterScalePoint, R0-0.35 DlgScaleUpRecoil, R0-0.2 DlgFadeIn",
                        "hide usual 0.2: R0-0.2 DlgSmallScaleDownAccel, R0-0.2 DlgFadeOut, P0.2 DlgHide"},
                       Usual()});
    // Showing locks the widgets and frees them at 0.35, the end of the show timer. If the dialog
    // is hidden earlier, that point is never reached, so onhide calls WidgetsUnlock itself before
    // it stops the show timer.
    effects.push_back({"dlg_popup_locked",
                       {"show usual 0.35: P0 DlgShow, P0 DlgSetCenterScalePoint, R0-0.35 DlgScaleUpRecoil, R0-0.2 DlgFadeIn, "
                        "P0 WidgetsLock, P0.35 WidgetsUnlock",
                        "hide usual 0.2: P0 WidgetsUnlock, R0-0.2 DlgSmallScaleDownAccel, R0-0.2 DlgFadeOut, P0.2 DlgHide"},
                       {"onshow: stop hide; start show", "onhide: call WidgetsUnlock; stop show; start hide",
                        "render_ps: call RenderPSFunc"}});
    effects.push_back({"dlg_slide_right",
                       {"show usual 0.4: P0 DlgShow, R0-0.4 DlgSlideFromRightAccel, R0-0.2 DlgFadeIn",
                        "hide usual 0.3: R0-0.3 DlgSlideRightAccel, R0-0.3 DlgFadeOut, P0.3 DlgHide"},
                       Usual()});
    effects.push_back({"dlg_slide_up",
                       {"show usual 0.45: P0 DlgShow, R0-0.45 DlgSlideFromBottomAccel",
                        "hide usual 0.35: R0-0.35 DlgSlideDownAccel, P0.35 DlgHide"},
                       Usual()});
    effects.push_back({"splash_page",
                       {"show usual 0.6: P0 DlgShow, R0-0.6 DlgFadeIn",
                        "hide self_destructive 0.5: R0-0.5 DlgFadeOut, P0.5 DlgHide"},
                       Usual()});
    // A hint sinks ever faster as it goes; shown again it rises back to where
    // its layout puts it, the place that points at its object.
    effects.push_back({"hint_fx",
                       {"show usual 0.3: P0 DlgShow, P0 DlgSetCenterScalePoint, R0-0.3 DlgSmallScaleUpAccel, R0-0.3 DlgFadeIn",
                        "rise usual 0.3 backward: R0-0.3 DlgShiftDown",
                        "hide usual 0.3: R0-0.3 DlgShiftDownAccel, R0-0.3 DlgFadeOut, P0.3 DlgHide"},
                       {"onshow: stop hide; start show; start rise", "onhide: stop show; stop rise; start hide",
                        "render_ps: call RenderPSFunc"}});
    effects.push_back({"comic_page",
                       {"show usual 0.5: P0 DlgShow, R0-0.5 DlgSlideFromRightAccel",
                        "hide usual 0.3: R0-0.3 DlgFadeOut, P0.3 DlgHide"},
                       Usual()});
    // Both popups share one description and differ in name alone. The life timer fades in until
    // 0.3, leaves the popup standing until 2.6, fades it out and hides it at 3.0, so the hide
    // timer is needed only when onhide comes from outside.
    for (const char* name : {"hud_goal_popup", "hud_expert_popup"}) {
        effects.push_back({name,
                           {"life usual 3.0: P0 DlgShow, R0-0.3 DlgFadeIn, R2.6-3.0 DlgFadeOut, P3.0 DlgHide",
                            "stars usual 2.0: R0-2.0 FuncOnGoalExpertPSEffect", "hide usual 0.01: P0 DlgHide"},
                           {"onshow: start life; start stars", "onhide: stop life; call StopPSFunc; start hide",
                            "render_ps: call RenderPSFunc"}});
    }
    // No control acts between 0.4 and 2.5, so the banner rests there at the size the first range
    // left it. The messages are written out because this effect has no render_ps entry, which
    // Usual() would add.
    effects.push_back({"banner_zoom",
                       {"show usual 3.0: P0 DlgShow, P0 DlgSetCenterScalePoint, R0-0.4 DlgBigScaleDownAccel, R2.5-3.0 DlgScaleUpEaseOut",
                        "hide usual 0.01: P0 DlgHide"},
                       {"onshow: stop hide; start show", "onhide: stop show; start hide"}});
    // The show and hide timers of 0.01 with a single point control switch visibility at once, with
    // no fade. The pulse is tied to onchange alone, so showing the text does not trigger it.
    effects.push_back({"text_pulse",
                       {"pulse usual 0.25: P0 DlgSetCenterScalePoint, R0-0.25 DlgSmallScaleUpAccel",
                        "show usual 0.01: P0 DlgShow", "hide usual 0.01: P0 DlgHide"},
                       {"onchange: start pulse", "onshow: start show", "onhide: start hide"}});
    // The blink timer is started once, at creation, and afterwards only paused and resumed with
    // visibility. An onshow that used start instead would begin the cycle anew each time.
    effects.push_back({"upgrade_blink",
                       {"blink cycle 1.2: R0-1.2 DlgUpgradeBtnBlink", "show usual 0.01: P0 DlgShow",
                        "hide usual 0.01: P0 DlgHide"},
                       {"oncreate: start blink", "onshow: start show; resume blink", "onhide: pause blink; start hide"}});
    effects.push_back({"title_glow",
                       {"glow ping_pong 1.6: P0 DlgSetCenterScalePoint, R0-1.6 DlgSmallScaleUpAccel",
                        "show usual 0.01: P0 DlgShow", "hide usual 0.01: P0 DlgHide"},
                       {"oncreate: start glow", "onshow: start show; resume glow", "onhide: pause glow; start hide"}});
    effects.push_back({"btn_pop",
                       {"show usual 0.3: P0 DlgShow, P0 DlgSetCenterScalePoint, R0-0.3 DlgSmallScaleUpAccel",
                        "hide usual 0.01: P0 DlgHide"},
                       {"onshow: stop hide; start show", "onhide: stop show; start hide"}});
    return effects;
}

// The office's object and part effects.
std::vector<EffectSpec> MakeObjectCatalogue()
{
    const std::string show = "show usual 0.3: P0 EffectItemShow, R0-0.3 EffectFadeIn";
    const std::string hide = "hide usual 0.3: R0-0.3 EffectFadeOut, P0.3 EffectItemHide";
    // Shared by the effects below that have a "show" and a "hide" timer; whoever uses it must
    // define both under exactly these names.
    const std::vector<std::string> fade = {"onshow: stop hide; start show", "onhide: stop show; start hide"};
    const std::string add = "add usual 1.0: R0-0.5 EffectScaleUpRecoil, R0-1.0 UpgradeEffectBlink";
    std::vector<EffectSpec> effects;
    effects.push_back({"obj_fade", {show, hide}, fade});
    effects.push_back({"engineer_fx", {show, "hide usual 0.01: P0 EffectItemHide"}, fade});
    effects.push_back({"client_fx",
                       {"show usual 0.5: P0 EffectItemShow, R0-0.3 EffectFadeIn, R0-0.5 EffectJumpUp",
                        "hide usual 0.01: P0 EffectItemHide"},
                       fade});
    {
        // A copy, because the shared list is const and the blink messages belong to this effect
        // alone.
        std::vector<std::string> messages = fade;
        messages.push_back("on_blink_hp: start blink");
        // Stopping the cycle leaves the indicator wherever the blink happened to be, so the
        // unblink timer follows to call EffectBlinkHPOff. The order counts: a blink still running
        // could overwrite that result.
        messages.push_back("off_blink_hp: stop blink; start unblink");
        effects.push_back({"status_hp_fx",
                           {show, hide, "blink cycle 0.6: R0-0.6 EffectBlinkHP", "unblink usual 0.01: P0 EffectBlinkHPOff"},
                           messages});
    }
    {
        std::vector<std::string> messages = fade;
        messages.push_back("shake_start: start shake");
        messages.push_back("shake_stop: stop shake");
        messages.push_back("product_highlight: start pulse");
        // As with the blink, a pulse stopped halfway leaves an in-between scale; unpulse brings it
        // back to one within 0.01.
        messages.push_back("hide_product_highlight: stop pulse; start unpulse");
        effects.push_back({"status_bubble_fx",
                           {"show usual 0.35: P0 EffectItemShow, R0-0.35 EffectSlideFromBottomDecel, R0-0.2 EffectFadeIn",
                            "hide usual 0.2: R0-0.2 EffectFadeOut, P0.2 EffectItemHide",
                            "shake cycle 0.1: R0-0.1 EffectShake", "pulse cycle 0.8: R0-0.8 EffectScalePulse",
                            "unpulse usual 0.01: R0-0.01 EffectScaleDownToOne"},
                           messages});
    }
    // The init timer sets the scale to zero when the effect is created, so the mark has no size
    // until its first show scales it up.
    effects.push_back({"checkmark_fx",
                       {"init usual 0.01: P0 EffectScaleZero",
                        "show usual 0.3: P0 EffectItemShow, P0 EffectSetCheckmarkScalepoint, R0-0.3 EffectScaleUpRecoil",
                        "hide usual 0.2: R0-0.2 EffectScaleDown, P0.2 EffectItemHide"},
                       {"oncreate: start init", "onshow: stop hide; start show", "onhide: stop show; start hide"}});
    // Cash and penalty use the same object with different colours and movement, so each message
    // stops the other timer first. Without that, a penalty right after a payment would have two
    // timers driving one popup.
    effects.push_back({"popup_cash",
                       {"cash self_destructive 1.4: P0 EffectSetCashBonusColor, R0-1.4 EffectSlideUpAccel, "
                        "R1.0-1.4 EffectFadeOut, P1.4 EffectItemHide",
                        "penalty usual 1.4: P0 EffectSetCashPenaltyColor, P0 EffectSetCashPenaltyOffset, "
                        "R0.9-1.4 EffectFadeOut, P1.4 EffectItemHide"},
                       {"on_cash: stop penalty; start cash", "on_penalty: stop cash; start penalty"}});
    // The phases follow one another: scaling ends at 0.4, where the slide begins, and the fade
    // covers the last 0.4 of that slide, from 1.2 to 1.6.
    effects.push_back({"popup_bonus",
                       {"bonus usual 1.6: P0 EffectSetChainColor, R0-0.4 EffectScaleDownToOne, R0.4-1.6 EffectSlideUpAccel, "
                        "R1.2-1.6 EffectFadeOut, P1.6 EffectItemHide"},
                       {"on_bonus: start bonus"}});
    // On the desk's front panel alone: the trade's colour, not the whole desk.
    effects.push_back({"table_tint_fx", {"tint usual 0.01: P0 EffectTableSpecColor"}, {"onsetskin: start tint"}});
    effects.push_back({"add_fx", {add}, {"add_object: start add"}});
    // Has no timers at all: every message calls a function directly. BuildEffect still writes an
    // empty timers element for it. The onstart entry stops the particles, leaving work_start to
    // turn them on.
    effects.push_back({"smoke_fx", {},
                       {"work_start: call FuncOnWorkerWorkingPSEffect", "work_stop: call StopPSFunc",
                        "onstart: call StopPSFunc", "render_ps: call RenderPSFunc"}});
    effects.push_back({"window_fx", {"reset usual 0.01: P0 WindowReset"}, {"window_reset: start reset"}});
    // The window's reset reaches its parts too: a fade that hid its light on
    // the step before its last (the steps of 0.01 s sum to a hair under 3 s)
    // stops there, or it would hide the light again the next morning.
    effects.push_back({"window_part_fx", {"fade usual 3.0: R0-3.0 WindowFadeOut"},
                       {"fade_out: start fade", "window_reset: stop fade"}});
    // Two point controls instead of ranges make the signal jump between its two states, at 0 and
    // at 0.4 of each 0.8 cycle, with nothing in between. Hiding stops the blink first so that it
    // cannot go on changing a hidden item.
    effects.push_back({"signal_fx",
                       {"show usual 0.01: P0 EffectItemShow", "blink cycle 0.8: P0 EffectFadeOne, P0.4 EffectFadeZero",
                        "hide usual 0.01: P0 EffectItemHide"},
                       {"onshow: start show; start blink", "onhide: stop blink; start hide"}});
    return effects;
}

// Removes spaces only, not tabs or line breaks. A text of nothing but spaces returns early, since
// the length computed below needs a first and a last character: for " a b " these are 1 and 3,
// giving 3 characters.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Parts are trimmed and empty ones dropped, so repeated spaces or a trailing separator do no harm:
// "stop  hide" split at spaces still gives two words. An entry that was left empty by mistake
// vanishes without an error.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        part = Trim(part);
        if (!part.empty())
            parts.push_back(part);
    }
    return parts;
}

// Accepts digits with at most one dot; signs, exponents and units fail. The text is only checked,
// never converted, so the file gets the number exactly as the catalogue spells it and no rounding
// creeps in.
bool IsNumber(const std::string& text)
{
    if (text.empty())
        return false;
    bool dot = false;
    for (char c : text) {
        if (c == '.' && !dot)
            dot = true;
        else if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// On failure the element may already carry attributes and some controls, so the caller must
// discard it; BuildEffect does so by filling a local one.
bool BuildTimer(const std::string& text, XmlElement& timer, std::string& error)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        error = "timer \"" + text + "\" has no \":\"";
        return false;
    }
    const std::vector<std::string> head = Split(text.substr(0, colon), ' ');
    // The word count is tested first, which makes reading head[2] and head[3] valid. "hide usual
    // 0.2 backward" passes with four words; any other fourth word is refused instead of being
    // taken as forward.
    if (head.size() < 3 || head.size() > 4 || !IsNumber(head[2]) || (head.size() == 4 && head[3] != "backward")) {
        error = "timer \"" + text + "\" needs \"name type length [backward]\"";
        return false;
    }
    const std::string& type = head[1];
    if (type != "usual" && type != "self_destructive" && type != "cycle" && type != "ping_pong") {
        error = "timer " + head[0] + " has the unknown type " + type;
        return false;
    }
    timer.Set("name", head[0]).Set("type", type).Set("ftime", head[2]).Set("direction", head.size() == 4 ? "backward" : "forward");
    // Ids count from 0 within each timer, in the order the controls are written, so moving a
    // control in the catalogue text also changes its id.
    int id = 0;
    for (const std::string& control : Split(text.substr(colon + 1), ',')) {
        const std::vector<std::string> words = Split(control, ' ');
        // The time stands directly against its letter, as in "P0 DlgShow"; a space between them
        // would make three words and fail. The length test of 2 ensures that something follows the
        // letter.
        if (words.size() != 2 || words[0].size() < 2 || (words[0][0] != 'P' && words[0][0] != 'R')) {
            error = "timer " + head[0] + ": control \"" + control + "\" needs \"P t Function\" or \"R a-b Function\"";
            return false;
        }
        const std::string times = words[0].substr(1);
        // A point control has one time, which serves as both start and end: P0.35 is written as
        // 0.35 to 0.35. The range case below replaces both.
        std::string start = times;
        std::string end = times;
        if (words[0][0] == 'R') {
            // The first dash is the separator, as numbers here have no sign: "0-0.25" becomes "0"
            // and "0.25". A missing side or a second dash leaves text that IsNumber rejects below.
            const size_t dash = times.find('-');
            if (dash == std::string::npos) {
                error = "timer " + head[0] + ": range \"" + control + "\" needs a-b";
                return false;
            }
            start = times.substr(0, dash);
            end = times.substr(dash + 1);
        }
        // Only the form of the numbers is tested. It is up to the catalogue to keep a range's
        // start before its end and both within the timer's length.
        if (!IsNumber(start) || !IsNumber(end)) {
            error = "timer " + head[0] + ": bad time in \"" + control + "\"";
            return false;
        }
        timer.Add("control")
            .Set("id", id++)
            .Set("starttime", start)
            .Set("endtime", end)
            .Set("function", words[1])
            .Set("type", words[0][0] == 'P' ? "point" : "range")
            .Set("active", "true");
    }
    return true;
}

} // namespace

const std::vector<EffectSpec>& UiEffects()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference and to the specs inside it.
    static const std::vector<EffectSpec> catalogue = MakeCatalogue();
    return catalogue;
}

const std::vector<EffectSpec>& ObjectEffects()
{
    static const std::vector<EffectSpec> catalogue = MakeObjectCatalogue();
    return catalogue;
}

// Replaces whatever effect held before. When it returns false, effect is incomplete and error
// names the effect and the faulty line.
bool BuildEffect(const EffectSpec& spec, XmlElement& effect, std::string& error)
{
    effect = XmlElement("effect");
    effect.Set("name", spec.name);
    XmlElement& timers = effect.Add("timers");
    for (const std::string& text : spec.timers) {
        XmlElement timer("timer");
        if (!BuildTimer(text, timer, error)) {
            // BuildTimer knows only its own line, so the effect's name is added here: "effect
            // dlg_fade: timer show has the unknown type x".
            error = "effect " + spec.name + ": " + error;
            return false;
        }
        timers.Add(std::move(timer));
    }
    XmlElement& messages = effect.Add("messages");
    for (const std::string& text : spec.messages) {
        const size_t colon = text.find(':');
        if (colon == std::string::npos) {
            error = "effect " + spec.name + ": message \"" + text + "\" has no \":\"";
            return false;
        }
        const std::string name = Trim(text.substr(0, colon));
        // Each command becomes an element of its own under the same message name, in written
        // order. "onshow: stop hide; start show" gives two onshow messages, first stop for hide,
        // then start for show.
        for (const std::string& entry : Split(text.substr(colon + 1), ';')) {
            const std::vector<std::string> words = Split(entry, ' ');
            const bool known = words.size() == 2 && (words[0] == "start" || words[0] == "stop" || words[0] == "pause" ||
                                                     words[0] == "resume" || words[0] == "call");
            if (!known) {
                error = "effect " + spec.name + ": message " + name + " has the bad entry \"" + entry + "\"";
                return false;
            }
            // timer_id takes the second word whatever the command: a timer's name for start, stop,
            // pause and resume, a function's name for call. The name is not matched against the
            // effect's timers, so renaming a timer means changing its messages by hand.
            messages.Add("message").Set("name", name).Set("command", words[0]).Set("timer_id", words[1]);
        }
    }
    return true;
}

// Writes the dialog effects first, then the object effects, each in catalogue order. A false
// return leaves root with the effects finished so far, which is not a usable file; error then says
// which effect failed.
bool BuildEffectFile(XmlElement& root, std::string& error)
{
    root = XmlElement("effects");
    for (const auto* catalogue : {&UiEffects(), &ObjectEffects()})
        for (const EffectSpec& spec : *catalogue) {
            XmlElement effect;
            if (!BuildEffect(spec, effect, error))
                return false;
            root.Add(std::move(effect));
        }
    return true;
}

} // namespace contentgen
