#pragma once
// The element at a path of child names below another ("select_profile/list"
// is list inside select_profile); null when a name on the way is missing.
#include <string>

class UiElement;

UiElement* FindElement(UiElement* from, const std::string& path);
