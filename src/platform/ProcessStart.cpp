/*
 * Starts programs detached and pauses the calling thread, each through its own test hook when one
 * is set. Each hook is read at every call, so setting or clearing one takes effect at once. A set
 * hook replaces the real action entirely, including the empty-program check.
 */
#include "ProcessStart.h"
#include "TestHook.h"

#include <QProcess>
#include <QThread>

namespace
{
constexpr auto StartHook = TestHook<TStartProgramHook, struct StartProgramTag>;
constexpr auto PauseHook = TestHook<TPauseThreadHook, struct PauseThreadTag>;
} // namespace

void SetStartProgramHook(TStartProgramHook hook)
{
    StartHook() = std::move(hook);
}

bool StartProgram(const QString& program, const QStringList& arguments)
{
    if (StartHook())
        return StartHook()(program, arguments);
    // An empty program name fails here without QProcess being asked.
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

void SetPauseThreadHook(TPauseThreadHook hook)
{
    PauseHook() = std::move(hook);
}

void PauseThread(int milliseconds)
{
    if (PauseHook()) {
        PauseHook()(milliseconds);
        return;
    }
    // Zero or negative times return at once.
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}
