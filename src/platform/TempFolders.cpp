// Folders of this run in the temporary folder: a lock held on a mark file inside tells a
// living run's folder from one left behind (the kernel lets the lock go with the process,
// however it ends, and a new process with the same number cannot hold it).
#include "TempFolders.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QThread>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const char kMark[] = ".tabel-run";

std::mutex& RegistryLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// Never destroyed: the program's last exit handlers still read it.
QSet<QString>& Registry()
{
    static QSet<QString>* folders = new QSet<QString>;
    return *folders;
}

void RemoveTree(const QString& path)
{
    // A process that wrote into the folder may still be going (an office that was just
    // killed): what it writes last is removed on a second pass.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QDir(path).removeRecursively();
        if (!QFileInfo::exists(path))
            return;
        QThread::msleep(20);
    }
}

void RemoveAtExit()
{
    RemoveOwnedTempFolders();
}

} // namespace

TOwnedTempDir::TOwnedTempDir(const QString& prefix)
{
    QByteArray name = QFile::encodeName(QDir::temp().filePath(prefix + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(name.data()))
        return;
    const QString path = QFile::decodeName(name);
    // The mark is locked before it gets its name, so that no other run ever finds it free.
    const QByteArray unnamed = name + "/.tabel-new";
    const QByteArray mark = name + '/' + kMark;
    const int fd = ::open(unnamed.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::rename(unnamed.constData(), mark.constData()) != 0) {
        if (fd >= 0)
            ::close(fd);
        QDir(path).removeRecursively();
        return;
    }
    m_path = path;
    m_mark = fd;
    static std::once_flag hooked;
    std::call_once(hooked, [] { std::atexit(RemoveAtExit); });
    std::lock_guard<std::mutex> guard(RegistryLock());
    Registry().insert(m_path);
}

TOwnedTempDir::~TOwnedTempDir()
{
    remove();
}

void TOwnedTempDir::remove()
{
    if (m_path.isEmpty())
        return;
    {
        std::lock_guard<std::mutex> guard(RegistryLock());
        Registry().remove(m_path);
    }
    RemoveTree(m_path);
    ::close(m_mark);
    m_mark = -1;
    m_path.clear();
}

void RemoveStaleTempFolders()
{
    const QDir temp = QDir::temp();
    const QStringList names = temp.entryList(
        {QStringLiteral("tabel-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString path = temp.filePath(name);
        const QByteArray local = QFile::encodeName(path);
        struct stat info;
        if (::lstat(local.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        const int fd = ::open((local + '/' + kMark).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue; // not made this way: whose it is cannot be told
        // Free: the run that held it has ended. Held: that run lives (this one included).
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            RemoveTree(path);
        ::close(fd);
    }
}

void RemoveOwnedTempFolders()
{
    QSet<QString> folders;
    {
        std::lock_guard<std::mutex> guard(RegistryLock());
        folders = Registry();
        Registry().clear();
    }
    for (const QString& path : std::as_const(folders))
        RemoveTree(path);
}
