// The database's English error texts reach a person as a Ukrainian sentence that names the
// cause and the file; the English text itself goes to standard error only.
#include "UnitDatabaseError.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(UnitDatabaseError, EveryTextBecomesOneSentenceNamingTheCauseAndTheFile)
{
    const struct {
        const char* technical;
        const char* cause; // a part of the sentence that names the cause; nullptr: the text is kept
        QString path = QStringLiteral("/home/buh/Табель/db/Virlan.db");
    } cases[] = {
        {"file is not a database Unable to fetch row", "не є базою даних програми"},
        {"file is encrypted or is not a database", "не є базою даних програми"},
        {"database is locked Unable to fetch row", "користується інша програма"},
        {"database table is locked", "користується інша програма"},
        {"database is busy", "користується інша програма"},
        {"attempt to write a readonly database Unable to fetch row", "лише для читання"},
        {"attempt to write a read-only database", "лише для читання"},
        {"the file is read only", "лише для читання"},
        {"disk I/O error", "Помилка читання або запису диска"},
        {"database or disk is full", "не вистачає місця"},
        {"unable to open database file Error opening database", "Не вдалося відкрити файл бази даних"},
        {"database disk image is malformed", "пошкоджено"},
        {"no such table: employee Unable to execute statement", "Не вдалося виконати дію з базою даних"},
        {"The statement was not run: an earlier statement of its transaction failed",
         "Не вдалося виконати дію з базою даних"},
        // The file's own name in the driver's text says nothing of the cause.
        {"/srv/busy/readonly/Virlan.db: unable to open database file", "Не вдалося відкрити файл бази даних",
         QStringLiteral("/srv/busy/readonly/Virlan.db")},
        // A sentence of our own is already what the person reads.
        {"Таблиця \"employee\" недоступна", nullptr},
    };
    const QRegularExpression latinWord(QStringLiteral("\\b[A-Za-z]{3,}\\b"));
    for (const auto& c : cases) {
        const QString technical = QString::fromUtf8(c.technical);
        SCOPED_TRACE(c.technical);
        testing::internal::CaptureStderr();
        const QString text = DatabaseErrorText(technical, c.path);
        const QString log = QString::fromLocal8Bit(testing::internal::GetCapturedStderr().c_str());
        if (!c.cause) {
            EXPECT_EQ(text, technical);
            EXPECT_TRUE(log.isEmpty()) << log.toStdString();
            continue;
        }
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.cause))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\"") + c.path + QStringLiteral("\"")))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QLatin1Char('.'))) << text.toStdString();
        QString withoutPath = text;
        withoutPath.remove(c.path);
        EXPECT_FALSE(latinWord.match(withoutPath).hasMatch()) << text.toStdString();
        // Whoever looks after the machine finds the driver's own words.
        EXPECT_TRUE(log.contains(technical)) << log.toStdString();
    }
}
