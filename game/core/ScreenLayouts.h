#pragma once
// The dialog layouts of cfg\ui.xml the game's screens are built from: the
// front end, the message box, the loading screen, the office's HUD and its
// dialogs. The game cannot go on without one of them.
inline constexpr const char* kScreenLayouts[] = {
    "global_bkg", "main_menu", "help", "hiscores", "career", "survival", "options", "load_screen",
    "splash", "dialogbox_2button", "hud", "briefing", "debriefing", "escape_menu", "upgrade", "comix",
};
