/*
 * Supports the tests with a temporary program folder and a second database connection.
 * TempProgramFolder points both ExeDir and the current folder at a fresh temporary folder for its
 * lifetime and restores both afterwards; its Write and Read take names relative to that folder.
 * SecondConnection opens its own named SQLite connection to a database file, and its query helpers
 * all build on Rows: Value takes the first cell, TextRows turns the values into texts and
 * JoinedRows joins each row's texts.
 */
#include "TestSupport.h"

#include "UnitType.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <gtest/gtest.h>

TempProgramFolder::TempProgramFolder()
{
    // The old values are saved before either one is changed, so the destructor can put both back.
    m_oldExeDir = ExeDir;
    m_oldCwd = QDir::currentPath();
    ExeDir = Path();
    QDir::setCurrent(m_dir.path());
}

TempProgramFolder::~TempProgramFolder()
{
    // Both are restored in the destructor body, which runs before the QTemporaryDir member removes
    // the folder, so the current folder never points at a deleted folder.
    QDir::setCurrent(m_oldCwd);
    ExeDir = m_oldExeDir;
}

QString TempProgramFolder::Path() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TempProgramFolder::File(const QString& name) const
{
    return Path() + name;
}

bool TempProgramFolder::Write(const QString& name, const QByteArray& content) const
{
    const QString path = File(name);
    // Parent folders are made first, so a name such as "db/Virlan.db" can be written into a fresh
    // folder; a short write counts as a failure.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(content) == content.size();
}

QByteArray TempProgramFolder::Read(const QString& name) const
{
    QFile f(File(name));
    // A file that cannot be opened reads as empty, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A unique connection name lets several second connections, and the program's own connection,
// exist side by side.
SecondConnection::SecondConnection(const QString& path)
    : m_name(QStringLiteral("second_") + QUuid::createUuid().toString(QUuid::Id128))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString() << " on " << path.toStdString();
}

SecondConnection::~SecondConnection()
{
    {
        // The handle lives only in this inner scope, so none is still in use when removeDatabase
        // runs, a case Qt warns about.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void SecondConnection::Exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(QSqlDatabase::database(m_name));
    // In a void helper, a failed ASSERT returns from Exec rather than from the test, but it still
    // marks the test as failed.
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString() << " in " << sql.toStdString();
    for (const QVariant& v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " in " << sql.toStdString();
}

QList<QVariantList> SecondConnection::Rows(const QString& sql, const QVariantList& values)
{
    QList<QVariantList> rows;
    QSqlQuery q(QSqlDatabase::database(m_name));
    // Failures here are EXPECTs, so the function still returns whatever rows it has, none after a
    // failed prepare or exec.
    EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString() << " in " << sql.toStdString();
    for (const QVariant& v : values)
        q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString() << " in " << sql.toStdString();
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i);
        rows << r;
    }
    return rows;
}

QVariant SecondConnection::Value(const QString& sql, const QVariantList& values)
{
    const auto rows = Rows(sql, values);
    return rows.isEmpty() ? QVariant() : rows.first().value(0);
}

QList<QStringList> SecondConnection::TextRows(const QString& sql, const QString& nullText)
{
    QList<QStringList> out;
    // Rows runs without bound values.
    for (const QVariantList& r : Rows(sql)) {
        QStringList texts;
        for (const QVariant& v : r)
            texts << (v.isNull() ? nullText : v.toString());
        out << texts;
    }
    return out;
}

QStringList SecondConnection::JoinedRows(const QString& sql, QChar separator)
{
    QStringList out;
    for (const QStringList& r : TextRows(sql))
        out << r.join(separator);
    return out;
}
