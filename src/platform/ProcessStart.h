// Starting another program (M.E.Doc's start file with its switches) and pausing while it
// comes up. The program and each argument reach the new process as they are: no shell and
// no command line made from text, so a blank or a quote in a setting stays inside its
// argument.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Starts the program detached from this one, in the current folder; false when it could
// not be started (no such file, not executable). The arguments are never logged: they may
// hold a password.
bool StartProgram(const QString& program, const QStringList& arguments);

// Test seam: while a hook is set, StartProgram gives the program and its arguments to it,
// starts nothing and returns what the hook returns. Null removes it.
using TStartProgramHook = std::function<bool(const QString& program, const QStringList& arguments)>;
void SetStartProgramHook(TStartProgramHook hook);

// Blocks the calling thread for the given time without processing window messages.
void PauseThread(int milliseconds);

// Test seam: while a hook is set, PauseThread hands the time to it and does not sleep.
using TPauseThreadHook = std::function<void(int milliseconds)>;
void SetPauseThreadHook(TPauseThreadHook hook);
