// The personnel, department and position lists loaded from a real local database in a
// temp program folder, with March 2024 as the shown month.
#include "TestSupport.h"
#include "UnitCalendarPersonnel.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"
#include "VerifyBase.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <thread>

// Same readable form of QString for gtest messages as in the picker tests.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{
// Only the month and year of this date matter to the ticks and to the filter for dismissed
// employees.
const QDate March2024(2024, 3, 1);

class PersonnelLists : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(VerifyDatabase());
        // LoadPersonnel and the department and position loaders fill grids that are already sized.
        // Department and position grids hold the name in column 0 and the id in column 1, because
        // CellText takes the column before the row.
        sgPer.setColumnCount(PerColumnCount);
        sgDep.setColumnCount(2);
        sgPosada.setColumnCount(2);
    }
    void TearDown() override { CloseLocalDatabase(); }

    void Exec(const QString& sql, const QVariantList& values = {})
    {
        TSQLQuery q;
        ASSERT_TRUE(ExecLocalSql(q, sql, values)) << LocalSqlLastError().toStdString();
    }
    // Every employee gets department d1 and position p1 and a drfo made from the guid. The "--"
    // dates by default count as no date, and the empty okpo means this firm.
    void Employee(const QString& guid, const QString& family, const QString& name, const QString& secName,
                  const QString& tabNom, const QString& start = "--", const QString& end = "--",
                  const QString& okpo = "")
    {
        Exec("INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, tab_nom, depart, posada, "
             "date_start, date_end) VALUES (?, ?, ?, ?, ?, ?, ?, 'd1', 'p1', ?, ?)",
             {okpo, guid, "drfo-" + guid, family, name, secName, tabNom, start, end});
    }
    // Each call reloads the whole list from the database through the shared query.
    void Load(TPersonnelOrder order, bool showFired = false)
    {
        LoadPersonnel(&sgPer, query, March2024, order, showFired);
    }
    QStringList Column(int col) const
    {
        QStringList out;
        for (int r = 0; r < sgPer.rowCount(); ++r)
            out << CellText(&sgPer, col, r);
        return out;
    }
    // Returns "absent" for a guid that is not listed, so a left-out row can be told apart from an
    // unticked one.
    QString Tick(const QString& guid) const
    {
        for (int r = 0; r < sgPer.rowCount(); ++r)
            if (CellText(&sgPer, PerGuid, r) == guid)
                return CellText(&sgPer, PerTick, r);
        return "absent";
    }

    TempProgramFolder folder;
    TSQLQuery query;
    // Declared after folder, so they are destroyed before the folder. TearDown has already closed
    // the database by then.
    QTableWidget sgPer, sgDep, sgPosada;
};

TEST_F(PersonnelLists, NamesInUkrainianAlphabeticalOrderBothWays)
{
    // The database's byte order puts І, Ї, Є and Ґ out of their alphabetical places.
    const QStringList families = {"Коваль", "Їжак",      "Іванов",    "Зайцев",    "Ємець", "Ґудзь",
                                  "Гнатюк", "Андрієнко", "Євтушенко", "Йосипенко", "иванов"};
    // n gives each employee a distinct guid and personnel number.
    int n = 0;
    for (const QString& f : families) {
        ++n;
        Employee(QString("g%1").arg(n), f, "Петро", "Іванович", QString::number(n));
    }
    // The lowercase "иванов" comes before "Іванов" because И precedes І in the alphabet. Ґ, Є, Ї
    // and Й each follow the letter next to them, which is not where byte order would place them.
    const QStringList expected = {"Андрієнко", "Гнатюк", "Ґудзь", "Євтушенко", "Ємець", "Зайцев",
                                  "иванов",    "Іванов", "Їжак",  "Йосипенко", "Коваль"};
    Load(TPersonnelOrder::NameAsc);
    QStringList shown;
    // Only the surname is compared: the text up to the first blank of the "Surname N.P." form.
    for (const QString& c : Column(PerName))
        shown << c.section(' ', 0, 0);
    EXPECT_EQ(shown, expected);

    Load(TPersonnelOrder::NameDesc);
    shown.clear();
    for (const QString& c : Column(PerName))
        shown << c.section(' ', 0, 0);
    QStringList reversed(expected.rbegin(), expected.rend());
    // Every surname differs, so descending order is exactly ascending order reversed.
    EXPECT_EQ(shown, reversed);
}

TEST_F(PersonnelLists, NamesCompareByFullNameThenKeepQueryOrderOnTies)
{
    Employee("a", "Зайцев", "Петро", "Іванович", "3");
    Employee("b", "Зайцев", "Андрій", "Петрович", "1");
    Employee("c", "Зайцев", "Петро", "Іванович", "2"); // same full name as "a"
    Load(TPersonnelOrder::NameAsc);
    // a and c have the same full name. Ascending order lists a before c, and descending order is
    // the exact reverse of ascending, ties included, so c comes first.
    EXPECT_EQ(Column(PerGuid), QStringList({"b", "a", "c"}));
    Load(TPersonnelOrder::NameDesc);
    EXPECT_EQ(Column(PerGuid), QStringList({"c", "a", "b"}));
}

TEST_F(PersonnelLists, PersonnelNumbersAsNumbersBothWays)
{
    Employee("n10", "Коваль", "Ірина", "Петрівна", "10");
    Employee("n9", "Андрієнко", "Олег", "Петрович", "9");
    Employee("n100", "Зайцев", "Іван", "Іванович", "100");
    Employee("n2", "Бойко", "Іван", "Іванович", "2");
    Load(TPersonnelOrder::TabNomAsc);
    // Compared as text, the order would be 10, 100, 2, 9.
    EXPECT_EQ(Column(PerTabNom), QStringList({"2", "9", "10", "100"}));
    Load(TPersonnelOrder::TabNomDesc);
    EXPECT_EQ(Column(PerTabNom), QStringList({"100", "10", "9", "2"}));
}

TEST_F(PersonnelLists, FlagsChooseTheOrderAndNoneMeansPersonnelNumber)
{
    // The flags are, in order, personnel number ascending, personnel number descending, name
    // ascending and name descending. Each is tested alone, and with all four false the order falls
    // back to personnel number ascending.
    EXPECT_EQ(PersonnelOrderFromFlags(true, false, false, false), TPersonnelOrder::TabNomAsc);
    EXPECT_EQ(PersonnelOrderFromFlags(false, true, false, false), TPersonnelOrder::TabNomDesc);
    EXPECT_EQ(PersonnelOrderFromFlags(false, false, true, false), TPersonnelOrder::NameAsc);
    EXPECT_EQ(PersonnelOrderFromFlags(false, false, false, true), TPersonnelOrder::NameDesc);
    EXPECT_EQ(PersonnelOrderFromFlags(false, false, false, false), TPersonnelOrder::TabNomAsc);
}

TEST_F(PersonnelLists, RowCellsFromTheStoredEmployee)
{
    Exec("INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd1', 'Бухгалтерія')");
    Exec("INSERT INTO posada (okpo, id, nazva) VALUES ('', 'p1', 'Кам`янщик')");
    Employee("g1", "Шевченко", "Тарас", "Григорович", "7", "2021-05-03", "--");
    Employee("g2", "Другий", "Олег", "Іванович", "8", "", "2024-03-01");
    // An employee of another firm code, so only two rows are loaded.
    Employee("g3", "Чужий", "Олег", "Іванович", "9", "--", "--", "12345678"); // another firm
    Load(TPersonnelOrder::TabNomAsc);
    ASSERT_EQ(sgPer.rowCount(), 2);
    // Columns: tick, drfo, surname with initials, personnel number, department name, position with
    // its backtick shown as ’, start date reformatted, the "--" end date shown empty, and the
    // guid.
    const QStringList row0 = {"1", "drfo-g1", "Шевченко Т.Г.", "7", "Бухгалтерія", "Кам’янщик", "03.05.2021",
                              "",  "g1"};
    for (int c = 0; c < PerColumnCount; ++c)
        EXPECT_EQ(CellText(&sgPer, c, 0), row0[c]) << "column " << c;
    // An empty stored start date gives an empty cell, and the end date shows as dd.MM.yyyy.
    EXPECT_EQ(CellText(&sgPer, PerStart, 1), "");
    EXPECT_EQ(CellText(&sgPer, PerEnd, 1), "01.03.2024");
    // The tick's box shows what its text says.
    EXPECT_EQ(sgPer.item(0, PerTick)->checkState(), Qt::Checked);
    // Only the tick can be changed.
    EXPECT_TRUE(sgPer.item(0, PerTick)->flags() & Qt::ItemIsUserCheckable);
    // Every column from 1 on is neither editable nor checkable.
    for (int c = 1; c < PerColumnCount; ++c)
        EXPECT_FALSE(sgPer.item(0, c)->flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
}

TEST_F(PersonnelLists, TicksAndTheDismissedFilterForTheShownMonth)
{
    struct Case {
        const char* guid;
        const char* start;
        const char* end;
        const char* tick;        // with the dismissed shown
        bool listedWithoutFired; // with the dismissed left out
    };
    // The rule these rows show: the tick is "1" when the employee was hired on or before the
    // month's last day and not dismissed before its first day. Someone hired next month is listed
    // but unticked. Someone dismissed before March is unticked and dropped when the dismissed are
    // hidden. Dates that cannot be read count as no date.
    const Case cases[] = {
        {"no-dates", "--", "--", "1", true},
        {"hired-before", "2020-01-15", "", "1", true},
        {"hired-on-1st", "2024-03-01", "--", "1", true},
        {"hired-on-20th", "2024-03-20", "--", "1", true},
        {"hired-on-31st", "2024-03-31", "--", "1", true},
        {"hired-next-month", "2024-04-01", "--", "0", true},
        {"fired-last-day-before", "2020-01-01", "2024-02-29", "0", false},
        {"fired-long-before", "2020-01-01", "2023-01-10", "0", false},
        {"fired-on-1st", "2020-01-01", "2024-03-01", "1", true},
        {"fired-in-month", "2020-01-01", "2024-03-15", "1", true},
        {"fired-later", "2020-01-01", "2025-01-01", "1", true},
        {"unreadable-date", "2024-13-45", "junk", "1", true},
    };
    int n = 0;
    for (const Case& c : cases)
        Employee(c.guid, "Прізвище", "Ім'я", "По батькові", QString::number(++n), c.start, c.end);

    Load(TPersonnelOrder::TabNomAsc, true);
    // With the dismissed shown, every one of the 12 cases is listed.
    EXPECT_EQ(sgPer.rowCount(), int(std::size(cases)));
    for (const Case& c : cases)
        EXPECT_EQ(Tick(c.guid), c.tick) << c.guid;

    Load(TPersonnelOrder::TabNomAsc, false);
    for (const Case& c : cases)
        EXPECT_EQ(Tick(c.guid), c.listedWithoutFired ? QString(c.tick) : QString("absent")) << c.guid;
}

TEST_F(PersonnelLists, NobodyTickedAnswersFromTheTickTexts)
{
    // An empty grid counts as nobody ticked.
    EXPECT_TRUE(NoEmployeeTicked(&sgPer));
    Employee("late", "Пізній", "Іван", "Іванович", "1", "2024-05-01", "--");
    Load(TPersonnelOrder::TabNomAsc);
    // An employee hired in May is listed but unticked, so the answer is still true.
    EXPECT_TRUE(NoEmployeeTicked(&sgPer));
    Employee("now", "Теперішній", "Іван", "Іванович", "2", "2024-03-05", "--");
    Load(TPersonnelOrder::TabNomAsc);
    // The reload lists both employees, and the one hired on 5 March is ticked.
    EXPECT_FALSE(NoEmployeeTicked(&sgPer));
}

TEST_F(PersonnelLists, DepartmentsAndPositionsOfEveryFirmWithTheFilter)
{
    Exec("INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd1', 'Бухгалтерія')");
    Exec("INSERT INTO depart (okpo, id, nazva) VALUES ('12345678', 'd2', 'Цех \"Південний\"')");
    Exec("INSERT INTO posada (okpo, id, nazva) VALUES ('', 'p1', 'Кам`янщик')");
    QComboBox ComboBoxDep;
    ComboBoxDep.addItem("old");
    // The combo's stale "old" entry must be replaced and not added to.
    LoadDepartments(&sgDep, &ComboBoxDep, query);
    // Departments of both firm codes are listed, unlike employees.
    ASSERT_EQ(sgDep.rowCount(), 2);
    EXPECT_EQ(CellText(&sgDep, 0, 0), "Бухгалтерія");
    EXPECT_EQ(CellText(&sgDep, 1, 0), "d1");
    EXPECT_EQ(CellText(&sgDep, 0, 1), "Цех \"Південний\"");
    // Three entries: "Загальний" first, then one per department, with the first entry selected.
    ASSERT_EQ(ComboBoxDep.count(), 3);
    EXPECT_EQ(ComboBoxDep.itemText(0), "Загальний");
    EXPECT_EQ(ComboBoxDep.itemText(2), "Цех \"Південний\"");
    EXPECT_EQ(ComboBoxDep.currentIndex(), 0);

    LoadPositions(&sgPosada, query);
    ASSERT_EQ(sgPosada.rowCount(), 1);
    EXPECT_EQ(CellText(&sgPosada, 0, 0), "Кам’янщик");
    EXPECT_EQ(CellText(&sgPosada, 1, 0), "p1");
}
// A database of a version that kept no firm code: after the schema check its employees,
// departments and positions are in the lists, which ask for the firm's empty code.
TEST(PersonnelListsOldFile, EmployeesOfAFileWithoutFirmCodesAreListed)
{
    // A bare TEST with no fixture, so this test makes its own folder and closes the database
    // itself at the end.
    TempProgramFolder folder;
    // Closed first, so that the file written next is the one VerifyDatabase opens.
    CloseLocalDatabase();
    ASSERT_TRUE(QDir().mkpath(folder.File("db")));
    {
        // The connection writes tables that have no okpo column. It is closed at the end of this
        // block, before VerifyDatabase opens the file.
        SecondConnection old(folder.File("db/Virlan.db"));
        old.Exec("CREATE TABLE employee(guid text NULL, drfo text NULL, family text NULL, name text NULL, "
                 "sec_name text NULL, tab_nom text NULL, depart text NULL, posada text NULL, "
                 "date_start text NULL, date_end text NULL)");
        old.Exec(
            "INSERT INTO employee VALUES ('g1', '1234567890', 'Шевченко', 'Тарас', 'Григорович', '7', 'd1', "
            "'p1', '2021-05-03', '--'), ('g2', '2234567890', 'Коваль', 'Олена', 'Ігорівна', '8', 'd1', 'p1', "
            "'--', '--')");
        old.Exec("CREATE TABLE depart(id text NULL, nazva text NULL)");
        old.Exec("INSERT INTO depart VALUES ('d1', 'Бухгалтерія')");
        old.Exec("CREATE TABLE posada(id text NULL, nazva text NULL)");
        old.Exec("INSERT INTO posada VALUES ('p1', 'Касир')");
    }
    // VerifyDatabase has to bring the old tables up to the current schema before the lists query
    // them by firm code.
    ASSERT_TRUE(VerifyDatabase());
    QTableWidget sgPer, sgDep, sgPosada;
    sgPer.setColumnCount(PerColumnCount);
    sgDep.setColumnCount(2);
    sgPosada.setColumnCount(2);
    TSQLQuery query;
    LoadPersonnel(&sgPer, query, March2024, TPersonnelOrder::TabNomAsc, false);
    ASSERT_EQ(sgPer.rowCount(), 2);
    // Personnel number 7 sorts before 8, so Шевченко is row 0.
    EXPECT_EQ(CellText(&sgPer, PerName, 0), "Шевченко Т.Г.");
    EXPECT_EQ(CellText(&sgPer, PerDepart, 0), "Бухгалтерія");
    EXPECT_EQ(CellText(&sgPer, PerPosada, 1), "Касир");
    QComboBox ComboBoxDep;
    LoadDepartments(&sgDep, &ComboBoxDep, query);
    EXPECT_EQ(sgDep.rowCount(), 1);
    LoadPositions(&sgPosada, query);
    EXPECT_EQ(sgPosada.rowCount(), 1);
    CloseLocalDatabase();
}
} // namespace

TEST_F(PersonnelLists, StoredApostrophesAndQuotesAreShownAsAPersonReadsThem)
{
    // Stored with doubled quotes and a backtick in place of the apostrophe. The list shows single
    // quotes and ’.
    Exec("INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd1', ?)", {"Відділ \"\"Об`єкт\"\""});
    Exec("INSERT INTO posada (okpo, id, nazva) VALUES ('', 'p1', ?)", {"Зв`язківець"});
    const struct {
        const char* family;
        const char* name;
        const char* shown;
    } cases[] = {
        {"Дем`яненко", "Ярина", "Дем’яненко Я.І."},
        {"Коваль", "`Юрій", "Коваль ’.І."}, // a stored first letter is shown too
        {"О\"\"Браєн", "Ян", "О\"Браєн Я.І."},
    };
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        Employee(QString("g%1").arg(n), c.family, c.name, "Іванович", QString::number(n));
    }
    Load(TPersonnelOrder::TabNomAsc);
    QStringList shown;
    for (const auto& c : cases)
        shown << c.shown;
    EXPECT_EQ(Column(PerName), shown);
    // All three employees share d1 and p1, so all three cells show the same department and
    // position.
    EXPECT_EQ(Column(PerDepart), QStringList(3, "Відділ \"Об’єкт\""));
    EXPECT_EQ(Column(PerPosada), QStringList(3, "Зв’язківець"));

    QComboBox departs;
    LoadDepartments(&sgDep, &departs, query);
    LoadPositions(&sgPosada, query);
    EXPECT_EQ(CellText(&sgDep, 0, 0), "Відділ \"Об’єкт\"");
    EXPECT_EQ(CellText(&sgPosada, 0, 0), "Зв’язківець");
    // Index 1, because index 0 of the combo is always "Загальний".
    EXPECT_EQ(departs.itemText(1), "Відділ \"Об’єкт\"");

    // The stored form stays as earlier versions wrote it.
    TSQLQuery q;
    // Showing the text does not rewrite it: the stored family name still has its backtick.
    OpenLocalSql(q, "SELECT family FROM employee WHERE guid = 'g1'");
    q.Open();
    EXPECT_EQ(q.FieldByName("family").AsString(), "Дем`яненко");
    q.Close();
}

// The reading beside the window measures the texts of the list's rows from the rows it read,
// beside the making of the items. The list it fills is the list whose widths are measured
// from its own cells: the same rows, texts, ticks, flags, data, widths and hints, whatever
// rows the month leaves out.
TEST(PersonnelListFill, WidthsMeasuredFromTheRowsGiveTheListMeasuredFromItsCells)
{
    // Six blanks, each replaced by the 26-character phrase, give a department name of 156
    // characters. That is longer than the widest column can show, so it must go into the item's
    // hint.
    const QString tooLong = QString(6, QLatin1Char(' ')).replace(" ", "Відділ головного механіка ");
    const QStringList names = {"Коваль О.І.", "Дем’яненко-Вишневецька Я.І.", "Ґуля Т.Т.", "WWWW W.W.",
                               "Ї І.І."};
    // FiredEvery and WideFrom shape the rows. Each case is also run with the dismissed shown or
    // left out, to check that measuring from the read rows skips the same rows the list skips.
    const struct {
        const char* Name;
        int Rows;
        bool ShowFired;
        int FiredEvery; // every n-th row was dismissed before March 2024 (0: none)
        int WideFrom;   // the widest name stands from this row on only
    } cases[] = {
        {"a few rows, none dismissed", 12, false, 0, 0},
        {"the dismissed left out", 40, false, 3, 0},
        {"the dismissed shown", 40, true, 3, 0},
        {"thousands, the dismissed left out among the first measured", 5000, false, 2, 0},
        {"the widest name past the rows a fit measures", 3400, false, 0, 3200},
        {"the widest name within them only once the dismissed are left out", 4400, false, 4, 3500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPersonnelRows rows(c.Rows);
        for (int i = 0; i < c.Rows; ++i) {
            TPersonnelRow& r = rows[i];
            r.Cells[PerTick] = "1";
            // % binds before +, so this is 1000000000 + (i·7919 mod 1000003). For example, i = 2
            // gives 1000015838.
            r.Cells[PerDrfo] = QString::number(1000000000LL + i * 7919LL % 1000003);
            // The index (i·31) mod 4 picks from the first four names, and i mod 97 is appended so
            // that neighbouring names differ in width.
            r.Cells[PerName] = names[(i * 31) % (names.size() - 1)] + QString::number(i % 97);
            // Clamped to the last row, so the wide name is always placed even when WideFrom is
            // past the end.
            if (c.WideFrom > 0 && i == std::min(c.WideFrom, c.Rows - 1))
                r.Cells[PerName] = QStringLiteral("Щербаківська-Длугошевська Ю.Ю.");
            r.Cells[PerTabNom] = QString::number(i + 1);
            // i mod 11 == 5 gives the long name (for example, i = 5), other odd rows get "Цех",
            // and even rows get no department.
            r.Cells[PerDepart] = i % 11 == 5 ? tooLong : i % 2 ? QStringLiteral("Цех") : QString();
            r.Cells[PerPosada] = i % 3 ? QStringLiteral("Слюсар") : QStringLiteral("Інженер-конструктор");
            // Every row with i mod 5 == 1 has no start date. The others have a February 2020 day
            // of 1 + i mod 28, padded to two digits: i = 0 gives "01.02.2020" and i = 12 gives
            // "13.02.2020".
            r.Cells[PerStart] =
                i % 5 == 1 ? QString() : QStringLiteral("%1.02.2020").arg(1 + i % 28, 2, 10, QChar('0'));
            // Dismissed rows end on 31 January, before the shown month, so they drop out unless
            // ShowFired is set. Rows with i mod 7 == 3 end in March and stay listed.
            const bool fired = c.FiredEvery > 0 && i % c.FiredEvery == 0;
            r.Cells[PerEnd] = fired        ? QStringLiteral("31.01.2024")
                              : i % 7 == 3 ? QStringLiteral("15.03.2024")
                                           : QString();
            r.Cells[PerGuid] = QStringLiteral("g%1").arg(i);
            // RowId is stored in each item under PerRowIdRole, and the comparison below checks it.
            r.RowId = i + 1;
        }
        // Both grids get identical headers, a hidden guid column and the same auto-sized columns,
        // from the column after the tick through the end date. That way any difference can come
        // only from how the widths were found.
        const auto makeList = [](QTableWidget& grid) {
            grid.setColumnCount(PerColumnCount);
            grid.setHorizontalHeaderLabels({" ", "РНОКПП", "П.І.Б.", "Таб. №", "Відділ", "Посада",
                                            "Дата прийому", "Дата звільнення", "GUID"});
            grid.setColumnHidden(PerGuid, true);
            QList<int> autoColumns;
            for (int col = PerTick + 1; col <= PerEnd; ++col)
                autoColumns << col;
            SetAutoColumns(&grid, autoColumns);
        };
        // Filled as the list is loaded on the window's thread: measured from its cells.
        QTableWidget before;
        // Made, shown and then measured from its own cells, all on this thread.
        makeList(before);
        ShowPersonnelItems(&before, MakePersonnelItems(rows, March2024, c.ShowFired));
        FitAutoColumns(&before);
        // Filled as the reading beside the window gives it.
        QTableWidget after;
        makeList(after);
        TMeasuredTexts measured;
        // The measuring runs on a second thread with the grid's font while this thread makes the
        // items. join must come before measured is read or the items are shown.
        std::thread beside(
            [&] { measured = MeasurePersonnelTexts(after.font(), rows, March2024, c.ShowFired); });
        TPersonnelItems items = MakePersonnelItems(rows, March2024, c.ShowFired);
        beside.join();
        ShowPersonnelItems(&after, std::move(items));
        // The measurement must cover exactly the rows that a fit from cells would look at: every
        // shown row, but no more than RowsMeasuredByFit.
        ASSERT_EQ(measured.Rows, std::min(after.rowCount(), RowsMeasuredByFit))
            << "the widths found are taken";
        measured.NewItems = true;
        FitAutoColumns(&after, measured);

        ASSERT_EQ(after.rowCount(), before.rowCount());
        ASSERT_GT(after.rowCount(), 0);
        // Every column, the hidden guid and the tick included, must end up with the same width.
        for (int col = 0; col < PerColumnCount; ++col)
            EXPECT_EQ(after.columnWidth(col), before.columnWidth(col)) << "column " << col;
        // Every item must match in text, hint, flags, check state and row id, so that measuring
        // beside the window changes nothing that is shown.
        for (int r = 0; r < after.rowCount(); ++r)
            for (int col = 0; col < PerColumnCount; ++col) {
                const QTableWidgetItem* a = after.item(r, col);
                const QTableWidgetItem* b = before.item(r, col);
                ASSERT_TRUE(a && b) << r << ", " << col;
                ASSERT_EQ(a->text(), b->text()) << r << ", " << col;
                ASSERT_EQ(a->toolTip(), b->toolTip()) << r << ", " << col;
                ASSERT_EQ(a->flags(), b->flags()) << r << ", " << col;
                ASSERT_EQ(a->checkState(), b->checkState()) << r << ", " << col;
                ASSERT_EQ(a->data(PerRowIdRole), b->data(PerRowIdRole)) << r << ", " << col;
            }
        // A department too long for the widest column is shown whole in its hint.
        bool hinted = false;
        // Row 5 has the long department and is never dismissed in these cases, so every case has
        // at least one row with that hint.
        for (int r = 0; r < after.rowCount() && !hinted; ++r)
            hinted = after.item(r, PerDepart)->toolTip() == tooLong;
        EXPECT_TRUE(hinted);
    }
}
