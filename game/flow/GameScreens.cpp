#include "game/flow/GameScreens.h"

// Only a GameScreens (the application) is ever installed as the services.
GameScreens* GetGameScreens() { return static_cast<GameScreens*>(GetGameServices()); }
