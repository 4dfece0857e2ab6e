#pragma once
#include <string>

// Trace output of the game's own code: each formatted text is a line of the
// debugger output, so of the game's log only (a line break is added when it
// has none). A test may install a hook that receives each formatted text.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A problem the game meets and goes on from (a data file it does without, a
// save that failed): a line of the log and of standard error, where the
// player who started the game from a terminal reads it. The hook receives it
// as it receives a trace.
void ReportProblem(const char* format, ...) __attribute__((format(printf, 1, 2)));

using DebugTraceHook = void (*)(const std::string& line);
// Null removes the hook.
void SetDebugTraceHook(DebugTraceHook hook);

// A data file of the game that could not be used as it is, told once per
// run of the game in its log with the reason ("anm\boss.anm: the image is
// cut short"). Safe on any thread.
void ReportFileProblem(const std::string& file, const std::string& reason);
// Forgets which files were told: the application's start.
void ForgetFileProblems();
