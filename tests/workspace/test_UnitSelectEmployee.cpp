// The employee picker on a real local database in a temp program folder, driven through
// its real buttons while it is shown modally.
#include "IniFile.h"
#include "TabelErrors.h"
#include "TestSupport.h"
#include "UnitSQLLite3.h"
#include "UnitSelectEmployee.h"
#include "UnitType.h"
#include "VerifyBase.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

// Gives gtest a readable form for QString values in failed expectations: the text in quotes,
// converted through toStdString so Cyrillic arrives as UTF-8.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{
// Each test gets a new program folder and a verified local database. TearDown empties the picker's
// static answerer, so an answer scripted by one test cannot reach the next, and then closes the
// database.
class SelectEmployee : public ::testing::Test
{
  protected:
    // An ASSERT in SetUp stops the test before its body runs, so no test runs against a database
    // that failed its check.
    void SetUp() override { ASSERT_TRUE(VerifyDatabase()); }
    void TearDown() override
    {
        // The answerer is static and shared by every picker, so it has to be reset here and not
        // left to the form's destructor.
        TFormSelectEmployee::SetAnswerer({});
        CloseLocalDatabase();
    }
    // An ASSERT inside a void helper returns only from the helper. The test goes on but is marked
    // failed, and the database's last error text is printed with it.
    void Exec(const QString& sql, const QVariantList& values = {})
    {
        TSQLQuery q;
        ASSERT_TRUE(ExecLocalSql(q, sql, values)) << LocalSqlLastError().toStdString();
    }
    void Seed()
    {
        // The depart and posada rows all have the empty firm code, the code the lists use for this
        // firm. The backtick in the position is the stored form, and the grid shows it as ’.
        Exec("INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd1', 'Бухгалтерія')");
        Exec("INSERT INTO posada (okpo, id, nazva) VALUES ('', 'p1', 'Кам`янщик')");
        // Columns are drfo, family, name, patronymic, personnel number, start and end date, and
        // the guid is made as "g" plus the drfo. Dates stored as "--" or "" must come out as empty
        // cells, and the surnames start with А, З, І and К so the sort can be checked.
        const char* rows[][7] = {
            {"3333333333", "Коваль", "Олена", "Ігорівна", "3", "2021-05-03", "--"},
            {"1111111111", "Іванов", "Іван", "Іванович", "1", "--", "2023-01-31"},
            {"2222222222", "Андрієнко", "Петро", "Петрович", "2", "", ""},
            {"4444444444", "Зайцев", "Олег", "Олегович", "4", "2020-01-01", "--"},
        };
        for (const auto& r : rows)
            Exec("INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, tab_nom, depart, posada, "
                 "date_start, date_end) VALUES ('', ?, ?, ?, ?, ?, ?, 'd1', 'p1', ?, ?)",
                 {QString("g") + r[0], r[0], r[1], r[2], r[3], r[4], r[5], r[6]});
        // An employee of another firm code. The listing test expects exactly four rows, so the
        // picker must leave this row out.
        Exec("INSERT INTO employee (okpo, guid, drfo, family) VALUES ('12345678', 'x', '5555555555', "
             "'Чужий')");
    }
    // The controls are made at the picker's first use; these reach them as a use does.
    QTableWidget* Grid(TFormSelectEmployee& form)
    {
        // The controls are made only at first use, and findChild finds nothing before then.
        // Calling ui.get() first makes the lookup work on a form that has never been shown.
        form.ui.get();
        return form.findChild<QTableWidget*>("sg1");
    }
    QPushButton* Button(TFormSelectEmployee& form, const char* name)
    {
        form.ui.get();
        return form.findChild<QPushButton*>(name);
    }
    // Acts on the picker once it is shown modally.
    void WhenShown(TFormSelectEmployee& form, std::function<void()> act)
    {
        // The function sits in a shared_ptr so the lambda can schedule itself again. It checks
        // every 10 ms whether the form is the active modal widget and runs act once when it is.
        // The first check is queued with a zero delay, so it runs inside the modal loop that
        // SelectEmployeeDialog starts. form is captured by reference and must outlive the polling.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [&form, act, poll]() {
            if (QApplication::activeModalWidget() == &form)
                act();
            else
                QTimer::singleShot(10, *poll);
        };
        QTimer::singleShot(0, *poll);
    }

    // Members are built before SetUp, so the database that SetUp verifies lives in this folder.
    TempProgramFolder folder;
};

TEST_F(SelectEmployee, ListsEveryEmployeeOfTheFirmBySurnameInUkrainianOrder)
{
    Seed();
    TFormSelectEmployee form;
    form.LoadSG();
    QTableWidget* sg1 = Grid(form);
    // Four rows: the employee of the other firm code is left out.
    ASSERT_EQ(sg1->rowCount(), 4);
    const QStringList headers = {"РНОКПП", "ПІБ",          "Таб №",          "Відділ",
                                 "Посада", "Дата прийому", "Дата звільнення"};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(sg1->horizontalHeaderItem(c)->text(), headers[c]);
    QStringList names;
    for (int r = 0; r < 4; ++r)
        names << sg1->item(r, 1)->text();
    // Sorted by the Ukrainian alphabet, so Іванов comes after Зайцев. The database's byte order
    // would not place him there.
    EXPECT_EQ(names, QStringList({"Андрієнко Петро Петрович", "Зайцев Олег Олегович", "Іванов Іван Іванович",
                                  "Коваль Олена Ігорівна"}));
    // Коваль sorts last, so this is row 3. The ISO start date is shown as dd.MM.yyyy and the
    // stored "--" end date as an empty cell.
    const QStringList kovalRow = {
        "3333333333", "Коваль Олена Ігорівна", "3", "Бухгалтерія", "Кам’янщик", "03.05.2021", ""};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(sg1->item(3, c)->text(), kovalRow[c]) << c;
    // Dismissed employees are listed; stored empty dates show as empty cells.
    EXPECT_EQ(sg1->item(2, 6)->text(), "31.01.2023");
    // Row 2 is Іванов, whose start date is stored as "--". Row 0 is Андрієнко, whose dates are
    // stored as "".
    EXPECT_EQ(sg1->item(2, 5)->text(), "");
    EXPECT_EQ(sg1->item(0, 5)->text(), "");
}

// Each case starts from an emptied employee table. Button2 picks and Button1 closes. EmpFIO is
// preset to a stale value so that a case that picks nothing shows it is cleared and not kept.
TEST_F(SelectEmployee, PickCancelAndEmptyListThroughTheButtons)
{
    struct Case {
        const char* what;
        bool seed;
        int row; // row made current before the button, -1 = leave as loaded
        const char* button;
        bool result;
        const char* fio;
    };
    const Case cases[] = {
        {"pick the third", true, 2, "Button2", true, "Іванов Іван Іванович"},
        {"pick the loaded current row", true, -1, "Button2", true, "Андрієнко Петро Петрович"},
        {"close", true, 1, "Button1", false, ""},
        {"empty list", false, -1, "Button2", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("DELETE FROM employee");
        if (c.seed)
            Seed();
        TFormSelectEmployee form;
        form.EmpFIO = "earlier pick";
        bool stillOpenAfterPick = false;
        // A row of -1 leaves the current row as loading set it, and the second case expects that
        // to be row 0, Андрієнко. Only on an empty list does the pick button leave the window
        // open. reject then ends the modal loop so that SelectEmployeeDialog can return.
        WhenShown(form, [&]() {
            if (c.row >= 0)
                Grid(form)->setCurrentCell(c.row, 0);
            Button(form, c.button)->click();
            stillOpenAfterPick = form.isVisible();
            if (form.isVisible())
                form.reject(); // "Вибрати" on an empty list leaves the window open
        });
        // This call blocks in the modal loop until the queued act closes the form.
        EXPECT_EQ(form.SelectEmployeeDialog(), c.result);
        EXPECT_EQ(form.EmpFIO, c.fio);
        EXPECT_EQ(stillOpenAfterPick, !c.seed);
        if (c.result) {
            // Only the row-2 pick has its tax number checked. Every seeded employee has the same
            // department and position.
            if (c.row == 2) {
                EXPECT_EQ(form.EmpRNOKPP, "1111111111");
            }
            EXPECT_EQ(form.EmpDepart, "Бухгалтерія");
            EXPECT_EQ(form.EmpPosad, "Кам’янщик");
        } else {
            EXPECT_EQ(form.EmpRNOKPP, "");
            EXPECT_EQ(form.EmpDepart, "");
        }
    }
}

TEST_F(SelectEmployee, DoubleClickPicksTheRow)
{
    Seed();
    TFormSelectEmployee form;
    WhenShown(form, [&]() {
        QTableWidget* sg1 = Grid(form);
        sg1->setCurrentCell(3, 1);
        // The signal is emitted directly, as a double-click on the table would emit it. The
        // current cell is set first on row 3, Коваль.
        emit sg1->cellDoubleClicked(3, 1);
    });
    EXPECT_TRUE(form.SelectEmployeeDialog());
    EXPECT_EQ(form.EmpFIO, "Коваль Олена Ігорівна");
    EXPECT_EQ(form.EmpRNOKPP, "3333333333");
}

TEST_F(SelectEmployee, PlaceAndColumnWidthsKeptInTheSettingsFile)
{
    Seed();
    int shownWidth6 = 0;
    {
        // First start: nothing stored yet.
        TFormSelectEmployee form;
        // With no settings stored yet, the form starts at 0,0 with a size of 760×400. The column
        // width and the geometry are set before it is shown.
        form.ui.get(); // its controls, made as its first use makes them
        EXPECT_EQ(form.pos(), QPoint(0, 0));
        EXPECT_EQ(form.size(), QSize(760, 400));
        Grid(form)->setColumnWidth(1, 230);
        form.setGeometry(40, 50, 700, 300);
        WhenShown(form, [&]() {
            // Read while the form is shown, because that is when the unsized column takes the
            // width of its texts.
            shownWidth6 = Grid(form)->columnWidth(6);
            Button(form, "Button1")->click();
        });
        // Closing with Button1 returns false but still writes the settings, under the
        // FormSelectEmployee section, by the time the form is destroyed at the end of this block.
        form.SelectEmployeeDialog();
    }
    TIniFile ini(folder.File("SETTINGS.INI"));
    EXPECT_NE(ini.ReadInteger("FormSelectEmployee", "Left", -1), -1);
    EXPECT_EQ(ini.ReadString("FormSelectEmployee", "FullScreen", "?"), "0");
    EXPECT_EQ(ini.ReadInteger("FormSelectEmployee", "sgsg1ColWidths1", 0), 230);
    // A column nobody sized keeps the width of its texts.
    EXPECT_EQ(ini.ReadInteger("FormSelectEmployee", "sgsg1ColWidths6", 0), shownWidth6);
    EXPECT_EQ(ini.ReadInteger("FormSelectEmployee", "Width", 0), 700);

    TFormSelectEmployee again;
    // A new form reads the stored widths and size back at first use, and Grid triggers that first
    // use.
    EXPECT_EQ(Grid(again)->columnWidth(1), 230);
    EXPECT_EQ(again.width(), 700);
}

TEST_F(SelectEmployee, TheAnswererPicksWithoutShowing)
{
    Seed();
    TFormSelectEmployee form;
    // The answerer returns a row index of the loaded list without showing the window, and -1 means
    // cancel. In name order, row 1 is Зайцев.
    TFormSelectEmployee::SetAnswerer([](TFormSelectEmployee&) { return 1; });
    EXPECT_TRUE(form.SelectEmployeeDialog());
    EXPECT_EQ(form.EmpFIO, "Зайцев Олег Олегович");
    TFormSelectEmployee::SetAnswerer([](TFormSelectEmployee&) { return -1; });
    EXPECT_FALSE(form.SelectEmployeeDialog());
    EXPECT_EQ(form.EmpFIO, "");
}

TEST_F(SelectEmployee, AQueryErrorReachesTheCallerAndNothingIsShown)
{
    // With the table gone the query fails. The EDatabaseError reaches the caller, and the form
    // never becomes visible.
    Exec("DROP TABLE employee");
    TFormSelectEmployee form;
    EXPECT_THROW(form.SelectEmployeeDialog(), EDatabaseError);
    EXPECT_FALSE(form.isVisible());
}
} // namespace
