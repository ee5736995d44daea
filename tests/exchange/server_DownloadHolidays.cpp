// The holidays download of the calendar tab against a real MariaDB and a real local
// database: what is added, what is kept out, and what the user sees when it fails.
#include "MariaDbServer.h"
#include "StallingProxy.h"
#include "qzmain.h"
#include "ui_qzmain.h"

#include "DialogScript.h"
#include "TKGrid.h"
#include "TestSupport.h"
#include "UnitCalendar.h"
#include "UnitFunction.h"
#include "UnitMarquee.h"
#include "UnitSQL.h"
#include "UnitSQLLite3.h"
#include "VerifyBase.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace
{

class DownloadHolidaysTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestServer().Running());
        TestServer().ClearTables();
        SetToday(QDate(2024, 3, 15));
        WriteServerSettings(folder, QStringLiteral("127.0.0.1"), TestServer().Port(),
                            QString::fromLatin1(MariaDbServer::Password));
        ASSERT_TRUE(VerifyDatabase());
        w = std::make_unique<TFormqzmain>();
        Formqzmain = w.get();
        sqlForm = std::make_unique<TFormSQL>();
        TCalendarTargets t;
        t.kgcal = w->kgcal;
        t.kgHol = w->kgHol;
        t.kgCD = w->kgCD;
        t.EditStarDay = w->ui->EditStarDay;
        BuildMonthCalendar(QDate(2024, 3, 1), t);
    }
    void TearDown() override
    {
        sqlForm.reset();
        Formqzmain = nullptr;
        w.reset();
        SetToday(QDate());
        CloseLocalDatabase();
    }

    void Local(const QString& sql)
    {
        TSQLQuery q;
        ASSERT_TRUE(ExecLocalSql(q, sql)) << sql.toStdString();
    }
    QStringList Rows(const QString& sql)
    {
        return SecondConnection(LocalDatabasePath()).JoinedRows(sql, QLatin1Char(','));
    }
    QStringList Holidays()
    {
        return Rows(QStringLiteral("SELECT iday, imonth, iyear FROM holiday ORDER BY rowid"));
    }
    QStringList Transfers()
    {
        return Rows(QStringLiteral(
            "SELECT outday, outmonth, outyear, inday, inmonth, inyear FROM chday ORDER BY rowid"));
    }
    void Download() { w->ui->Button2->click(); }

    // The kind of a day of the month the calendar shows.
    QString KindOf(int day) const
    {
        for (int r = 1; r < w->kgcal->RowCount(); ++r)
            for (int c = 1; c <= 7; ++c) {
                const TTypDay* d = CalendarCellDay(c, r);
                if (d && d->Kind != QLatin1String("X") && w->kgcal->Cells(c, r) == QString::number(day))
                    return d->Kind;
            }
        return QStringLiteral("?");
    }

    TempProgramFolder folder;
    std::unique_ptr<TFormqzmain> w;
    std::unique_ptr<TFormSQL> sqlForm;
};

} // namespace

TEST_F(DownloadHolidaysTest, AddsWhatIsMissingWithTheServersTextsAndShowsIt)
{
    Local(QStringLiteral("INSERT INTO holiday (iday, imonth, iyear) VALUES ('8','3','2024')"));
    TestServer().Exec(
        QStringLiteral("INSERT INTO vovoder.holiday VALUES ('8','3','2024'), ('1','5','2024'), "
                       "(' 9','3','2024'), ('1','5','2024'), ('09','03','2024'), ('31','2','2024'), "
                       "('п''ять','3','2024'), (NULL,'3','2024')"));
    TestServer().Exec(QStringLiteral("INSERT INTO vovoder.chday VALUES ('2','3','2024','4','3','2024'), "
                                     "('30','2','2024','4','3','2024')"));
    DialogScript dialogs;
    Download();
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    // Present and invalid rows are left out; a date the server has twice is added once, as
    // the server wrote it; one written with a blank or a leading zero in the stored form
    // the calendar matches.
    EXPECT_EQ(Holidays(), (QStringList{QStringLiteral("8,3,2024"), QStringLiteral("1,5,2024"),
                                       QStringLiteral("9,3,2024")}));
    EXPECT_EQ(Transfers(), QStringList{QStringLiteral("2,3,2024,4,3,2024")});

    // The calendar shows them at once.
    EXPECT_EQ(w->kgHol->Cells(0, 2), QStringLiteral("09.03.2024"));
    EXPECT_EQ(KindOf(9), QStringLiteral("H"));
    EXPECT_EQ(KindOf(2), QStringLiteral("CW"));
    EXPECT_EQ(KindOf(4), QStringLiteral("CV"));
    EXPECT_EQ(w->kgCD->Cells(0, 1), QStringLiteral("02.03.2024"));

    // A second download adds nothing.
    Download();
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    EXPECT_EQ(Holidays().size(), 3);
    EXPECT_EQ(Transfers().size(), 1);
}

TEST_F(DownloadHolidaysTest, ALocalTransferSharingOneDateOnEitherSideKeepsTheServersOut)
{
    // The local transfer: from 23.03.2024 to 16.03.2024.
    struct Case {
        const char* what;
        const char* serverRow; // out-date, then in-date
        bool added;
    } cases[] = {
        {"same date moved from", "'23','3','2024','30','3','2024'", false},
        {"moved from the local one's target", "'16','3','2024','18','3','2024'", false},
        {"same target", "'11','3','2024','16','3','2024'", false},
        {"moved to the local one's source", "'25','3','2024','23','3','2024'", false},
        {"no shared date", "'9','11','2024','11','11','2024'", true},
    };
    DialogScript dialogs;
    for (const Case& c : cases) {
        Local(QStringLiteral("DELETE FROM chday"));
        Local(QStringLiteral("INSERT INTO chday (outday, outmonth, outyear, inday, inmonth, inyear) "
                             "VALUES ('23','3','2024','16','3','2024')"));
        TestServer().ClearTables();
        TestServer().Exec(
            QStringLiteral("INSERT INTO vovoder.chday VALUES (%1)").arg(QString::fromLatin1(c.serverRow)));
        Download();
        EXPECT_EQ(Transfers().size(), c.added ? 2 : 1) << c.what;
        EXPECT_EQ(Transfers().first(), QStringLiteral("23,3,2024,16,3,2024")) << c.what;
    }
    EXPECT_TRUE(dialogs.Calls.isEmpty());
}

TEST_F(DownloadHolidaysTest, UnreachableServerIsToldAndAddsNothing)
{
    TestServer().Exec(QStringLiteral("INSERT INTO vovoder.holiday VALUES ('1','5','2024')"));
    sqlForm.reset();
    WriteServerSettings(folder, QStringLiteral("127.0.0.1"), MariaDbServer::FreePort(),
                        QString::fromLatin1(MariaDbServer::Password));
    sqlForm = std::make_unique<TFormSQL>();
    DialogScript dialogs;
    Download();
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Caption, QStringLiteral("Помилка"));
    EXPECT_TRUE(dialogs.Calls[0].Text.startsWith(QStringLiteral("Немає з’єднання з сервером видавця.")))
        << dialogs.Calls[0].Text.toStdString();
    EXPECT_EQ(dialogs.Calls[0].DlgType, mtError);
    EXPECT_TRUE(Holidays().isEmpty());
}

TEST_F(DownloadHolidaysTest, AFailureHalfWayAddsNothing)
{
    TestServer().Exec(
        QStringLiteral("INSERT INTO vovoder.holiday VALUES ('1','5','2024'), ('9','5','2024')"));
    TestServer().Exec(QStringLiteral("INSERT INTO vovoder.chday VALUES ('2','3','2024','4','3','2024')"));
    DialogScript dialogs;

    // The second server table cannot be read: the holidays already read are not added.
    {
        TestServer().Exec(QStringLiteral("RENAME TABLE vovoder.chday TO vovoder.chday_away"));
        struct RenameBack {
            ~RenameBack()
            {
                TestServer().Exec(QStringLiteral("RENAME TABLE vovoder.chday_away TO vovoder.chday"));
            }
        } back;
        Download();
    }
    ASSERT_EQ(dialogs.Calls.size(), 1);
    // Which table, in the program's words: the server's English text stays out.
    EXPECT_EQ(
        dialogs.Calls[0].Text,
        QStringLiteral("Свята та перенесення з сервера не завантажено.\nСервер видавця не видав таблицю "
                       "«vovoder.chday»: її немає або вона не така, як очікує програма."));
    EXPECT_TRUE(Holidays().isEmpty());
    EXPECT_TRUE(Transfers().isEmpty());

    // The local file refuses the second holiday: the first one does not stay either.
    Local(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON holiday WHEN NEW.iday = '9' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Download();
    ASSERT_EQ(dialogs.Calls.size(), 2);
    EXPECT_EQ(dialogs.Calls[1].Caption, QStringLiteral("Помилка"));
    EXPECT_TRUE(Holidays().isEmpty());
    EXPECT_TRUE(Transfers().isEmpty());

    // Once the file takes them, one download brings everything.
    Local(QStringLiteral("DROP TRIGGER refuse"));
    Download();
    EXPECT_EQ(dialogs.Calls.size(), 2);
    EXPECT_EQ(Holidays(), (QStringList{QStringLiteral("1,5,2024"), QStringLiteral("9,5,2024")}));
    EXPECT_EQ(Transfers().size(), 1);
}

// A server that takes the login and then answers nothing: the download gives up within
// its bound while the window goes on being painted and shows the wait window, tells the
// user, and adds nothing.
TEST_F(DownloadHolidaysTest, StalledServerIsGivenUpWhileTheWindowGoesOn)
{
    TestServer().Exec(QStringLiteral("INSERT INTO vovoder.holiday VALUES ('1','5','2024')"));
    StallingProxy proxy(TestServer().Port());
    // The bound's own length does not matter; it is long enough for the window to tick.
    const ScopedSetting<int> bound(ServerDownloadBoundMs, 8000);
    sqlForm.reset();
    WriteServerSettings(folder, QStringLiteral("127.0.0.1"), proxy.Port(),
                        QString::fromLatin1(MariaDbServer::Password));
    sqlForm = std::make_unique<TFormSQL>();
    w->show();
    DialogScript dialogs;

    // The window's own timers go on meanwhile, and the wait window is up and says why.
    int ticks = 0;
    bool waitShown = false;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        ++ticks;
        if (FormMarquee && FormMarquee->isVisible())
            for (const QLabel* label : FormMarquee->findChildren<QLabel*>())
                waitShown = waitShown ||
                            label->text() == QStringLiteral("Завантаження свят та перенесень із сервера.");
    });
    beat.start(200);
    QElapsedTimer t;
    t.start();
    Download();
    const qint64 took = t.elapsed();
    beat.stop();

    EXPECT_GE(proxy.Stalled(), 1) << "the login went through and the statement stalled";
    EXPECT_LT(took, ServerDownloadBoundMs + 10000)
        << "given up within its bound, not after ten read timeouts";
    EXPECT_GT(ticks, 20) << "the window's event loop ran while it waited";
    EXPECT_TRUE(waitShown);
    EXPECT_FALSE(FormMarquee && FormMarquee->isVisible()) << "the wait window goes again";
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Caption, QStringLiteral("Помилка"));
    EXPECT_TRUE(
        dialogs.Calls[0].Text.endsWith(QStringLiteral("Свята та перенесення з сервера не завантажено.")))
        << dialogs.Calls[0].Text.toStdString();
    EXPECT_TRUE(Holidays().isEmpty());
}

// A refused login names the account and its password setting, not the Internet.
TEST_F(DownloadHolidaysTest, RefusedLoginSaysTheAccountSettingIsWrong)
{
    TestServer().Exec(QStringLiteral("INSERT INTO vovoder.holiday VALUES ('1','5','2024')"));
    sqlForm.reset();
    WriteServerSettings(folder, QStringLiteral("127.0.0.1"), TestServer().Port(),
                        QStringLiteral("wrong password"));
    sqlForm = std::make_unique<TFormSQL>();
    DialogScript dialogs;
    Download();
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Caption, QStringLiteral("Помилка"));
    EXPECT_TRUE(
        dialogs.Calls[0].Text.startsWith(QStringLiteral("Сервер видавця не прийняв обліковий запис.")))
        << dialogs.Calls[0].Text.toStdString();
    EXPECT_FALSE(dialogs.Calls[0].Text.contains(QStringLiteral("Інтернет")));
    EXPECT_TRUE(Holidays().isEmpty());
}
