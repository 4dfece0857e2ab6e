#pragma once
// The dialog layouts of cfg\ui.xml the game's screens are built from, in the
// order the end of the loading builds them: the office's dialogs and its HUD,
// the front end, the loading screen, the splash and the message box. The
// game cannot go on without one of them.
inline constexpr const char* kScreenLayouts[] = {
    "briefing", "debriefing", "escape_menu", "hud", "upgrade", "comix", "global_bkg", "main_menu",
    "help", "hiscores", "career", "survival", "options", "load_screen", "splash", "dialogbox_2button",
};
