/*
 * Looks up an exported function by exact name and by the form it is called in. Both public finders
 * go through Find, which scans the installed table or, when none is installed, the program's own.
 */
#include "game/effects/ExportedFunctions.h"

#include <atomic>
#include <cstring>

namespace {

struct Table {
    const ExportedFunction* entries;
    size_t count;
};

std::atomic<const ExportedFunction*> gInstalled{nullptr};
std::atomic<size_t> gInstalledCount{0};

Table Current()
{
    const ExportedFunction* entries = gInstalled.load();
    if (!entries)
        return {kProgramExports, kProgramExportCount};
    return {entries, gInstalledCount.load()};
}

// A row marked Either serves both forms; a Track row is passed over when a message asks, so the
// scan goes on to a later row of the same name.
bool Fits(CallForm form, CallForm wanted) { return form == CallForm::Either || form == wanted; }

} // namespace

const ExportedFunction* ExportedFunctions::Find(const std::string& name, CallForm form)
{
    Table table = Current();
    for (size_t i = 0; i < table.count; ++i) {
        const ExportedFunction& entry = table.entries[i];
        if (entry.name && name == entry.name && Fits(entry.form, form))
            return &entry;
    }
    return nullptr;
}

EffectCallback ExportedFunctions::FindTrackCallback(const std::string& name)
{
    const ExportedFunction* entry = Find(name, CallForm::Track);
    return entry ? entry->function : nullptr;
}

EffectCallback ExportedFunctions::FindMessageCallback(const std::string& name)
{
    const ExportedFunction* entry = Find(name, CallForm::Message);
    return entry ? entry->function : nullptr;
}

void ExportedFunctions::Install(const ExportedFunction* table, size_t count)
{
    // With a null table the count is stored as 0, whatever the caller passed.
    gInstalledCount.store(table ? count : 0);
    gInstalled.store(table);
}
