// The calendar tab's editing: which popup commands a day offers, and the holidays and
// transfers the commands store, on a real database.
#include "qzmain.h"
#include "ui_qzmain.h"

#include "DialogScript.h"
#include "InputDialogs.h"
#include "TKGrid.h"
#include "TestSupport.h"
#include "UnitCalendar.h"
#include "UnitFunction.h"
#include "UnitSQLLite3.h"
#include "VerifyBase.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>

namespace
{

class CalendarTabTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SetToday(QDate(2024, 3, 15));
        ASSERT_TRUE(VerifyDatabase());
        w = std::make_unique<TFormqzmain>();
    }
    void TearDown() override
    {
        SetCalendarDialogAnswerer(nullptr);
        w.reset();
        SetToday(QDate());
        CloseLocalDatabase();
    }

    void Exec(const QString& sql)
    {
        TSQLQuery q;
        ASSERT_TRUE(ExecLocalSql(q, sql)) << sql.toStdString();
    }

    void Build(const QDate& first)
    {
        TCalendarTargets t;
        t.kgcal = w->kgcal;
        t.kgHol = w->kgHol;
        t.kgCD = w->kgCD;
        t.EditStarDay = w->ui->EditStarDay;
        BuildMonthCalendar(first, t);
    }

    // The kgcal cell that shows the given day of the built month.
    QPoint CellOf(int day) const
    {
        for (int r = 1; r < w->kgcal->RowCount(); ++r)
            for (int c = 1; c <= 7; ++c) {
                const TTypDay* d = CalendarCellDay(c, r);
                if (d && d->Kind != QLatin1String("X") && w->kgcal->Cells(c, r) == QString::number(day))
                    return QPoint(c, r);
            }
        return QPoint(-1, -1);
    }

    void RightClickDay(int day)
    {
        const QPoint p = CellOf(day);
        w->kgcalMouseDown(Qt::RightButton, p.x(), p.y());
        w->PopupMenuCalend->close();
    }

    // Rows of a table as "a,b,c" texts, in the order of the columns asked for.
    QStringList Rows(const QString& sql)
    {
        return SecondConnection(LocalDatabasePath()).JoinedRows(sql, QLatin1Char(','));
    }

    TempProgramFolder folder;
    std::unique_ptr<TFormqzmain> w;
};

} // namespace

TEST_F(CalendarTabTest, PopupCommandsFollowTheKindOfTheDay)
{
    // March 2024: 8th a holiday; Saturday 2nd moved to Monday 4th (CW/CV); the 11th a
    // holiday that is also a side of a transfer (CH).
    Exec(QStringLiteral(
        "INSERT INTO holiday (iday, imonth, iyear) VALUES ('8','3','2024'), ('11','3','2024')"));
    Exec(QStringLiteral("INSERT INTO chday (outday, outmonth, outyear, inday, inmonth, inyear) VALUES "
                        "('2','3','2024','4','3','2024'), ('11','3','2024','16','3','2024')"));
    Build(QDate(2024, 3, 1));
    struct Case {
        int day;
        bool add, del, from, to, delTransfer;
    } cases[] = {
        {5, true, false, true, true, false},  // working day
        {9, true, false, true, true, false},  // Saturday
        {8, false, true, true, true, false},  // holiday
        {2, true, false, false, false, true}, // moved day
        {4, true, false, false, false, true},
        {11, false, true, false, false, true}, // holiday that is a side of a transfer
    };
    for (const Case& c : cases) {
        RightClickDay(c.day);
        EXPECT_EQ(w->ui->MenuItem1->isEnabled(), c.add) << c.day;
        EXPECT_EQ(w->ui->MenuItem2->isEnabled(), c.del) << c.day;
        EXPECT_EQ(w->ui->MenuItem4->isEnabled(), c.from) << c.day;
        // "Перенести на" stays hidden, and a hidden command is never enabled.
        EXPECT_FALSE(w->ui->MenuItem5->isVisible());
        EXPECT_FALSE(w->ui->MenuItem5->isEnabled()) << c.to;
        EXPECT_EQ(w->ui->MenuItem6->isEnabled(), c.delTransfer) << c.day;
        EXPECT_EQ(w->ui->EditEditDay->text(), DateToText(QDate(2024, 3, c.day)));
    }
    EXPECT_EQ(w->ui->MenuItem4->text(), QStringLiteral("Перенести з 11.03.2024 на"));
    EXPECT_EQ(w->ui->MenuItem1->text(), QStringLiteral("Додати свято 11.03.2024"));
}

TEST_F(CalendarTabTest, OtherMonthsDaysAndLeftClicksOpenNothing)
{
    Build(QDate(2024, 3, 1));
    w->ui->EditEditDay->setText(QStringLiteral("untouched"));
    w->kgcalMouseDown(Qt::RightButton, 1, 1); // Monday 26 February
    EXPECT_EQ(w->ui->EditEditDay->text(), QStringLiteral("untouched"));
    const QPoint p = CellOf(5);
    w->kgcalMouseDown(Qt::LeftButton, p.x(), p.y());
    EXPECT_EQ(w->ui->EditEditDay->text(), QStringLiteral("untouched"));
    EXPECT_FALSE(w->PopupMenuCalend->isVisible());
}

TEST_F(CalendarTabTest, HolidaysAreAddedOnceAndDeleted)
{
    Build(QDate(2024, 3, 1));
    RightClickDay(8);
    w->MenuItem1Click();
    RightClickDay(8);
    EXPECT_FALSE(w->ui->MenuItem1->isEnabled());
    w->ui->EditEditDay->setText(QStringLiteral("08.03.2024"));
    w->MenuItem1Click(); // a second add finds the holiday and adds nothing
    EXPECT_EQ(Rows(QStringLiteral("SELECT iday, imonth, iyear FROM holiday")),
              QStringList{QStringLiteral("8,3,2024")});
    EXPECT_EQ(w->kgHol->Cells(0, 1), QStringLiteral("08.03.2024"));
    EXPECT_EQ(CalendarCellDay(CellOf(8).x(), CellOf(8).y())->Kind, QStringLiteral("H"));

    // Deleted from the side list through its popup.
    w->kgHolMouseDown(Qt::RightButton, 0, 1);
    w->PopupMenuHoliday->close();
    EXPECT_EQ(w->ui->MenuItem7->text(), QStringLiteral("Видалити 08.03.2024"));
    w->MenuItem7Click();
    EXPECT_TRUE(Rows(QStringLiteral("SELECT iday FROM holiday")).isEmpty());
    EXPECT_TRUE(CalendarCellDay(CellOf(8).x(), CellOf(8).y())->Kind.isEmpty());
}

TEST_F(CalendarTabTest, TransfersJoinAWorkingDayAndADayOff)
{
    Build(QDate(2024, 3, 1));
    QString title;
    QDate answer(2024, 3, 4);
    SetCalendarDialogAnswerer([&](const QString& t, const QString& cancel) {
        title = t;
        EXPECT_EQ(cancel, QStringLiteral("Скасувати"));
        return answer;
    });
    RightClickDay(2); // Saturday 2 March to Monday 4 March
    w->MenuItem4Click();
    EXPECT_EQ(title, QStringLiteral("З 02.03.2024 на"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT outday, outmonth, outyear, inday, inmonth, inyear FROM chday")),
              QStringList{QStringLiteral("2,3,2024,4,3,2024")});
    EXPECT_EQ(CalendarCellDay(CellOf(2).x(), CellOf(2).y())->Kind, QStringLiteral("CW"));

    // Two working days, the same day, and a cancelled dialog store nothing.
    for (const QDate& chosen : {QDate(2024, 3, 5), QDate(2024, 3, 6), QDate()}) {
        answer = chosen;
        RightClickDay(6);
        w->MenuItem4Click();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT outday FROM chday")).size(), 1);

    // A transfer across two months, then deleting by either end removes every transfer there.
    answer = QDate(2024, 4, 6);
    RightClickDay(29);
    w->MenuItem4Click();
    EXPECT_EQ(Rows(QStringLiteral("SELECT outday, outmonth, inday, inmonth FROM chday ORDER BY outday")),
              (QStringList{QStringLiteral("2,3,4,3"), QStringLiteral("29,3,6,4")}));
    RightClickDay(4);
    EXPECT_TRUE(w->ui->MenuItem6->isEnabled());
    w->MenuItem6Click();
    EXPECT_EQ(Rows(QStringLiteral("SELECT outday FROM chday")), QStringList{QStringLiteral("29")});
    EXPECT_EQ(w->kgCD->Cells(0, 1), QStringLiteral("29.03.2024"));
    w->kgCDMouseDown(Qt::RightButton, 1, 1);
    w->PopupMenuCD->close();
    EXPECT_EQ(w->ui->MenuItem8->text(), QStringLiteral("Видалити (29.03.2024) - (06.04.2024)"));
    w->MenuItem8Click();
    EXPECT_TRUE(Rows(QStringLiteral("SELECT outday FROM chday")).isEmpty());
}

TEST_F(CalendarTabTest, HeaderRowsAndUnreadableDaysRunNoStatement)
{
    Exec(QStringLiteral("INSERT INTO holiday (iday, imonth, iyear) VALUES ('8','3','2024')"));
    Build(QDate(2024, 3, 1));
    w->ui->EditEditDay->setText(QStringLiteral("old"));
    w->kgHolMouseDown(Qt::RightButton, 0, 0); // the header row
    EXPECT_EQ(w->ui->EditEditDay->text(), QStringLiteral("old"));
    w->ui->EditEditDay->setText(QStringLiteral("   Дні:"));
    w->MenuItem2Click();
    w->MenuItem6Click();
    EXPECT_EQ(Rows(QStringLiteral("SELECT iday FROM holiday")), QStringList{QStringLiteral("8")});
}

TEST_F(CalendarTabTest, ButtonsActOnTheCurrentDay)
{
    Build(QDate(2024, 3, 1));
    const QPoint p = CellOf(8);
    w->kgcal->SetCurrentCell(p.x(), p.y());
    w->sbAdd4Click();
    w->sbAdd4Click();
    EXPECT_EQ(Rows(QStringLiteral("SELECT iday FROM holiday")), QStringList{QStringLiteral("8")});
    w->kgcal->SetCurrentCell(p.x(), p.y());
    w->sbDel4Click();
    EXPECT_TRUE(Rows(QStringLiteral("SELECT iday FROM holiday")).isEmpty());
}
