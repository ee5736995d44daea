// Helpers shared by the tests: a temporary program folder that ExeDir and the current
// folder point at while a test runs.
#pragma once

#include <QString>
#include <QTemporaryDir>

class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString Path() const;                  // with a trailing separator, like ExeDir
    QString File(const QString& name) const;
    bool Write(const QString& name, const QByteArray& content) const;
    QByteArray Read(const QString& name) const;

private:
    QTemporaryDir m_dir;
    QString m_oldExeDir;
    QString m_oldCwd;
};
