#include "UnitDatabaseError.h"

#include "UnitSQLLite3.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace
{
struct TCause {
    const char* Pattern;  // matched case-insensitively anywhere in the technical text
    const char* Sentence; // %1: the file
};

// The first match wins: "unable to open database file" must not be read as a disk error.
const TCause Causes[] = {
    {"not a database|file is encrypted",
     "Файл \"%1\" не є базою даних програми: його пошкоджено або замінено іншим файлом."},
    {"database is locked|database table is locked|database schema is locked|busy",
     "Базою даних \"%1\" зараз користується інша програма (можливо, друга копія табеля). Закрийте її і "
     "спробуйте ще раз."},
    {"readonly|read-only|read only",
     "Файл бази даних \"%1\" або його тека доступні лише для читання: зміни не можна записати."},
    {"database or disk is full|disk is full|no space",
     "На диску не вистачає місця, щоб записати базу даних \"%1\"."},
    {"disk i/o error|i/o error", "Помилка читання або запису диска під час роботи з базою даних \"%1\"."},
    {"unable to open database|cannot open|error opening database|out of memory",
     "Не вдалося відкрити файл бази даних \"%1\": його теки немає або немає прав доступу до неї."},
    {"malformed|corrupt", "Файл бази даних \"%1\" пошкоджено."},
};

bool HasCyrillic(const QString& s)
{
    for (const QChar c : s)
        if (c.script() == QChar::Script_Cyrillic)
            return true;
    return false;
}

void Log(const QString& file, const QString& technical)
{
    std::fprintf(stderr, "tabel: database %s: %s\n", file.toLocal8Bit().constData(),
                 technical.toLocal8Bit().constData());
}
} // namespace

QString DatabaseErrorText(const QString& technical, const QString& path)
{
    const QString file = QDir::toNativeSeparators(path);
    // SQLite says only that it cannot open the file; the reason a person can act on is
    // that a folder stands where the file should be.
    if (!path.isEmpty() && QFileInfo(path).isDir()) {
        Log(file, technical);
        return QStringLiteral(
                   "На місці файлу бази даних \"%1\" стоїть тека з такою самою назвою. Перейменуйте "
                   "або перемістіть цю теку.")
            .arg(file);
    }
    // The driver's text may quote the file itself: a folder named "busy" is no lock.
    QString cause = technical;
    if (!path.isEmpty())
        cause.remove(path).remove(file);
    for (const TCause& c : Causes) {
        const QRegularExpression re(QString::fromLatin1(c.Pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(cause).hasMatch()) {
            Log(file, technical);
            return QString::fromUtf8(c.Sentence).arg(file);
        }
    }
    if (HasCyrillic(technical))
        return technical;
    Log(file, technical);
    return QStringLiteral("Не вдалося виконати дію з базою даних \"%1\".").arg(file);
}

QString LocalDatabaseErrorText(const QString& technical)
{
    return DatabaseErrorText(technical, LocalDatabasePath());
}
