#include "game/flow/GameScreens.h"

// Services of another kind (a tool's or a test's application) are no
// screens' application.
GameScreens* GetGameScreens() { return dynamic_cast<GameScreens*>(GetGameServices()); }
