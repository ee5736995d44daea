#include "TestSupport.h"

#include "UnitType.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempProgramFolder::TempProgramFolder()
{
    m_oldExeDir = ExeDir;
    m_oldCwd = QDir::currentPath();
    ExeDir = Path();
    QDir::setCurrent(m_dir.path());
}

TempProgramFolder::~TempProgramFolder()
{
    QDir::setCurrent(m_oldCwd);
    ExeDir = m_oldExeDir;
}

QString TempProgramFolder::Path() const { return m_dir.path() + QLatin1Char('/'); }

QString TempProgramFolder::File(const QString& name) const { return Path() + name; }

bool TempProgramFolder::Write(const QString& name, const QByteArray& content) const
{
    const QString path = File(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(content) == content.size();
}

QByteArray TempProgramFolder::Read(const QString& name) const
{
    QFile f(File(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
