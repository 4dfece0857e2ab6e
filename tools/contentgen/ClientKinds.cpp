/*
 * Holds the client kinds in one table and answers questions about them by name. All lookups go
 * through Kinds(), so a kind pushed by AddedClientKind shows up at once in the names, looks and
 * numbers. An unknown name gives null, a default look or 0, not an error.
 */
#include "ClientKinds.h"

#include <algorithm>
#include <cwchar>

namespace contentgen {

namespace {

std::vector<ClientKind>& Kinds()
{
    // Adding a kind may move the vector's storage, so a pointer from FindClientKind must not be
    // kept across the making of an AddedClientKind.
    static std::vector<ClientKind> kinds = {
        {"student", {0xFFE0C040, 0xFF2A1A10, 0xFFFFFFFF, false, false, false}, false,
         {1.0, 2.0, 15, 30, 20, 10, 10, 15, 10, 8, 20, 0, 2, 4}},
        {"clerk", {0xFF6B6B6B, 0xFF1A1A1A, 0xFFFFFFFF, false, true, false}, false,
         {1.4, 2.5, 15, 50, 35, 20, 12, 25, 15, 7, 25, 0, 2, 4}},
        {"lady", {0xFF2A5E3C, 0xFFD9A441, 0xFFFFFFFF, true, false, true}, false,
         {1.6, 3.0, 25, 75, 50, 25, 15, 35, 20, 6, 30, 0, 1.5, 3}},
        {"banker", {0xFF2A2A33, 0xFF9A9A9A, 0xFFFFFFFF, false, true, false}, false,
         {2.3, 3.0, 20, 110, 75, 35, 15, 60, 30, 5, 20, 0, 1, 3}},
        {"vip", {0xFFF0F0F0, 0xFF1A1A1A, 0xFFF2C230, false, true, false}, true,
         {2.8, 2.0, 20, 160, 110, 50, 20, 90, 25, 5, 25, 0, 1, 2}}};
    return kinds;
}

} // namespace

const std::vector<ClientKind>& ClientKinds() { return Kinds(); }

std::vector<std::string> ClientKindNames()
{
    std::vector<std::string> names;
    for (const ClientKind& kind : ClientKinds())
        names.push_back(kind.name);
    return names;
}

const ClientKind* FindClientKind(const std::string& name)
{
    for (const ClientKind& kind : ClientKinds())
        if (name == kind.name)
            return &kind;
    return nullptr;
}

Look ClientLook(const std::string& name)
{
    const ClientKind* kind = FindClientKind(name);
    return kind ? kind->look : Look();
}

std::string CallerKind()
{
    for (const ClientKind& kind : ClientKinds())
        if (kind.caller)
            return kind.name;
    return std::string();
}

double ClientKindValue(const std::string& name, const std::string& attribute)
{
    const ClientKind* kind = FindClientKind(name);
    // The attribute is narrow and the field's name wide, hence the comparison character by
    // character; with both ends given, equal also demands the same length.
    for (size_t i = 0; kind && i < kClientParamCount; ++i)
        if (std::equal(attribute.begin(), attribute.end(), kClientParamFields[i].name,
                       kClientParamFields[i].name + std::wcslen(kClientParamFields[i].name)))
            return kind->values[i];
    return 0;
}

AddedClientKind::AddedClientKind(const ClientKind& kind) { Kinds().push_back(kind); }

// Removes whatever entry is last, so several of these must be destroyed in the reverse order of
// their making.
AddedClientKind::~AddedClientKind() { Kinds().pop_back(); }

} // namespace contentgen
