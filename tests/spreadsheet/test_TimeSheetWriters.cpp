// The short-form and full-form time-sheet writers on the Excel road, through a recording
// Excel that keeps what it was told: cells, inserted rows, merges, borders, the page.
#include "DialogScript.h"
#include "TabelErrors.h"
#include "TimeSheetFixture.h"
#include "UnitSaveSGCalc.h"
#include "UnitSaveSGExcel.h"

#include <QMap>
#include <gtest/gtest.h>

namespace
{

using fixture::MakeInput;
using fixture::MakeSheet;
using fixture::TwoEmployees;

struct ExcelRecord {
    QString Opened;
    QMap<QPair<int, int>, QVariant> Cells;
    QStringList Calls;  // everything but the cells, in order
    QStringList Merges; // "r1,c1:r2,c2 h v"
    QStringList Borders;
    QString SavedAs;
    bool ScreenUpdating = true;
    bool Closed = false;
    QString FailOpen;

    QVariant Cell(int row, int col) const { return Cells.value({row, col}); }
    QString Text(int row, int col) const { return Cells.value({row, col}).toString(); }
};

class RecordingExcel : public TExcelApplication
{
  public:
    explicit RecordingExcel(ExcelRecord& r) : rec(r) {}
    void OpenWorkbook(const QString& path) override
    {
        if (!rec.FailOpen.isEmpty())
            throw EAutomationError(rec.FailOpen);
        rec.Opened = path;
    }
    void SetScreenUpdating(bool on) override
    {
        rec.ScreenUpdating = on;
        rec.Calls << QStringLiteral("ScreenUpdating %1").arg(on);
    }
    void SetDisplayAlerts(bool on) override { rec.Calls << QStringLiteral("DisplayAlerts %1").arg(on); }
    void SetCell(int row, int col, const QVariant& value) override { rec.Cells[{row, col}] = value; }
    void InsertRows(const QString& address, int count) override
    {
        rec.Calls << QStringLiteral("Insert %1 x%2").arg(address).arg(count);
    }
    void Merge(int r1, int c1, int r2, int c2, int h, int v) override
    {
        rec.Merges << QStringLiteral("%1,%2:%3,%4 %5 %6").arg(r1).arg(c1).arg(r2).arg(c2).arg(h).arg(v);
    }
    void Borders(int r1, int c1, int r2, int c2) override
    {
        rec.Borders << QStringLiteral("%1,%2:%3,%4").arg(r1).arg(c1).arg(r2).arg(c2);
    }
    void Wrap(int r1, int c1, int r2, int c2, int size) override
    {
        rec.Calls << QStringLiteral("Wrap %1,%2:%3,%4 %5").arg(r1).arg(c1).arg(r2).arg(c2).arg(size);
    }
    void SetPage(int first, int period, int paper, int zoom) override
    {
        rec.Calls << QStringLiteral("Page %1 %2 %3 %4").arg(first).arg(period).arg(paper).arg(zoom);
    }
    void SaveAs(const QString& name) override { rec.SavedAs = name; }
    void CloseAndQuit() override { rec.Closed = true; }

  private:
    ExcelRecord& rec;
};

class ExcelWriters : public ::testing::Test
{
  protected:
    ExcelRecord rec;
    void SetUp() override
    {
        SetExcelStarter([this] { return std::make_unique<RecordingExcel>(rec); });
        SetXlsSaveChooser([] { return QStringLiteral("/tmp/Табель червень.xls"); });
    }
    void TearDown() override
    {
        SetExcelStarter(nullptr);
        SetXlsSaveChooser(nullptr);
    }
    bool Print(TTimeSheetForm form, const TTimeSheetInput& in, const QString& paper)
    {
        TExcelTimeSheetTarget target;
        return WriteTimeSheet(target, form, in, QStringLiteral("/work/tqzfac.xls"), paper);
    }
};

TEST_F(ExcelWriters, ShortFormWritesValuesAsExcelTakesThem)
{
    auto sheet = MakeSheet(TwoEmployees());
    TTimeSheetInput in = MakeInput(*sheet);
    in.DayOffSymbolOn = true;
    in.DayOffSymbol = QStringLiteral("в");
    sheet->kg2->SetCells(17, 6, QStringLiteral("1"));   // one truancy day of employee 2 ...
    sheet->kg2->SetCells(18, 6, QStringLiteral("1,5")); // ... and a strike, summed in one column
    sheet->kg2->SetCells(20, 7, QStringLiteral("4"));
    ASSERT_TRUE(Print(TTimeSheetForm::Short, in, QStringLiteral("A4")));

    EXPECT_EQ(rec.Opened, QStringLiteral("/work/tqzfac.xls"));
    EXPECT_EQ(rec.Cell(7, 23), QVariant(QDate(2024, 7, 1)));
    EXPECT_EQ(rec.Cell(7, 26), QVariant(QDate(2024, 6, 1)));
    EXPECT_EQ(rec.Cell(7, 29), QVariant(QDate(2024, 6, 30)));
    EXPECT_EQ(rec.Text(2, 1), QStringLiteral("ТОВ \"Світанок\""));
    EXPECT_EQ(rec.Text(6, 1), QStringLiteral("Ідентифікаційний код ЄДРПОУ 12345678"));
    EXPECT_TRUE(rec.Cells.contains({17, 20}));
    EXPECT_EQ(rec.Text(17, 20), QString());
    EXPECT_FALSE(rec.Cells.contains({17, 19})); // June has a 30th

    EXPECT_EQ(rec.Text(22, 4), QStringLiteral("Іваненко Петро Олексійович"));
    EXPECT_EQ(rec.Text(22, 5), QStringLiteral("'в")); // the day-off symbol, kept as text
    EXPECT_EQ(rec.Text(23, 5), QStringLiteral("' ")); // hours under an absence become a blank
    EXPECT_EQ(rec.Text(22, 7), QStringLiteral("Р"));
    EXPECT_EQ(rec.Text(23, 7), QStringLiteral("8"));
    EXPECT_EQ(rec.Text(26, 14), QStringLiteral("В"));
    EXPECT_EQ(rec.Text(27, 14), QStringLiteral("' "));

    // Totals: sums go as numbers and only when above 0.
    EXPECT_EQ(rec.Text(26, 21), QStringLiteral("14"));
    EXPECT_EQ(rec.Text(28, 21), QStringLiteral("111"));
    EXPECT_EQ(rec.Cell(26, 27), QVariant(2.5));
    EXPECT_EQ(rec.Cell(28, 29), QVariant(4.0));
    EXPECT_FALSE(rec.Cells.contains({22, 27}));
    EXPECT_EQ(rec.Text(30, 1), QStringLiteral("Разом:"));
    EXPECT_EQ(rec.Text(31, 21), QStringLiteral("262"));

    // Rows inserted above row 23, one per row of the time-sheet grid; alerts off before
    // the first merge; screen updating back on before the save.
    EXPECT_EQ(rec.Calls.value(1), QStringLiteral("Insert 23:23 x10"));
    EXPECT_TRUE(rec.Calls.contains(QStringLiteral("DisplayAlerts 0")));
    EXPECT_EQ(rec.Merges.size(), 2 * 24 + 2);
    EXPECT_EQ(rec.Merges.first(), QStringLiteral("22,1:25,1 2 1"));
    EXPECT_TRUE(rec.Merges.contains(QStringLiteral("24,29:25,29 2 1")));
    EXPECT_TRUE(rec.Merges.contains(QStringLiteral("30,1:31,20 4 1")));
    EXPECT_EQ(rec.Merges.last(), QStringLiteral("30,30:31,30 2 1"));
    EXPECT_EQ(rec.Borders, (QStringList{QStringLiteral("22,1:25,30"), QStringLiteral("26,1:29,30"),
                                        QStringLiteral("30,1:31,30")}));

    // The signatories keep the one-cell titles on the short form.
    EXPECT_EQ(rec.Text(33, 1), QString(20, QLatin1Char(' ')) + QStringLiteral("Відповідальна особа"));
    EXPECT_EQ(rec.Text(35, 20), QStringLiteral("Петренко А.В."));

    EXPECT_EQ(rec.Calls.filter(QStringLiteral("Page")), QStringList{QStringLiteral("Page 30 32 9 100")});
    const int page = rec.Calls.indexOf(QStringLiteral("Page 30 32 9 100"));
    EXPECT_EQ(rec.Calls.mid(page + 1),
              (QStringList{QStringLiteral("ScreenUpdating 1"), QStringLiteral("DisplayAlerts 1"),
                           QStringLiteral("DisplayAlerts 1")}));
    EXPECT_EQ(rec.SavedAs, QStringLiteral("/tmp/Табель червень.xls"));
    EXPECT_TRUE(rec.Closed);
}

TEST_F(ExcelWriters, FullFormSplitsTheSignatoryTitlesAndSetsItsPage)
{
    auto sheet = MakeSheet(TwoEmployees());
    TTimeSheetInput in = MakeInput(*sheet);
    in.AbsenceSymbolOn = true;
    in.AbsenceSymbol = QStringLiteral("-");
    in.HorizontalReasons = true;
    in.FreeColCode = QStringLiteral("07");
    in.SignatoryName[2] = QStringLiteral("Łukasz Ґонта"); // Ł lies outside Windows-1251
    ASSERT_TRUE(Print(TTimeSheetForm::Full, in, QStringLiteral("A3")));

    EXPECT_EQ(rec.Cell(7, 31), QVariant(QDate(2024, 7, 1)));
    EXPECT_EQ(rec.Cell(7, 34), QVariant(QDate(2024, 6, 1)));
    EXPECT_EQ(rec.Text(11, 39), QStringLiteral("Відрядження"));
    EXPECT_EQ(rec.Text(19, 39), QStringLiteral("07"));
    EXPECT_EQ(rec.Text(24, 5), QStringLiteral("'-"));
    EXPECT_EQ(rec.Text(23, 40), QStringLiteral("21000"));
    EXPECT_EQ(rec.Text(29, 28), QStringLiteral("40"));
    EXPECT_EQ(rec.Text(31, 1), QStringLiteral("Разом:"));
    EXPECT_EQ(rec.Calls.value(1), QStringLiteral("Insert 24:24 x10"));
    EXPECT_EQ(rec.Merges.size(), 2 * 38 + 8);

    // Signatories from row 35: titles over two or three rows.
    const QString b = QStringLiteral(" ");
    EXPECT_EQ(rec.Text(35, 1), b.repeated(5) + QStringLiteral("Відповідальна"));
    EXPECT_EQ(rec.Text(36, 1), b.repeated(13) + QStringLiteral("особа"));
    EXPECT_FALSE(rec.Cells.contains({37, 1}));
    EXPECT_EQ(rec.Text(37, 14), b.repeated(9) + QStringLiteral("підрозділу"));
    EXPECT_EQ(rec.Text(37, 30), b.repeated(13) + QStringLiteral("служби"));
    EXPECT_EQ(rec.Text(36, 25), QStringLiteral("Начальник відділу"));
    EXPECT_EQ(rec.Text(37, 25), QStringLiteral("(Посада)"));
    EXPECT_EQ(rec.Text(39, 14), QStringLiteral("\"__\"__________ 20__р."));
    EXPECT_EQ(rec.Text(39, 24), QString(14, QLatin1Char('_')));
    EXPECT_EQ(rec.Text(39, 38), QStringLiteral("?ukasz Ґонта"));
    EXPECT_EQ(rec.Text(40, 37), QStringLiteral("(підпис)") + b.repeated(11));
    EXPECT_EQ(rec.Text(40, 7), QStringLiteral("(П.І.Б.)"));

    EXPECT_TRUE(rec.Calls.contains(QStringLiteral("Wrap 11,28:17,39 8")));
    EXPECT_EQ(rec.Calls.filter(QStringLiteral("Page")), QStringList{QStringLiteral("Page 51 52 8 96")});
}

// The page set-up of both forms on both papers.
TEST_F(ExcelWriters, PaperSizeAndZoomFollowFormAndPaper)
{
    auto sheet = MakeSheet(TwoEmployees());
    const TTimeSheetInput in = MakeInput(*sheet);
    struct Case {
        TTimeSheetForm form;
        const char* paper;
        const char* page;
    } cases[] = {{TTimeSheetForm::Short, "A4", "Page 30 32 9 100"},
                 {TTimeSheetForm::Short, "A3", "Page 30 32 8 140"},
                 {TTimeSheetForm::Full, "A4", "Page 51 52 9 65"},
                 {TTimeSheetForm::Full, "A3", "Page 51 52 8 96"}};
    for (const Case& c : cases) {
        rec = ExcelRecord();
        ASSERT_TRUE(Print(c.form, in, QLatin1String(c.paper)));
        EXPECT_EQ(rec.Calls.filter(QStringLiteral("Page")), QStringList{QLatin1String(c.page)});
    }
}

TEST_F(ExcelWriters, BlankLeavesDaysTotalsAndFillDateEmpty)
{
    auto sheet = MakeSheet(TwoEmployees());
    TTimeSheetInput in = MakeInput(*sheet);
    in.BlankForm = 1;
    ASSERT_TRUE(Print(TTimeSheetForm::Short, in, QStringLiteral("A4")));
    EXPECT_FALSE(rec.Cells.contains({7, 23}));
    EXPECT_EQ(rec.Cell(7, 26), QVariant(QDate(2024, 6, 1)));
    EXPECT_EQ(rec.Text(26, 4), QStringLiteral("Коваленко Ольга Іванівна"));
    for (int row = 22; row <= 32; ++row)
        for (int col = 5; col <= 30; ++col)
            EXPECT_FALSE(rec.Cells.contains({row, col})) << row << "," << col;
    EXPECT_FALSE(rec.Cells.contains({30, 1}));
    EXPECT_EQ(rec.Merges.size(), 2 * 24 + 2);
}

// Department and position lines follow the two print options; February 2023 (28 days) loses
// the numbers 29 to 31; a department left out means all departments.
TEST_F(ExcelWriters, OptionsAndShortMonths)
{
    struct Case {
        bool departments, positions;
        const char* second;
    } cases[] = {{true, true, "Бухгалтерія Головний бухгалтер"},
                 {false, true, "Головний бухгалтер"},
                 {true, false, "Бухгалтерія "},
                 {false, false, ""}};
    for (const Case& c : cases) {
        auto sheet = MakeSheet(TwoEmployees());
        TTimeSheetInput in = MakeInput(*sheet);
        in.PrintDepartments = c.departments;
        in.PrintPositions = c.positions;
        in.Year = 2023;
        in.Month = 2;
        in.DayTo = 28;
        in.Department.clear();
        rec = ExcelRecord();
        ASSERT_TRUE(Print(TTimeSheetForm::Short, in, QStringLiteral("A4")));
        EXPECT_EQ(rec.Text(24, 4), QString::fromUtf8(c.second));
        for (int col = 18; col <= 20; ++col)
            EXPECT_TRUE(rec.Cells.contains({17, col}) && rec.Text(17, col).isEmpty());
        EXPECT_FALSE(rec.Cells.contains({4, 1}));
        EXPECT_EQ(rec.Cell(7, 29), QVariant(QDate(2023, 2, 28)));
    }
}

TEST_F(ExcelWriters, ExcelThatDoesNotStartOrOpenEndsTheRunWithItsMessage)
{
    auto sheet = MakeSheet(TwoEmployees());
    const TTimeSheetInput in = MakeInput(*sheet);
    {
        DialogScript dialogs;
        SetExcelStarter(nullptr);
        EXPECT_FALSE(Print(TTimeSheetForm::Short, in, QStringLiteral("A4")));
        ASSERT_EQ(dialogs.Calls.size(), 1);
        EXPECT_EQ(dialogs.Calls[0].Caption, QStringLiteral("Помилка"));
        EXPECT_EQ(dialogs.Calls[0].Text, QStringLiteral("Не вдалось запустити MS Excel. Дія скасована."));
    }
    {
        DialogScript dialogs;
        SetExcelStarter([this] { return std::make_unique<RecordingExcel>(rec); });
        rec.FailOpen = QStringLiteral("Файл не знайдено");
        EXPECT_FALSE(Print(TTimeSheetForm::Full, in, QStringLiteral("A4")));
        ASSERT_EQ(dialogs.Calls.size(), 1);
        EXPECT_EQ(dialogs.Calls[0].Text, QStringLiteral("Файл не знайдено"));
        EXPECT_TRUE(rec.Closed); // the Excel that was started is quit
        EXPECT_TRUE(rec.Cells.isEmpty());
    }
}

TEST_F(ExcelWriters, CancelledSaveClosesWithoutSaving)
{
    auto sheet = MakeSheet(TwoEmployees());
    const TTimeSheetInput in = MakeInput(*sheet);
    SetXlsSaveChooser([] { return QString(); });
    ASSERT_TRUE(Print(TTimeSheetForm::Full, in, QStringLiteral("A4")));
    EXPECT_TRUE(rec.SavedAs.isEmpty());
    EXPECT_TRUE(rec.Closed);
}

} // namespace
