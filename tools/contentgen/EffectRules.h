#pragma once
#include "ValidationContext.h"

#include <string>

namespace contentgen {

// The effects (cfg\effect.xml): every callback a timer or a message names is
// one the game exports, control ids are not repeated within a timer, and
// messages name timers the effect has; what each effect calls and locks is
// kept in the context.
void CheckEffects(ValidationContext& ctx);
// A whole data set binds every exported callback at least once.
void CheckEveryCallbackBound(ValidationContext& ctx);
// The effect a UI element names exists, answers "onshow" and "onhide", and,
// when it locks input, unlocks first thing in its "onhide".
void CheckUiEffect(ValidationContext& ctx, const std::string& owner, const std::string& effect);

} // namespace contentgen
