#include "ClientKinds.h"

#include <algorithm>
#include <cwchar>

namespace contentgen {

const std::vector<ClientKind>& ClientKinds()
{
    static const std::vector<ClientKind> kinds = {
        {"student", Look::Student, false, {1.0, 2.0, 15, 30, 20, 10, 10, 15, 10, 8, 20, 0, 2, 4}},
        {"clerk", Look::Clerk, false, {1.4, 2.5, 15, 50, 35, 20, 12, 25, 15, 7, 25, 0, 2, 4}},
        {"lady", Look::Lady, false, {1.6, 3.0, 25, 75, 50, 25, 15, 35, 20, 6, 30, 0, 1.5, 3}},
        {"banker", Look::Banker, false, {2.3, 3.0, 20, 110, 75, 35, 15, 60, 30, 5, 20, 0, 1, 3}},
        {"vip", Look::Vip, true, {2.8, 2.0, 20, 160, 110, 50, 20, 90, 25, 5, 25, 0, 1, 2}}};
    return kinds;
}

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

double ClientKindValue(const std::string& name, const std::string& attribute)
{
    const ClientKind* kind = FindClientKind(name);
    for (size_t i = 0; kind && i < kClientParamCount; ++i)
        if (std::equal(attribute.begin(), attribute.end(), kClientParamFields[i].name,
                       kClientParamFields[i].name + std::wcslen(kClientParamFields[i].name)))
            return kind->values[i];
    return 0;
}

} // namespace contentgen
