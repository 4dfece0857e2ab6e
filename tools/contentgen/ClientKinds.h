#pragma once
#include "assets/Puppet.h"
#include "game/world/ClientParams.h"

#include <string>
#include <vector>

// The client kinds: the one list everything the tool makes per kind derives
// from (office.xml's client records, the client part's skins and figures,
// the bubbles' badges, the pictures' passers-by, the days' caller). The days
// and survival stages choose among them by name.
namespace contentgen {

struct ClientKind {
    // The kind's word: its record's name in office.xml, the client's skin
    // and the badge's record on the bubbles.
    const char* name;
    // What its figure wears. The validator refuses a kind with no look, and
    // one a player cannot tell from another kind or from the staff by colour.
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
// The look of the kind of that word; none (nothing is drawn) for a word of
// no kind.
Look ClientLook(const std::string& name);
// The word of the first kind marked caller: the one the days send by phone.
std::string CallerKind();

// The kind added to the list for as long as it lives: how a test shows what
// the tool and its rules make of a new kind.
class AddedClientKind {
public:
    explicit AddedClientKind(const ClientKind& kind);
    ~AddedClientKind();
    AddedClientKind(const AddedClientKind&) = delete;
    AddedClientKind& operator=(const AddedClientKind&) = delete;
};

} // namespace contentgen
