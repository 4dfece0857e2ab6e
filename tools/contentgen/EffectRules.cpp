/*
 * Checks the effects document for unknown callbacks, repeated control ids and messages to missing
 * timers, and records what each effect does. CheckEffects reads the XML and fills the context's
 * effectNames, functionsUsed, effectMessages and locks. CheckEveryCallbackBound and CheckUiEffect
 * work from those records, so CheckEffects has to run before them. A finding goes to ctx.Report
 * and does not stop the walk.
 */
#include "EffectRules.h"

#include "XmlRead.h"

namespace contentgen {

void CheckEffects(ValidationContext& ctx)
{
    if (ctx.effects.IsEmpty())
        return;
    const std::vector<std::string>& exported = ExportedCallbackNames();
    const std::set<std::string> known(exported.begin(), exported.end());
    for (const plat::XmlNode& effect : Elements(ctx.effects, L"effect")) {
        const std::string name = Attr(effect, L"name");
        ctx.effectNames.insert(name);
        // Timer names are gathered from the effect's "timers" groups before its messages are read,
        // so a message may name a timer from whichever group holds it.
        std::set<std::string> timers;
        std::set<std::string> blinkTimers;  // timers that call UpgradeEffectBlink
        for (const plat::XmlNode& group : Elements(effect, L"timers")) {
            for (const plat::XmlNode& timer : Elements(group, L"timer")) {
                timers.insert(Attr(timer, L"name"));
                // The set starts afresh for each timer: id 1 twice in one timer is reported, id 1
                // in two timers is not.
                std::set<std::string> ids;
                for (const plat::XmlNode& control : Elements(timer, L"control")) {
                    const std::string function = Attr(control, L"function");
                    if (!known.count(function))
                        ctx.Report("cfg\\effect.xml", name, "unknown callback name \"" + function + "\"");
                    if (!ids.insert(Attr(control, L"id")).second)
                        ctx.Report("cfg\\effect.xml", name, "control id " + Attr(control, L"id") + " repeated in a timer");
                    // An unknown name is recorded too; that does not change
                    // CheckEveryCallbackBound, which looks up exported names alone.
                    ctx.functionsUsed.insert(function);
                    ctx.effectFunctions[name].insert(function);
                    if (function == "UpgradeEffectBlink")
                        blinkTimers.insert(Attr(timer, L"name"));
                }
            }
        }
        std::map<std::string, std::vector<std::pair<std::string, std::string>>> messages;
        for (const plat::XmlNode& group : Elements(effect, L"messages")) {
            for (const plat::XmlNode& message : Elements(group, L"message")) {
                const std::string command = Attr(message, L"command");
                const std::string target = Attr(message, L"timer_id");
                // Commands are appended in document order, and CheckUiEffect relies on that order
                // to tell what "onhide" does first.
                messages[Attr(message, L"name")].emplace_back(command, target);
                if (command == "call") {
                    if (!known.count(target))
                        ctx.Report("cfg\\effect.xml", name, "unknown callback name \"" + target + "\"");
                    // A called function counts as used, but effectFunctions keeps only what timer
                    // controls name.
                    ctx.functionsUsed.insert(target);
                } else if (command == "start" || command == "stop" || command == "pause" || command == "resume") {
                    if (!timers.count(target))
                        ctx.Report("cfg\\effect.xml", name, "message names the missing timer " + target);
                } else {
                    ctx.Report("cfg\\effect.xml", name, "unknown command \"" + command + "\"");
                }
            }
        }
        // Stored before the look-up below: messages["add_object"] creates an empty entry when the
        // effect has none, and that entry must stay out of the context.
        ctx.effectMessages[name] = messages;
        for (const auto& entry : messages["add_object"])
            if (entry.first == "start" && blinkTimers.count(entry.second))
                ctx.officeFacts.addBlinks.insert(name);
        // Written for each effect, so CheckUiEffect finds an entry for a known name; only a timer
        // control can set it to true.
        ctx.locks[name] = false;
        for (const plat::XmlNode& group : Elements(effect, L"timers"))
            for (const plat::XmlNode& timer : Elements(group, L"timer"))
                for (const plat::XmlNode& control : Elements(timer, L"control"))
                    if (Attr(control, L"function") == "WidgetsLock")
                        ctx.locks[name] = true;
    }
}

// A whole data set binds every callback the game exports at least once.
void CheckEveryCallbackBound(ValidationContext& ctx)
{
    if (!ctx.full || ctx.effects.IsEmpty())
        return;
    for (const std::string& name : ExportedCallbackNames())
        if (!ctx.functionsUsed.count(name))
            ctx.Report("cfg\\effect.xml", name, "no effect binds this callback; every exported callback is used");
}

// A UI effect answers "onshow" and "onhide"; one that locks input
// unlocks first thing in its "onhide".
void CheckUiEffect(ValidationContext& ctx, const std::string& owner, const std::string& effect)
{
    // A missing effect is reported for each call that names it, because this return comes before
    // the effect is marked as checked.
    if (!ctx.effectNames.count(effect)) {
        ctx.Report("cfg\\ui.xml", owner, "names the effect " + effect + ", which cfg\\effect.xml lacks");
        return;
    }
    if (!ctx.checkedUiEffects.insert(effect).second)
        return;
    const auto& messages = ctx.effectMessages[effect];
    for (const char* message : {"onshow", "onhide"})
        if (!messages.count(message))
            ctx.Report("cfg\\effect.xml", effect, std::string("a UI effect without \"") + message + "\"");
    if (ctx.locks[effect]) {
        auto hide = messages.find("onhide");
        // The tests run left to right, so end() is not dereferenced and front() is not called on
        // an empty list. A locking effect whose "onhide" is "start fade; call WidgetsUnlock" is
        // reported, as its first command is not the unlock.
        if (hide == messages.end() || hide->second.empty() || hide->second.front() != std::make_pair(std::string("call"), std::string("WidgetsUnlock")))
            ctx.Report("cfg\\effect.xml", effect, "locks input but does not unlock at the start of \"onhide\"");
    }
}

} // namespace contentgen
