// The database's English error texts reach a person as a Ukrainian sentence that names the
// cause and the file.
#include "UnitDatabaseError.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(UnitDatabaseError, EnglishTextsBecomeASentenceNamingTheCauseAndTheFile)
{
    const QString path = QStringLiteral("/home/buh/Табель/db/Virlan.db");
    const struct {
        const char* technical;
        const char* cause; // a part of the sentence that names the cause
    } cases[] = {
        {"file is not a database Unable to fetch row", "не є базою даних програми"},
        {"file is encrypted or is not a database", "не є базою даних програми"},
        {"database is locked Unable to fetch row", "користується інша програма"},
        {"database table is locked", "користується інша програма"},
        {"attempt to write a readonly database Unable to fetch row", "лише для читання"},
        {"disk I/O error", "Помилка читання або запису диска"},
        {"database or disk is full", "не вистачає місця"},
        {"unable to open database file Error opening database", "Не вдалося відкрити файл бази даних"},
        {"database disk image is malformed", "пошкоджено"},
        {"no such table: employee Unable to execute statement", "Не вдалося виконати дію з базою даних"},
    };
    const QRegularExpression latinWord(QStringLiteral("\\b[A-Za-z]{3,}\\b"));
    for (const auto& c : cases) {
        const QString text = DatabaseErrorText(QString::fromLatin1(c.technical), path);
        SCOPED_TRACE(c.technical);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.cause))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\"") + path + QStringLiteral("\""))) << text.toStdString();
        QString withoutPath = text;
        withoutPath.remove(path);
        EXPECT_FALSE(latinWord.match(withoutPath).hasMatch()) << text.toStdString();
    }
}

TEST(UnitDatabaseError, OurOwnSentenceIsKept)
{
    const QString own = QStringLiteral("Таблиця \"employee\" недоступна");
    EXPECT_EQ(DatabaseErrorText(own, QStringLiteral("/tmp/x.db")), own);
}
