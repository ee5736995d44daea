// Helpers shared by the tests: a temporary program folder that ExeDir and the current
// folder point at while a test runs, and a second connection to a database file.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

// Gives a setting of the program a value for the life of the object and its own value
// back after: a test of a wait that gives up sets the wait short.
template <typename T> class ScopedSetting
{
  public:
    ScopedSetting(T& setting, T value) : m_setting(setting), m_old(setting) { m_setting = value; }
    ~ScopedSetting() { m_setting = m_old; }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

  private:
    T& m_setting;
    T m_old;
};

class TempProgramFolder
{
  public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString Path() const; // with a trailing separator, like ExeDir
    QString File(const QString& name) const;
    bool Write(const QString& name, const QByteArray& content) const;
    QByteArray Read(const QString& name) const;

  private:
    QTemporaryDir m_dir;
    QString m_oldExeDir;
    QString m_oldCwd;
};

// A connection of its own on a database file, as a second program would have: it puts in
// what a test needs behind the program's back and reads back what the program wrote.
// Failures of its statements are test failures naming the statement.
class SecondConnection
{
  public:
    explicit SecondConnection(const QString& path);
    ~SecondConnection();
    SecondConnection(const SecondConnection&) = delete;
    SecondConnection& operator=(const SecondConnection&) = delete;

    void Exec(const QString& sql, const QVariantList& values = {});
    // All rows of a query, each as a list of values.
    QList<QVariantList> Rows(const QString& sql, const QVariantList& values = {});
    // The first value of the first row; invalid when there is no row.
    QVariant Value(const QString& sql, const QVariantList& values = {});
    // All rows as texts, NULL as `nullText`.
    QList<QStringList> TextRows(const QString& sql, const QString& nullText = QString());
    // All rows, each one text of its values joined by `separator` (NULL as empty).
    QStringList JoinedRows(const QString& sql, QChar separator);

  private:
    QString m_name;
};
