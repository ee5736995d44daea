// How the program ends when the system asks it to (SIGTERM, SIGINT, SIGHUP): as when its
// main window closes, its event loops end and the clean-up after them runs (the office is
// ended, the temporary folders go). Should the program not get there within a few seconds
// (held in a call to another program), the office process it started and its temporary
// folders go at once and the program ends; a second signal does that without waiting.
#pragma once

#include <QtGlobal>

void EndProgramOnSignals();
// The signal that ended the event loops (0: they ended as the main window closed). The
// program then stores what its main window's close would have stored.
int ProgramEndSignal();
// The process of another program this run started and must not leave behind at such an
// end (0: none).
void SetProcessToEndWithProgram(qint64 pid);
// A write to a pipe or socket whose reader has gone (the office's link once the office has
// ended or was killed) fails with EPIPE where it is made, instead of SIGPIPE ending the
// program. For the whole process; nothing here ends on SIGPIPE on purpose.
void IgnoreBrokenPipes();
