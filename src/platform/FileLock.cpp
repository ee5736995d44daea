#include "FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

bool TryOpenExclusive(const QString& fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (locked)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
}

QString DocumentLockFile(const QString& document)
{
    const QFileInfo info(document);
    const QDir folder(info.absolutePath());
    for (const QString& lock : {QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#'),
                                QStringLiteral("~$") + info.fileName()}) {
        const QString path = folder.filePath(lock);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

bool HoldFolderForThisRun(const QString& folder)
{
    // The folder itself carries the lock, so nothing is written into it; the descriptor
    // stays open for the life of the process and is not passed on to the programs it starts.
    const QByteArray path = QFile::encodeName(folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    const bool heldElsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return !heldElsewhere;
}
