#include "platform/debug/DebugSink.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

// The copy of the debugger output a program keeps as its log: made anew (the
// last one kept as .old), every text as written, and past the limit one note
// instead of the rest; an empty path ends it.
TEST(DebugSink, TheLogFileIsMadeAnewAndStopsAtItsLimitWithANote)
{
    testsupport::TempDir dir;
    const std::string log = dir / "game.log";
    dir.Write("game.log", "last run\n");
    plat::DebugSink sink;
    sink.StartCapture();
    sink.CopyToFile(log, 40);
    sink.Write("anm\\boss.anm: cut\n");
    sink.Write("0123456789\n");
    sink.Write("past the limit\n");
    sink.Write("and more\n");
    sink.CopyToFile(std::string(), 0);
    sink.Write("after the end\n");
    EXPECT_EQ(dir.Read("game.log.old"), "last run\n");
    EXPECT_EQ(dir.Read("game.log"),
              "anm\\boss.anm: cut\n0123456789\n(the log is full: further lines are left out)\n");
    // The output itself has everything.
    EXPECT_EQ(sink.StopCapture(), "anm\\boss.anm: cut\n0123456789\npast the limit\nand more\nafter the end\n");
}

// What reaches the terminal the program was started from: a notice always;
// the debugger output only while no log is kept, or when a developer asks
// for it there too (ZELK_DEBUGGER_OUTPUT=1). The log holds both.
TEST(DebugSink, TheDebuggerOutputReachesTheTerminalOnlyWithoutALog)
{
    struct Case {
        const char* what;
        bool log;
        const char* attached; // ZELK_DEBUGGER_OUTPUT, or null
        const char* terminal;
    };
    const Case cases[] = {
        {"a log kept", true, nullptr, "FATAL ERROR: gone\n"},
        {"a log kept, the variable not 1", true, "0", "FATAL ERROR: gone\n"},
        {"no log", false, nullptr, "Current Rule: 3\nFATAL ERROR: gone\n"},
        {"a log kept and the debugger output asked for", true, "1", "Current Rule: 3\nFATAL ERROR: gone\n"},
    };
    const char* before = getenv("ZELK_DEBUGGER_OUTPUT");
    const std::string saved = before ? before : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        if (c.attached)
            setenv("ZELK_DEBUGGER_OUTPUT", c.attached, 1);
        else
            unsetenv("ZELK_DEBUGGER_OUTPUT");
        plat::DebugSink sink;
        if (c.log)
            sink.CopyToFile(dir / "game.log", 1000);
        testing::internal::CaptureStderr();
        sink.Write("Current Rule: 3\n");
        sink.WriteNotice("FATAL ERROR: gone\n");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.terminal);
        if (c.log) {
            EXPECT_EQ(dir.Read("game.log"), "Current Rule: 3\nFATAL ERROR: gone\n");
        }
    }
    if (before)
        setenv("ZELK_DEBUGGER_OUTPUT", saved.c_str(), 1);
    else
        unsetenv("ZELK_DEBUGGER_OUTPUT");
}
