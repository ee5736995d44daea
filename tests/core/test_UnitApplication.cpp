// The general error handler of the application object: an error of our own kinds that
// leaves an event handler is shown in the message dialog and the program goes on.
#include "UnitApplication.h"

#include "DialogScript.h"
#include "TabelErrors.h"
#include "UnitDatabaseError.h"
#include "UnitSQLLite3.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace
{

// An object whose event handler fails as an operation of the program would.
class FailingReceiver : public QObject
{
  public:
    std::function<void()> Fail;
    int Handled = 0;

  protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++Handled;
        if (Fail)
            Fail();
        return true;
    }
};

// One delivery the way the application object makes it.
bool Deliver(QObject* receiver, QEvent* event)
{
    return NotifyGuarded([&] { return qApp->QApplication::notify(receiver, event); });
}

} // namespace

TEST(UnitApplication, OwnErrorsOfEveryKindAreShownWithTheirTextAndTheProgramGoesOn)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        QString text;
    };
    const QString text = QStringLiteral("Помилка бази даних: таблиця \"employee\" недоступна");
    const Case cases[] = {
        {"database", [&] { throw EDatabaseError(text); }, text},
        {"conversion", [] { throw EConvertError(QStringLiteral("\"7,5a\" не є числом")); },
         QStringLiteral("\"7,5a\" не є числом")},
        {"automation", [] { throw EAutomationError(QStringLiteral("Закладку не знайдено")); },
         QStringLiteral("Закладку не знайдено")},
        {"file", [] { throw EFileError(QStringLiteral("Файл /tmp/x.xls зайнятий")); },
         QStringLiteral("Файл /tmp/x.xls зайнятий")},
        // English texts never reach the user: the database's become a sentence naming the
        // cause and the file, any other a plain sentence (the text goes to standard error).
        {"database in English", [] { throw EDatabaseError(QStringLiteral("database is locked")); },
         DatabaseErrorText(QStringLiteral("database is locked"), LocalDatabasePath())},
        {"other", [] { throw std::runtime_error("out of range"); },
         QStringLiteral("Внутрішня помилка програми. Дію не виконано.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript dialogs;
        FailingReceiver receiver;
        receiver.Fail = c.fail;
        QEvent event(QEvent::User);
        EXPECT_FALSE(Deliver(&receiver, &event));
        ASSERT_EQ(dialogs.Calls.size(), 1);
        EXPECT_EQ(dialogs.Calls[0].Caption, QStringLiteral("Помилка"));
        EXPECT_EQ(dialogs.Calls[0].Text, c.text);
        EXPECT_EQ(dialogs.Calls[0].DlgType, mtError);
        EXPECT_EQ(dialogs.Calls[0].Buttons, mbOK);

        // The next event is handled as usual.
        receiver.Fail = nullptr;
        QEvent next(QEvent::User);
        EXPECT_TRUE(Deliver(&receiver, &next));
        EXPECT_EQ(receiver.Handled, 2);
        EXPECT_EQ(dialogs.Calls.size(), 1);
    }
}

TEST(UnitApplication, DeliveryWithoutErrorShowsNothingAndKeepsItsResult)
{
    DialogScript dialogs;
    EXPECT_TRUE(NotifyGuarded([] { return true; }));
    EXPECT_FALSE(NotifyGuarded([] { return false; }));
    EXPECT_TRUE(dialogs.Calls.isEmpty());
}

TEST(UnitApplication, AnErrorWhileTheErrorIsShownIsCaughtToo)
{
    // The dialog runs its own event loop; a handler failing there is shown in its turn
    // instead of ending the program.
    DialogScript outer;
    int nested = 0;
    SetMyDialogAnswerer([&](const TMyDialogCall& call) {
        outer.Calls << call;
        if (++nested == 1)
            NotifyGuarded([]() -> bool { throw EFileError(QStringLiteral("second")); });
        return int(mrOK);
    });
    NotifyGuarded([]() -> bool { throw EConvertError(QStringLiteral("first")); });
    ASSERT_EQ(outer.Calls.size(), 2);
    EXPECT_EQ(outer.Calls[0].Text, QStringLiteral("first"));
    EXPECT_EQ(outer.Calls[1].Text, QStringLiteral("second"));
}

TEST(UnitApplication, ProgramShowsAnErrorOfItsEventLoopAndRunsOn)
{
    // The real application object and its message loop, in a program of their own.
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(APP_ERROR_PROBE), QStringList());
    ASSERT_TRUE(probe.waitForFinished(-1));
    const QStringList lines =
        QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 7) << "the loop ran on to its end";
    EXPECT_EQ(lines, (QStringList{QStringLiteral("dialog|Помилка|Таблиця \"employee\" недоступна|1|4"),
                                  QStringLiteral("went on")}));
}

TEST(UnitApplication, QtsOwnTextsAreUkrainianUnderEveryLocaleAndStoredFormsStayFixed)
{
    // The machine's locale must not decide the language, nor the program's date and number forms.
    for (const char* locale : {"C", "en_US.UTF-8", "uk_UA.UTF-8"}) {
        SCOPED_TRACE(locale);
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
        env.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
        env.remove(QStringLiteral("LANGUAGE"));
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(APP_LANGUAGE_PROBE), QStringList());
        ASSERT_TRUE(probe.waitForFinished(-1));
        EXPECT_EQ(probe.exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const auto values = [&lines](const QString& key) {
            QStringList found;
            for (const QString& line : lines)
                if (line.startsWith(key + QLatin1Char('|')))
                    found << line.mid(key.size() + 1);
            return found;
        };
        EXPECT_EQ(values("loaded"), QStringList{"yes"});
        EXPECT_EQ(values("cancel"), QStringList{"Скасувати"});
        EXPECT_EQ(values("save"), QStringList{"Зберегти"});
        EXPECT_EQ(values("open"), QStringList{"Відкрити"});
        EXPECT_TRUE(values("input").contains("Скасувати")) << values("input").join(",").toStdString();
        EXPECT_EQ(values("month"), QStringList{"березень"});
        EXPECT_EQ(values("day"), QStringList{"пн"});
        EXPECT_EQ(values("date"), QStringList{"05.03.2024"});
        EXPECT_EQ(values("iso"), QStringList{"2024-03-05"});
        EXPECT_EQ(values("number"), QStringList{"7.5"});
    }
}
