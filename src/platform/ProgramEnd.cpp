// The end of the program on a signal: the handler only writes the signal's number into a
// pipe; a thread of its own reads it and asks the application to leave its event loops.
#include "ProgramEnd.h"
#include "TempFolders.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace
{

int g_pipe[2] = {-1, -1};
std::atomic<qint64> g_process{0};
std::atomic<int> g_endSignal{0};

// How long the program's own end may take after the signal (a large printout's store
// included) before what it leaves behind is removed without it.
constexpr int kGraceMs = 15000;

void OnSignal(int signal)
{
    const int saved = errno;
    const unsigned char code = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &code, 1);
    errno = saved;
}

int NextSignal()
{
    for (;;) {
        unsigned char code = 0;
        const ssize_t n = ::read(g_pipe[0], &code, 1);
        if (n == 1)
            return code;
        if (n < 0 && errno == EINTR)
            continue;
        return 0;
    }
}

void Watch()
{
    const int signal = NextSignal();
    if (signal == 0)
        return;
    g_endSignal.store(signal);
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [signal] { QCoreApplication::exit(128 + signal); }, Qt::QueuedConnection);
    pollfd more{g_pipe[0], POLLIN, 0};
    while (::poll(&more, 1, kGraceMs) < 0 && errno == EINTR) {
    }
    // The program did not end by itself in time (or was asked twice).
    const qint64 process = g_process.load();
    if (process > 0)
        ::kill(pid_t(process), SIGKILL);
    RemoveOwnedTempFolders();
    ::_exit(128 + signal);
}

} // namespace

void EndProgramOnSignals()
{
    if (g_pipe[0] >= 0)
        return;
    if (::pipe2(g_pipe, O_CLOEXEC) != 0)
        return;
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    std::thread(Watch).detach();
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

int ProgramEndSignal()
{
    return g_endSignal.load();
}

void SetProcessToEndWithProgram(qint64 pid)
{
    g_process.store(pid);
}

void IgnoreBrokenPipes()
{
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}
