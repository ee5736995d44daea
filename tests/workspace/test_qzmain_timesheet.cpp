// The time-sheet and totals tabs of the main window offscreen, on a real local database:
// the fill of two employees, the nobody-ticked message, the question before a shown sheet
// is lost, the correction of a day's code and of hours with their recount, the free column.
#include "qzmain.h"
#include "qzmain_timesheet.h"
#include "ui_qzmain.h"

#include "DialogScript.h"
#include "TKGrid.h"
#include "TestSupport.h"
#include "UnitCalendarFill.h"
#include "UnitCalendarPersonnel.h"
#include "UnitCodeDay.h"
#include "UnitFunction.h"
#include "UnitGridLayout.h"
#include "UnitLang.h"
#include "UnitMyDialog.h"
#include "UnitSQLLite3.h"
#include "UnitUkrText.h"
#include "VerifyBase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

#include <memory>

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{
const QString Guid1 = "11111111-1111-1111-1111-111111111111";
const QString Guid2 = "22222222-2222-2222-2222-222222222222";

void Exec(const QString& sql, const QVariantList& values = {})
{
    TSQLQuery q;
    ASSERT_TRUE(ExecLocalSql(q, sql, values)) << LocalSqlLastError().toStdString();
}

class TimeSheetTabs : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SetToday(QDate(2024, 4, 15)); // the window opens on March 2024
        ASSERT_TRUE(VerifyDatabase());
        Exec("INSERT INTO holiday (iday, imonth, iyear) VALUES ('8', '3', '2024')");
        Exec("INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd1', 'Бухгалтерія')");
        Exec("INSERT INTO posada (okpo, id, nazva) VALUES ('', 'p1', 'Бухгалтер')");
        const char* sql =
            "INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, sex, tab_nom, depart, "
            "posada, stavka, nrch, date_start, date_end) "
            "VALUES ('', ?, ?, ?, ?, ?, ?, ?, 'd1', 'p1', ?, '0', '2020-01-01', '--')";
        Exec(sql, {Guid1, "1234567890", "Іваненко", "Петро", "Степанович", "1", "1", "8000"});
        Exec(sql, {Guid2, "2234567890", "Коваль", "Олена", "Ігорівна", "2", "2", "6000"});
        Exec("INSERT INTO neyav (okpo, guid, type_neyav, date_start, date_end) "
             "VALUES ('', ?, '08', '2024-03-11', '2024-03-15')",
             {Guid2});

        w = std::make_unique<TFormqzmain>();
        Form3 = new TForm3();
        FormVerifyBase = new TFormVerifyBase();
        picker = std::make_unique<TFormCodeDay>();
        FormCodeDay = picker.get();
        w->show();
        w->Timer1Timer();
        w->FinishPersonnelLoad();
        ASSERT_EQ(w->sgPer->rowCount(), 2);
        dialogs.Calls.clear();
    }
    void TearDown() override
    {
        TFormCodeDay::SetAnswerer(nullptr);
        FormCodeDay = nullptr;
        picker.reset();
        w.reset();
        delete FormVerifyBase;
        FormVerifyBase = nullptr;
        delete Form3;
        Form3 = nullptr;
        SetToday(QDate());
        CloseLocalDatabase();
    }
    TKGrid& kg1() { return *w->kg1; }
    TKGrid& kg2() { return *w->kg2; }
    // The kg1 row of employee k (in list order) that holds day d's code.
    int CodeRow(int k, int d) { return DayCodeRow(EmployeeFirstRow(k), d); }
    void Fill()
    {
        w->ui->Button1->click();
        ASSERT_TRUE(w->SheetShown());
    }
    // The user picks another month in the list.
    void ChooseMonth(int index)
    {
        w->cbMonthGetItems();
        w->ui->cbMonth->setCurrentIndex(index);
        w->cbMonthChange();
    }

    TempProgramFolder folder;
    DialogScript dialogs;
    std::unique_ptr<TFormqzmain> w;
    std::unique_ptr<TFormCodeDay> picker;
};
} // namespace

TEST_F(TimeSheetTabs, FillsTwoEmployees)
{
    Fill();
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    ASSERT_EQ(kg1().RowCount(), 10);
    ASSERT_EQ(kg2().RowCount(), 10);
    // Personnel numbers order the list: Іваненко first.
    EXPECT_EQ(kg1().Cells(1, 2), "Іваненко");
    EXPECT_EQ(kg1().Cells(1, 6), "Коваль");
    EXPECT_EQ(kg1().Cells(Kg1ColGuid, 9), Guid2);
    EXPECT_EQ(kg1().Cells(DayCol(7), CodeRow(1, 7)), "Р");
    EXPECT_EQ(kg1().Cells(DayCol(7), CodeRow(1, 7) + 1), "7");
    EXPECT_EQ(kg1().Cells(DayCol(8), CodeRow(1, 8)), "ВВ");
    EXPECT_EQ(kg1().Cells(DayCol(11), CodeRow(2, 11)), "В");
    EXPECT_EQ(kg1().Cells(DayCol(31), CodeRow(2, 31)), "ВВ");
    EXPECT_EQ(kg2().Cells(1, 4), "Іваненко П.С.");
    EXPECT_EQ(kg2().Cells(3, 4), "20");
    EXPECT_EQ(kg2().Cells(4, 4), "159");
    EXPECT_EQ(kg2().Cells(3, 6), "15");
    EXPECT_EQ(kg2().Cells(10, 6), "5");
    EXPECT_EQ(kg2().Cells(1, 8), "Разом:");
    EXPECT_EQ(kg2().Cells(3, 8), "35");
    EXPECT_EQ(kg2().Cells(22, 8), "14000");
    EXPECT_EQ(SheetDayFrom, 1);
    EXPECT_EQ(SheetDayTo, 31);
}

// The sheet remembers the department it was filled with: the printout's header names that
// one, whatever the filter shows by the time the sheet is printed.
TEST_F(TimeSheetTabs, TheFillKeepsItsDepartment)
{
    ASSERT_GE(w->ui->ComboBoxDep->findText("Бухгалтерія"), 1);
    w->ui->ComboBoxDep->setCurrentIndex(w->ui->ComboBoxDep->findText("Бухгалтерія"));
    Fill();
    EXPECT_EQ(SheetDepartment, "Бухгалтерія");
    w->ui->ComboBoxDep->setCurrentIndex(0);
    EXPECT_EQ(SheetDepartment, "Бухгалтерія");

    dialogs.Answer(mrYes);   // the shown sheet may go
    w->ui->Button1->click(); // filled again on "Загальний": all departments
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(SheetDepartment, QString());
}

TEST_F(TimeSheetTabs, NobodyTicked)
{
    for (int row = 0; row < w->sgPer->rowCount(); ++row)
        SetTickCell(w->sgPer, row, false);
    w->ui->Button1->click();
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Caption, "Табель не створено");
    EXPECT_EQ(dialogs.Calls[0].Text, "Не відмічено жодного працівника (розділ \"Персонал\").");
    EXPECT_EQ(dialogs.Calls[0].DlgType, mtInformation);
    EXPECT_EQ(dialogs.Calls[0].Buttons, mbOK);
    EXPECT_FALSE(w->SheetShown());
}

// A fill the database refuses is told in the program's words; the grids show no sheet.
TEST_F(TimeSheetTabs, AFillTheDatabaseRefusesIsToldInUkrainian)
{
    Exec("DROP TABLE neyav");
    w->ui->Button1->click();
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Caption, "Помилка");
    EXPECT_EQ(dialogs.Calls[0].Text, "Не вдалося виконати дію з базою даних \"" +
                                         QDir::toNativeSeparators(LocalDatabasePath()) + "\".");
    EXPECT_EQ(dialogs.Calls[0].DlgType, mtError);
    EXPECT_FALSE(w->SheetShown());
}

TEST_F(TimeSheetTabs, FillAgainAsksFirst)
{
    Fill();
    kg1().SetCells(DayCol(1), CodeRow(1, 1), "ПР");
    dialogs.Answer(mrNo);
    w->ui->Button1->click();
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Caption, "Попередження");
    EXPECT_EQ(dialogs.Calls[0].Text, "Дані табеля буде втрачено. Продовжити?");
    EXPECT_EQ(dialogs.Calls[0].DlgType, mtConfirmation);
    EXPECT_EQ(dialogs.Calls[0].Buttons, mbYes | mbNo);
    EXPECT_EQ(kg1().Cells(DayCol(1), CodeRow(1, 1)), "ПР");
    dialogs.Answer(mrYes);
    w->ui->Button1->click();
    EXPECT_EQ(kg1().Cells(DayCol(1), CodeRow(1, 1)), "Р");
}

TEST_F(TimeSheetTabs, MonthAndYearChange)
{
    // No sheet: no question.
    ChooseMonth(1);
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    EXPECT_EQ(w->ui->EditStarDay->text(), "01.02.2024");
    EXPECT_EQ(w->ui->SpinEdit2->value(), 29);
    ChooseMonth(2);
    Fill();

    // The same month again does nothing.
    ChooseMonth(2);
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    EXPECT_TRUE(w->SheetShown());

    dialogs.Answer(mrNo);
    ChooseMonth(5);
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Text, "Дані табеля буде втрачено. Продовжити?");
    EXPECT_EQ(w->ui->cbMonth->currentIndex(), 2);
    EXPECT_EQ(w->ui->EditStarDay->text(), "01.03.2024");
    EXPECT_TRUE(w->SheetShown());

    dialogs.Answer(mrNo);
    w->seYearEnter();
    w->ui->seYear->setValue(2023);
    ASSERT_EQ(dialogs.Calls.size(), 2);
    EXPECT_EQ(w->ui->seYear->value(), 2024);
    EXPECT_TRUE(w->SheetShown());

    dialogs.Answer(mrYes);
    ChooseMonth(5);
    EXPECT_FALSE(w->SheetShown());
    EXPECT_EQ(kg1().RowCount(), 3);
    EXPECT_EQ(kg2().RowCount(), 5);
    EXPECT_EQ(w->ui->EditStarDay->text(), "01.06.2024");
    EXPECT_EQ(w->ui->SpinEdit1->value(), 1);
    EXPECT_EQ(w->ui->SpinEdit2->value(), 30);
    EXPECT_EQ(kg1().Cells(19, 1), "X");
    EXPECT_EQ(w->sgPer->rowCount(), 2);

    w->seYearEnter();
    w->ui->seYear->setValue(2023);
    EXPECT_EQ(dialogs.Calls.size(), 3); // no sheet: no new question
    EXPECT_EQ(w->ui->EditStarDay->text(), "01.06.2023");
}

namespace
{
// One notch of the mouse wheel over the middle of a widget (up for a positive delta).
void Wheel(QWidget* widget, int delta)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent e(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &e);
}
} // namespace

// The window opened on March 2024 and a sheet is shown: whatever way the user turns the
// month or the year, an answer other than Yes leaves exactly what was shown.
TEST_F(TimeSheetTabs, ARefusedChangeByKeyboardOrWheelKeepsTheShownMonthAndYear)
{
    QComboBox* month = w->ui->cbMonth;
    QSpinBox* year = w->ui->seYear;
    ASSERT_EQ(month->currentIndex(), 2);
    EXPECT_EQ(w->PrevMonthIndex, 2);
    EXPECT_EQ(w->PrevMonthText, MonthNames[3]);
    EXPECT_EQ(w->PrevYear, 2024);
    Fill();

    const struct {
        const char* what;
        std::function<void()> act;
        bool answerNo; // else the question is closed without a button
    } cases[] = {
        {"key down on the month", [&] { QTest::keyClick(month, Qt::Key_Down); }, true},
        {"key up on the month", [&] { QTest::keyClick(month, Qt::Key_Up); }, false},
        {"page down on the month", [&] { QTest::keyClick(month, Qt::Key_PageDown); }, true},
        {"wheel down on the month", [&] { Wheel(month, -120); }, true},
        {"wheel up on the month", [&] { Wheel(month, 120); }, false},
        {"key up on the year", [&] { QTest::keyClick(year, Qt::Key_Up); }, true},
        {"key down on the year", [&] { QTest::keyClick(year, Qt::Key_Down); }, false},
        {"wheel on the year", [&] { Wheel(year, 120); }, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        dialogs.Calls.clear();
        if (k.answerNo)
            dialogs.Answer(mrNo);
        k.act();
        ASSERT_EQ(dialogs.Calls.size(), 1);
        EXPECT_EQ(dialogs.Calls[0].Text, "Дані табеля буде втрачено. Продовжити?");
        EXPECT_EQ(month->currentIndex(), 2);
        EXPECT_EQ(month->currentText(), MonthNames[3]);
        EXPECT_EQ(year->value(), 2024);
        EXPECT_EQ(w->ui->EditStarDay->text(), "01.03.2024");
        EXPECT_TRUE(w->SheetShown());
    }

    // The sheet can be filled again for the month shown.
    dialogs.Calls.clear();
    dialogs.Answer(mrYes);
    Fill();
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(kg1().Cells(1, 2), "Іваненко");

    // Yes: the change is made, and it is what a later refusal returns to.
    dialogs.Answer(mrYes);
    QTest::keyClick(month, Qt::Key_Down);
    EXPECT_EQ(month->currentIndex(), 3);
    EXPECT_EQ(w->ui->EditStarDay->text(), "01.04.2024");
    EXPECT_FALSE(w->SheetShown());
    Fill();
    dialogs.Answer(mrNo);
    Wheel(month, -120);
    EXPECT_EQ(month->currentIndex(), 3);
    EXPECT_EQ(month->currentText(), MonthNames[4]);
    EXPECT_TRUE(w->SheetShown());
}

// Employees of an earlier version without a GUID: after the start-up tick the list carries
// a GUID for each, and the fill shows each with their own name.
TEST_F(TimeSheetTabs, EmployeesWithoutGuidAreToldApartFromTheStartUpTickOn)
{
    Exec(
        "INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, sex, tab_nom, date_start, date_end) "
        "VALUES ('', '', '3123456789', 'Стара', 'Ганна', 'Іванівна', '0', '3', '2020-01-01', '--'),"
        " ('', NULL, '2987654313', 'Давній', 'Іван', 'Петрович', '1', '4', '2020-01-01', '--')");
    w->Timer1Timer();
    w->FinishPersonnelLoad();
    ASSERT_EQ(w->sgPer->rowCount(), 4);
    QStringList guids;
    for (int r = 0; r < 4; ++r) {
        const QString g = CellText(w->sgPer, PerGuid, r);
        EXPECT_EQ(g.size(), 36) << r;
        EXPECT_FALSE(guids.contains(g)) << r;
        guids << g;
    }
    Fill();
    QStringList names;
    for (int k = 1; k <= 4; ++k)
        names << kg1().Cells(1, EmployeeFirstRow(k));
    EXPECT_EQ(names, QStringList({"Іваненко", "Коваль", "Стара", "Давній"}));
}

// The month box takes only its months: a typed name chooses that month as the list
// would, anything else goes back to the month shown, and the fill is of the month shown.
TEST_F(TimeSheetTabs, TheMonthBoxAcceptsOnlyItsMonths)
{
    QComboBox* month = w->ui->cbMonth;
    ASSERT_TRUE(month->isEditable());
    // Key by key, as typed (the test library's key names are ASCII only).
    const auto keys = [&](const QString& text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, month->lineEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    };
    const auto type = [&](const QString& text, bool enter) {
        month->setFocus();
        month->lineEdit()->selectAll();
        keys(text);
        if (enter)
            QTest::keyClick(month->lineEdit(), Qt::Key_Return);
        else
            w->ui->Button1->setFocus(); // the focus leaves the box
        QCoreApplication::processEvents();
    };
    const struct {
        const char* typed;
        bool enter;
    } unknown[] = {{"абв", true}, {"абв", false}, {"13", false}, {"березень2", true}, {"  ", false}};
    for (const auto& k : unknown) {
        SCOPED_TRACE(k.typed);
        type(QString::fromUtf8(k.typed), k.enter);
        EXPECT_EQ(month->currentIndex(), 2);
        EXPECT_EQ(month->currentText(), MonthNames[3]);
        EXPECT_EQ(w->ui->EditStarDay->text(), "01.03.2024");
    }
    // Typed and not yet left: "Заповнити" fills the month shown, and the box says which.
    month->setFocus();
    month->lineEdit()->selectAll();
    keys("абв");
    EXPECT_EQ(month->currentText(), "абв");
    w->Button1Click();
    EXPECT_EQ(month->currentText(), MonthNames[3]);
    EXPECT_TRUE(w->SheetShown());
    EXPECT_EQ(kg1().Cells(1, 2), "Іваненко");

    // A month's name, in any case, chooses it after the usual question.
    dialogs.Calls.clear();
    dialogs.Answer(mrNo);
    type(MonthNames[5].toUpper(), false);
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Text, "Дані табеля буде втрачено. Продовжити?");
    EXPECT_EQ(month->currentIndex(), 2);
    EXPECT_EQ(month->currentText(), MonthNames[3]);
    dialogs.Answer(mrYes);
    type(MonthNames[5], true);
    EXPECT_EQ(month->currentIndex(), 4);
    EXPECT_EQ(w->ui->EditStarDay->text(), "01.05.2024");
    EXPECT_FALSE(w->SheetShown());
}

// Records without a GUID while the file is held by another program: the fill neither puts
// them into one block nor stops; each is left out and named, the others are filled.
TEST_F(TimeSheetTabs, EmployeesWithoutGuidOnAHeldFileAreLeftOutAndNamed)
{
    // The other program never lets go: the waits give up however long they are.
    const ScopedSetting<int> busy(LocalBusyTimeoutMs, 200), passBusy(GuidPassBusyTimeoutMs, 200);
    Exec(
        "INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, sex, tab_nom, date_start, date_end) "
        "VALUES ('', '', '3123456789', 'Стара', 'Ганна', 'Іванівна', '0', '3', '2020-01-01', '--'),"
        " ('', NULL, '2987654313', 'Давній', 'Іван', 'Петрович', '1', '4', '2020-01-01', '--')");
    {
        SecondConnection other(LocalDatabasePath());
        other.Exec("BEGIN IMMEDIATE");
        other.Exec("UPDATE holiday SET iday = iday");
        w->Timer1Timer();
        w->FinishPersonnelLoad();
        ASSERT_EQ(w->sgPer->rowCount(), 4);
        ASSERT_EQ(dialogs.Calls.size(), 1);
        EXPECT_TRUE(dialogs.Calls[0].Text.startsWith("Записи 2 працівників залишилися без ідентифікатора"))
            << dialogs.Calls[0].Text.toStdString();
        dialogs.Calls.clear();
        w->ui->Button1->click();
        other.Exec("ROLLBACK");
    }
    ASSERT_TRUE(w->SheetShown());
    EXPECT_EQ(kg1().RowCount(), 2 + 2 * 4);
    QStringList names;
    for (int k = 1; k <= 2; ++k)
        names << kg1().Cells(1, EmployeeFirstRow(k));
    EXPECT_EQ(names, QStringList({"Іваненко", "Коваль"}));
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].DlgType, mtWarning);
    const QString text = dialogs.Calls[0].Text;
    EXPECT_TRUE(text.startsWith(
        "Працівників, які в цьому місяці не працювали, до табеля не внесено:\r\n"
        "Стара Г.І.: запис, збережений попередньою версією програми, не має ідентифікатора, а "
        "надати його не вдалося (Базою даних"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\r\nДавній І.П.: запис")) << text.toStdString();

    // The file free again: the next fill gives them their GUIDs and shows all four.
    dialogs.Calls.clear();
    dialogs.Answer(mrYes);
    w->ui->Button1->click();
    EXPECT_EQ(kg1().RowCount(), 2 + 4 * 4);
    EXPECT_EQ(kg1().Cells(1, EmployeeFirstRow(4)), "Давній");
    EXPECT_EQ(dialogs.Calls.size(), 1) << "only the question before the sheet is refilled";
}

// A right click on a day's code: the picker's choice replaces it, employee 1's pair and
// "Разом:" are counted again, employee 2 stays as it was.
TEST_F(TimeSheetTabs, CorrectionOfADayAndItsRecount)
{
    Fill();
    QStringList pair2;
    for (int col = 0; col < 34; ++col)
        pair2 << kg2().Cells(col, 6) << kg2().Cells(col, 7);
    int asked = 0;
    TFormCodeDay::SetAnswerer([&] {
        ++asked;
        return 26; // "ТН"
    });

    // Header cells and hours cells only select.
    w->kg1MouseDown(Qt::RightButton, DayCol(5), 0);
    w->kg1MouseDown(Qt::RightButton, DayCol(5), 1);
    w->kg1MouseDown(Qt::RightButton, DayCol(4), CodeRow(1, 4) + 1);
    w->kg1MouseDown(Qt::LeftButton, DayCol(4), CodeRow(1, 4));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(kg1().Cells(DayCol(5), 0), "5");

    w->kg1MouseDown(Qt::RightButton, DayCol(4), CodeRow(1, 4));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(kg1().Cells(DayCol(4), CodeRow(1, 4)), "ТН");
    EXPECT_EQ(kg1().Cells(DayCol(4), CodeRow(1, 4) + 1), "8");
    EXPECT_EQ(kg2().Cells(3, 4), "19");
    EXPECT_EQ(kg2().Cells(19, 4), "1");
    EXPECT_EQ(kg2().Cells(19, 5), "8");
    EXPECT_EQ(kg2().Cells(3, 8), "34");
    EXPECT_EQ(kg2().Cells(19, 9), "8");
    QStringList after2;
    for (int col = 0; col < 34; ++col)
        after2 << kg2().Cells(col, 6) << kg2().Cells(col, 7);
    EXPECT_EQ(after2, pair2);

    // The picker closed without a choice changes nothing.
    TFormCodeDay::SetAnswerer([] { return -1; });
    w->kg1MouseDown(Qt::RightButton, DayCol(5), CodeRow(1, 5));
    EXPECT_EQ(kg1().Cells(DayCol(5), CodeRow(1, 5)), "Р");

    // Hours typed in place are counted when the editor closes.
    kg1().SetCells(DayCol(5), CodeRow(1, 5) + 1, "4,5");
    w->kg1EditorDestroy(DayCol(5), CodeRow(1, 5) + 1);
    EXPECT_EQ(kg2().Cells(4, 4), "147,5");
    EXPECT_EQ(kg2().Cells(4, 8), "266,5");
}

TEST_F(TimeSheetTabs, WhichCellsCanBeCorrected)
{
    TKGridStore g(50, 10);
    WriteKg1Headers(g);
    g.SetRowCount(10);
    ShowMonthDaysInHeader(g, 30);
    const struct {
        int Col, Row;
        bool Hours, Code;
    } cases[] = {
        {4, 3, true, false},   {4, 2, false, true},   {19, 3, false, false}, {19, 2, false, false},
        {19, 5, false, false}, {19, 4, false, false}, {18, 5, true, false},  {18, 4, false, true},
        {1, 3, false, false},  {2, 2, false, false},  {3, 4, false, false},  {5, 0, false, false},
        {5, 1, false, false},  {19, 9, false, false}, {19, 7, false, false}, {16, 9, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Kg1HoursCellEditable(g, c.Col, c.Row), c.Hours) << c.Col << "," << c.Row;
        EXPECT_EQ(Kg1CodeCellCorrectable(g, c.Col, c.Row), c.Code) << c.Col << "," << c.Row;
    }
    ShowMonthDaysInHeader(g, 31);
    EXPECT_TRUE(Kg1HoursCellEditable(g, 19, 5));
    EXPECT_TRUE(Kg1CodeCellCorrectable(g, 19, 4));
    ShowMonthDaysInHeader(g, 28);
    EXPECT_FALSE(Kg1HoursCellEditable(g, 17, 5));
    EXPECT_FALSE(Kg1CodeCellCorrectable(g, 17, 8));
    EXPECT_TRUE(Kg1CodeCellCorrectable(g, 16, 8));
}

TEST_F(TimeSheetTabs, FreeColumn)
{
    Fill();
    TFormCodeDay::SetAnswerer([] { return 7; }); // "ВД"
    w->kg1MouseDown(Qt::RightButton, DayCol(4), CodeRow(2, 4));

    const struct {
        const char* Typed;
        const char* Code;
        const char* Name;
        const char* Caption;
        bool NameEnabled;
        const char* Days; // free column of employee 2
        const char* Total;
    } steps[] = {
        {"7", "07", "", "Відрядження", true, "1", "1"},
        {"07", "07", "Поїздки", "Поїздки", true, "1", "1"},
        {"45", "", "", "", false, "", ""},
        {"8", "08", "", "Основна щорічна відпустка (ст. 6 Закону про відпустки)", true, "5", "5"},
        {"0", "", "", "", false, "", ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Typed);
        w->ui->KodVilKol->setText(s.Typed);
        if (*s.Name)
            w->ui->NazVilKol->setText(s.Name);
        w->KodVilKolEditingDone();
        EXPECT_EQ(w->ui->KodVilKol->text(), s.Code);
        EXPECT_EQ(w->ui->NazVilKol->text(), s.NameEnabled ? QString::fromUtf8(s.Name) : QString());
        EXPECT_EQ(w->ui->NazVilKol->isEnabled(), s.NameEnabled);
        EXPECT_EQ(kg2().Cells(Kg2ColFreeCode, 1), s.Caption);
        EXPECT_EQ(kg2().Cells(Kg2ColFreeCode, 6), s.Days);
        EXPECT_EQ(kg2().Cells(Kg2ColFreeCode, 8), s.Total);
        if (*s.Name)
            w->ui->NazVilKol->clear();
    }
    // Employee 2's vacation is counted once in all absences, whatever the free code was.
    EXPECT_EQ(kg2().Cells(9, 6), "5");
    w->ui->NazVilKol->setText("Інше");
    w->NazVilKolEditingDone();
    EXPECT_EQ(kg2().Cells(Kg2ColFreeCode, 1), "Інше");
}

TEST(TimeSheetTabRules, FreeColCodeAndKolDay)
{
    const struct {
        const char* In;
        const char* Out;
    } codes[] = {{"5", "05"}, {"05", "05"}, {"31", "31"}, {"0", ""}, {"45", ""}, {"", ""}, {"x", ""}};
    for (const auto& c : codes)
        EXPECT_EQ(NormalizedFreeColCode(c.In), c.Out) << c.In;
    const struct {
        const char* Start;
        const char* End;
        int Days;
        const char* Out;
    } kol[] = {{"0", "12", 31, "12"}, {"", "", 31, ""},   {"20", "0", 30, "11"},
               {"5", "12", 31, "8"},  {"", "7", 31, "7"}, {"3", "", 31, "29"}};
    for (const auto& k : kol)
        EXPECT_EQ(KolDayText(k.Start, k.End, k.Days), k.Out) << k.Start << "-" << k.End;
}

namespace
{
// Records the region of every paint of a widget.
class PaintRegions : public QObject
{
  public:
    QRegion Painted;

  protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};
} // namespace

// The hours cell takes its colour from the code above it: after a right-click change it is
// drawn again at once, not only when something else repaints it.
TEST_F(TimeSheetTabs, ACodeChangeRedrawsTheHoursCellAtOnce)
{
    Fill();
    w->resize(1300, 700);
    for (int i = 0; i < w->ui->PageControl1->count(); ++i)
        if (w->ui->PageControl1->widget(i)->isAncestorOf(&kg1()))
            w->ui->PageControl1->setCurrentIndex(i);
    QCoreApplication::processEvents();
    TFormCodeDay::SetAnswerer([] { return 26; }); // "ТН"
    const int row = CodeRow(1, 4);
    PaintRegions spy;
    kg1().viewport()->installEventFilter(&spy);
    QCoreApplication::processEvents();
    spy.Painted = QRegion();
    w->kg1MouseDown(Qt::RightButton, DayCol(4), row);
    QCoreApplication::processEvents();
    kg1().viewport()->removeEventFilter(&spy);
    const QRect hours = kg1().visualRect(kg1().model()->index(row + 1, DayCol(4)));
    ASSERT_TRUE(hours.isValid());
    EXPECT_TRUE(spy.Painted.contains(hours.center())) << "the hours cell keeps its old colour";
}

// Without stored widths the sheet's columns fit what they show: captions whole (wrapped at
// words), names and positions whole, and the month fits a 1366 pixel screen.
TEST_F(TimeSheetTabs, ColumnsFitTheirTextsAndTheSheetFitsTheScreen)
{
    Exec("UPDATE posada SET nazva = ? WHERE id = 'p1'", {"Головний бухгалтер"});
    Exec("UPDATE employee SET family = ? WHERE guid = ?", {"Дем`яненко-Вишневецька", Guid1});
    w->Timer1Timer(); // the list again, with the new names
    Fill();
    QCoreApplication::processEvents();
    const QFontMetrics fm(kg1().font());
    for (int r = 2; r < kg1().RowCount(); ++r) {
        if (!kg1().Cells(Kg1ColName, r).isEmpty()) {
            EXPECT_GT(kg1().ColWidths(Kg1ColName), fm.horizontalAdvance(kg1().Cells(Kg1ColName, r)))
                << kg1().Cells(Kg1ColName, r).toStdString();
        }
    }
    EXPECT_GT(kg1().ColWidths(Kg1ColTabNom), fm.horizontalAdvance("Табельний"));
    int total = 0;
    for (int c = 0; c < Kg1FirstHiddenCol; ++c)
        total += kg1().ColWidths(c);
    EXPECT_LE(total, 1366 - 40) << "the month does not fit the screen";
    // Totals: every header word is read whole.
    for (int c = 0; c < Kg2FirstHiddenCol; ++c)
        for (int r = 0; r < 4; ++r) {
            if (kg2().CellSpan(c, r).ColSpan > 1)
                continue;
            for (const QString& word : kg2().Cells(c, r).split(' ', Qt::SkipEmptyParts)) {
                EXPECT_GT(kg2().ColWidths(c), fm.horizontalAdvance(word)) << word.toStdString();
            }
        }
    // The personnel list shows names and dates whole.
    const QFontMetrics fl(w->sgPer->font());
    for (int r = 0; r < w->sgPer->rowCount(); ++r)
        for (int c : {PerName, PerDepart, PerPosada, PerStart})
            EXPECT_GT(w->sgPer->columnWidth(c), fl.horizontalAdvance(CellText(w->sgPer, c, r))) << c;
}

namespace
{
// The tab's place on the tab bar, clicked as the user clicks it.
void ClickTab(QTabWidget* tabs, QWidget* page)
{
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tabs->indexOf(page)).center());
    QApplication::processEvents();
}

// What the screen shows of a widget: the window's pixels where the widget stands, as the
// window system has them (not the widget drawn anew).
QImage OnScreen(QWidget* widget)
{
    QApplication::processEvents();
    QWidget* top = widget->window();
    const QImage whole = top->screen()->grabWindow(top->winId()).toImage();
    const QPoint at = widget->mapTo(top, QPoint(0, 0));
    return whole.copy(QRect(at, widget->size()));
}
} // namespace

TEST_F(TimeSheetTabs, EachTabShowsItsOwnGridHoweverOftenTheTabsAreSwitched)
{
    QTabWidget* tabs = w->ui->PageControl1;
    ClickTab(tabs, w->ui->TabSheet1);
    Fill();
    QApplication::processEvents();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ClickTab(tabs, w->ui->TabSheet2);
        // The user types into the free column's code box, then leaves the tab.
        QTest::mouseClick(w->ui->KodVilKol, Qt::LeftButton);
        EXPECT_TRUE(kg2().isVisible());
        EXPECT_FALSE(kg1().isVisible());
        const QImage totals = OnScreen(w->kg2);
        EXPECT_EQ(totals, kg2().grab().toImage().convertToFormat(totals.format()))
            << "the totals tab shows the totals grid";
        ClickTab(tabs, w->ui->TabSheet1);
        EXPECT_TRUE(kg1().isVisible());
        EXPECT_TRUE(kg2().updatesEnabled()) << "the totals grid paints when its tab comes back";
        const QImage sheet = OnScreen(w->kg1);
        EXPECT_EQ(sheet, kg1().grab().toImage().convertToFormat(sheet.format()));
    }
}
