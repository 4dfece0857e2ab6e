#pragma once
// The names of the office's objects that the game looks for and the data
// tool gives: both sides take them from here, so renaming an object is one
// change, and a name that goes away fails to build where it was used.
// Numbered objects are a prefix and a two-digit number ("client" + "03");
// a worker and its table share their suffix ("worker04a", "table04a").

#include <cstddef>
#include <string>

namespace officenames {

// The characters of a name, to take the suffix after a prefix.
constexpr size_t NameLength(const char* name) { return std::char_traits<char>::length(name); }

// The staff.
constexpr const char* kBoss = "boss";
constexpr const char* kSecretary = "secretary";
constexpr const char* kEngineer = "engineer";

// The objects there is one of.
constexpr const char* kPhone = "phone";
constexpr const char* kMiniBar = "mini_bar";
constexpr const char* kSafe = "safe";
constexpr const char* kCoffeeMachine = "coffeemachine";
constexpr const char* kAirConditioner = "air_conditioner";
constexpr const char* kConferencePlace = "conference_place";
constexpr const char* kCupboard = "cupboard";
constexpr const char* kPresentationPlace = "presentation_place";
constexpr const char* kStereoSystem = "stereo_system";
constexpr const char* kBonus = "bonus";
constexpr const char* kTrashBin = "trash_bin";
// The door the engineer comes in by.
constexpr const char* kDoor = "door03";

// The prefixes of numbered objects.
constexpr const char* kClient = "client";
constexpr const char* kClientPlace = "client_place";
constexpr const char* kWorker = "worker";
constexpr const char* kTable = "table";
constexpr const char* kShelving = "shelving";

// The numbered objects the teaching days name.
constexpr const char* kShelving01 = "shelving01";
constexpr const char* kClientPlace03 = "client_place03";
constexpr const char* kClientPlace04 = "client_place04";
constexpr const char* kTable01a = "table01a";
constexpr const char* kTable02a = "table02a";
constexpr const char* kTable04a = "table04a";
constexpr const char* kWorker01aSpec = "worker01a_spec";
constexpr const char* kWorker02aSpec = "worker02a_spec";
constexpr const char* kWorker04aSpec = "worker04a_spec";

} // namespace officenames
