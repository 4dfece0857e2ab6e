#pragma once
#include "assets/Puppet.h"
#include "game/world/ClientParams.h"

#include <string>
#include <vector>

// The client kinds: the one list everything the tool makes per kind derives
// from (office.xml's client records, the client part's skins and figures,
// the bubbles' badges, the pictures' passers-by). The days and survival
// stages choose among them by name.
namespace contentgen {

struct ClientKind {
    // The kind's word: its record's name in office.xml, the client's skin
    // and the badge's record on the bubbles.
    const char* name;
    // The figure it is drawn as; a kind needs one no other kind has (the
    // validator refuses a kind whose figure is another's).
    Look look;
    // Comes only as the phone's caller (the VIP), never walks in unasked.
    bool caller;
    // Its numbers under the game's client attribute names, in the order of
    // kClientParamFields.
    double values[kClientParamCount];
};

// Every kind, the most patient first.
const std::vector<ClientKind>& ClientKinds();
// The kinds' words in the list's order.
std::vector<std::string> ClientKindNames();
// The kind of that word, or null.
const ClientKind* FindClientKind(const std::string& name);
// The kind's number under a client attribute name; 0 for a name the list
// lacks.
double ClientKindValue(const std::string& name, const std::string& attribute);

} // namespace contentgen
