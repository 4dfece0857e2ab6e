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
