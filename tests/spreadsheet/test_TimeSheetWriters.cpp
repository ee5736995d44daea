// The short-form and full-form time-sheet writers on the Excel road, against the in-process
// Excel registered as "Excel.Application": the cells, inserted rows, merges, borders and the
// page it was left with, and what happens when it does not start, does not open the
// template or fails half-way.
#include "DialogScript.h"
#include "FakeExcel.h"
#include "TabelErrors.h"
#include "TimeSheetFixture.h"
#include "UnitSaveSG.h"
#include "UnitSaveSGExcel.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using fixture::Employee;
using fixture::MakeInput;
using fixture::MakeSheet;
using fixture::TwoEmployees;

QVector<Employee> ManyEmployees(int pairs)
{
    QVector<Employee> people;
    for (int i = 0; i < pairs; ++i)
        people += TwoEmployees();
    return people;
}

class ExcelWriters : public ::testing::Test
{
  protected:
    std::unique_ptr<FakeExcel> excel = std::make_unique<FakeExcel>();
    QTemporaryDir dir;
    QString book;     // the working copy the writer opens
    QString saveName; // what the user picks in the save dialog; empty: cancel
    int saveAsked = 0;
    TSaveDialog seenDialog;
    QStringList systemErrors; // "caption|text" of the system message box

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        book = dir.filePath(QStringLiteral("tqzfac.xls"));
        QFile file(book);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        saveName = dir.filePath(QStringLiteral("Табель червень.xls"));
        SetSaveDialogAnswerer([this](TSaveDialog& d) {
            ++saveAsked;
            seenDialog = d;
            if (saveName.isEmpty())
                return false;
            d.FileName = saveName;
            return true;
        });
        SetSystemErrorHook(
            [this](const QString& caption, const QString& text) { systemErrors << caption + "|" + text; });
        TemplateHead();
    }
    // The working copy holds the table head of both templates: the column numbers' first
    // cell (row 21 of the short form, 22 of the full one) and the day numbers, as numbers.
    void TemplateHead()
    {
        S().WorkbookCells.clear();
        S().WorkbookCells[{21, 1}] = 1.0;
        S().WorkbookCells[{22, 1}] = 1.0;
        for (int d = 1; d <= 15; ++d)
            S().WorkbookCells[{16, d + 4}] = double(d);
        for (int d = 16; d <= 31; ++d)
            S().WorkbookCells[{17, d - 11}] = double(d);
    }
    void TearDown() override
    {
        SetSaveDialogAnswerer({});
        SetSystemErrorHook({});
    }

    // A fresh Excel for the next run of a table (the old one goes first: it unregisters).
    void RestartExcel()
    {
        excel.reset();
        excel = std::make_unique<FakeExcel>();
        saveAsked = 0;
        TemplateHead();
    }
    TFakeExcelState& S() const { return *excel->State; }

    bool Print(TTimeSheetForm form, const TTimeSheetInput& in, const QString& paper)
    {
        TExcelTimeSheetTarget target;
        return WriteTimeSheet(target, form, in, book, paper);
    }

    // A cell as text: "<unwritten>" when nothing was written there, "<not text>" when it
    // holds a date or a number; "" when it was written empty.
    QString Text(int row, int col) const
    {
        if (!S().WasWritten(row, col))
            return QStringLiteral("<unwritten>");
        const TOleVariant v = S().Cell(row, col);
        if (v.IsEmpty())
            return QString();
        if (v.GetKind() != TOleVariant::String)
            return QStringLiteral("<not text>");
        return v.ToString();
    }
    QDate Date(int row, int col) const
    {
        const TOleVariant v = S().Cell(row, col);
        return v.GetKind() == TOleVariant::DateTime ? v.ToDateTime().date() : QDate();
    }
    double Number(int row, int col) const
    {
        const TOleVariant v = S().Cell(row, col);
        return v.GetKind() == TOleVariant::Double ? v.ToDouble() : std::nan("");
    }

    static QString Range(const QString& key)
    {
        return key.section(QLatin1Char(','), 0, 1) + QLatin1Char(':') + key.section(QLatin1Char(','), 2, 3);
    }
    // The merged ranges in the order they were merged, as "r1,c1:r2,c2 h v" with the
    // alignments each was left with.
    QStringList Merges() const
    {
        static const QRegularExpression merge(QStringLiteral("^(\\S+) MergeCells True$"));
        QStringList result;
        for (const QString& e : S().Events) {
            const auto m = merge.match(e);
            if (!m.hasMatch())
                continue;
            const QString key = m.captured(1);
            result << QStringLiteral("%1 %2 %3")
                          .arg(Range(key), S().RangeProps[key].value("HorizontalAlignment").ToString(),
                               S().RangeProps[key].value("VerticalAlignment").ToString());
        }
        return result;
    }
    // The bordered ranges in order; a range whose bottom, right and left edges are not the
    // heavy style 7 over the style 1 of every edge is marked.
    QStringList Borders() const
    {
        static const QRegularExpression border(QStringLiteral("^(\\S+) Borders.LineStyle 1$"));
        QStringList result;
        for (const QString& e : S().Events) {
            const auto m = border.match(e);
            if (!m.hasMatch())
                continue;
            const QString key = m.captured(1);
            const auto& props = S().RangeProps[key];
            bool heavy = true;
            for (int edge : {7, 9, 10})
                heavy = heavy && props.value(QStringLiteral("Borders(%1).LineStyle").arg(edge)).ToInt() == 7;
            result << Range(key) + (heavy ? QString() : QStringLiteral(" edges not heavy"));
        }
        return result;
    }
    QStringList PageEvents() const
    {
        return S().Events.filter(
            QRegularExpression(QStringLiteral("^(ResetAllPageBreaks|PaperSize|Zoom) ?")));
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

    EXPECT_EQ(S().Started, 1);
    EXPECT_EQ(S().OpenedPath, book);
    EXPECT_EQ(Date(7, 23), QDate(2024, 7, 1));
    EXPECT_EQ(Date(7, 26), QDate(2024, 6, 1));
    EXPECT_EQ(Date(7, 29), QDate(2024, 6, 30));
    EXPECT_EQ(Text(2, 1), QStringLiteral("ТОВ \"Світанок\""));
    EXPECT_EQ(Text(6, 1), QStringLiteral("Ідентифікаційний код ЄДРПОУ 12345678"));
    EXPECT_EQ(Text(17, 20), QString());   // written empty: June has no 31st
    EXPECT_FALSE(S().WasWritten(17, 19)); // June has a 30th

    EXPECT_EQ(Text(22, 4), QStringLiteral("Іваненко Петро Олексійович"));
    EXPECT_EQ(Text(22, 5), QStringLiteral("'в")); // the day-off symbol, kept as text
    EXPECT_EQ(Text(23, 5), QStringLiteral("' ")); // hours under an absence become a blank
    EXPECT_EQ(Text(22, 7), QStringLiteral("Р"));
    EXPECT_EQ(Number(23, 7), 8.0); // hours are numbers a user can sum
    EXPECT_EQ(Text(26, 14), QStringLiteral("В"));
    EXPECT_EQ(Text(27, 14), QStringLiteral("' "));

    // Totals go as numbers, the sums only when above 0.
    EXPECT_EQ(Number(26, 21), 14.0);
    EXPECT_EQ(Number(28, 21), 111.0);
    EXPECT_EQ(Number(26, 27), 2.5);
    EXPECT_EQ(Number(28, 29), 4.0);
    EXPECT_FALSE(S().WasWritten(22, 27));
    EXPECT_EQ(Text(30, 1), QStringLiteral("Разом:"));
    EXPECT_EQ(Number(31, 21), 262.0);

    // Screen updating goes off at the opening; then, before anything else but cells, one row
    // at a time is inserted above row 23, one per row of the time-sheet grid.
    ASSERT_GE(S().Events.size(), 12);
    EXPECT_EQ(S().Events.mid(0, 11), QStringList{QStringLiteral("ScreenUpdating False")} +
                                         QStringList(10, QStringLiteral("Insert 23")));
    EXPECT_EQ(S().Events.count(QStringLiteral("Insert 23")), 10);
    EXPECT_EQ(S().InsertedRows, 10);
    // Alerts off before the first merge.
    const int alertsOff = S().Events.indexOf(QStringLiteral("DisplayAlerts False"));
    const int firstMerge = S().Events.indexOf(QRegularExpression(QStringLiteral("\\S+ MergeCells True")));
    EXPECT_GE(alertsOff, 0);
    EXPECT_LT(alertsOff, firstMerge);

    const QStringList merges = Merges();
    EXPECT_EQ(merges.size(), 2 * 24 + 2);
    EXPECT_EQ(merges.value(0), QStringLiteral("22,1:25,1 2 1"));
    EXPECT_TRUE(merges.contains(QStringLiteral("24,29:25,29 2 1")));
    EXPECT_TRUE(merges.contains(QStringLiteral("30,1:31,20 4 1")));
    EXPECT_EQ(merges.value(merges.size() - 1), QStringLiteral("30,30:31,30 2 1"));
    EXPECT_EQ(Borders(), (QStringList{QStringLiteral("22,1:25,30"), QStringLiteral("26,1:29,30"),
                                      QStringLiteral("30,1:31,30")}));

    // The signatories keep the one-cell titles on the short form.
    EXPECT_EQ(Text(33, 1), QString(20, QLatin1Char(' ')) + QStringLiteral("Відповідальна особа"));
    EXPECT_EQ(Text(35, 20), QStringLiteral("Петренко А.В."));

    // One page set-up; then screen updating and alerts back on, the save, alerts on again,
    // the workbook closed and Excel quit.
    EXPECT_EQ(PageEvents(), (QStringList{QStringLiteral("ResetAllPageBreaks"), QStringLiteral("PaperSize 9"),
                                         QStringLiteral("Zoom 100")}));
    // Two employees: a break above row 30 would leave "Разом:" alone on the second page.
    EXPECT_EQ(S().PageBreaks, QVector<int>{});
    const int zoom = S().Events.indexOf(QStringLiteral("Zoom 100"));
    EXPECT_EQ(
        S().Events.mid(zoom + 1),
        (QStringList{QStringLiteral("PrintTitleRows $10:$21"), QStringLiteral("ScreenUpdating True"),
                     QStringLiteral("DisplayAlerts True"), QStringLiteral("SaveAs ") + saveName,
                     QStringLiteral("DisplayAlerts True"), QStringLiteral("Close"), QStringLiteral("Quit")}));
    EXPECT_EQ(saveAsked, 1);
    EXPECT_EQ(seenDialog.Filter, QStringLiteral("Microsoft Excel|*.xls|"));
    EXPECT_EQ(seenDialog.DefaultExt, QStringLiteral("xls"));
    EXPECT_EQ(S().SavedAs, saveName);
    EXPECT_TRUE(S().WorkbookClosed);
    EXPECT_TRUE(S().Quit);
    EXPECT_TRUE(systemErrors.isEmpty());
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

    EXPECT_EQ(Date(7, 31), QDate(2024, 7, 1));
    EXPECT_EQ(Date(7, 34), QDate(2024, 6, 1));
    EXPECT_EQ(Text(11, 39), QStringLiteral("Відрядження"));
    EXPECT_EQ(Text(19, 39), QStringLiteral("07"));
    EXPECT_EQ(Text(24, 5), QStringLiteral("'-"));
    EXPECT_EQ(Number(23, 40), 21000.0);
    EXPECT_EQ(Number(29, 28), 40.0);
    EXPECT_EQ(Text(31, 1), QStringLiteral("Разом:"));
    EXPECT_EQ(S().Events.mid(0, 11), QStringList{QStringLiteral("ScreenUpdating False")} +
                                         QStringList(10, QStringLiteral("Insert 24")));
    EXPECT_EQ(S().InsertedRows, 10);
    EXPECT_EQ(Merges().size(), 2 * 38 + 8);

    // Signatories from row 35: titles over two or three rows.
    const QString b = QStringLiteral(" ");
    EXPECT_EQ(Text(35, 1), b.repeated(5) + QStringLiteral("Відповідальна"));
    EXPECT_EQ(Text(36, 1), b.repeated(13) + QStringLiteral("особа"));
    EXPECT_FALSE(S().WasWritten(37, 1));
    EXPECT_EQ(Text(37, 14), b.repeated(9) + QStringLiteral("підрозділу"));
    EXPECT_EQ(Text(37, 30), b.repeated(13) + QStringLiteral("служби"));
    EXPECT_EQ(Text(36, 25), QStringLiteral("Начальник відділу"));
    EXPECT_EQ(Text(37, 25), QStringLiteral("(Посада)"));
    EXPECT_EQ(Text(39, 14), QStringLiteral("\"__\"__________ 20__р."));
    EXPECT_EQ(Text(39, 24), QString(14, QLatin1Char('_')));
    EXPECT_EQ(Text(39, 38), QStringLiteral("?ukasz Ґонта"));
    EXPECT_EQ(Text(40, 37), QStringLiteral("(підпис)") + b.repeated(11));
    EXPECT_EQ(Text(40, 7), QStringLiteral("(П.І.Б.)"));

    // The reason captions laid horizontal: wrapped, unindented, 8 pt.
    const auto& reasons = S().RangeProps[TFakeExcelState::Key(11, 28, 17, 39)];
    EXPECT_EQ(reasons.value("WrapText").ToString(), QStringLiteral("True"));
    EXPECT_EQ(reasons.value("Orientation").ToString(), QStringLiteral("0"));
    EXPECT_EQ(reasons.value("AddIndent").ToString(), QStringLiteral("False"));
    EXPECT_EQ(reasons.value("IndentLevel").ToString(), QStringLiteral("0"));
    EXPECT_EQ(reasons.value("ShrinkToFit").ToString(), QStringLiteral("False"));
    EXPECT_EQ(reasons.value("Font.Size").ToDouble(), 8.0);

    EXPECT_EQ(PageEvents(), (QStringList{QStringLiteral("ResetAllPageBreaks"), QStringLiteral("PaperSize 8"),
                                         QStringLiteral("Zoom 96")}));
    EXPECT_EQ(S().PageBreaks, QVector<int>{});
    EXPECT_EQ(S().PrintTitleRows, QStringLiteral("$10:$22"));
}

// The page set-up of both forms on both papers, for a sheet that fits the first page and
// for one that runs over several: only the paper size and the zoom follow the paper, and
// no page starts after the last employee block (the totals keep with it).
TEST_F(ExcelWriters, PaperSizeZoomAndPageBreaksFollowFormAndPaper)
{
    struct Case {
        TTimeSheetForm form;
        const char* paper;
        int pairs; // two employees each
        int paperSize, zoom;
        QVector<int> breaks;
    } cases[] = {
        {TTimeSheetForm::Short, "A4", 1, 9, 100, {}},
        {TTimeSheetForm::Short, "A3", 1, 8, 140, {}},
        {TTimeSheetForm::Full, "A4", 1, 9, 65, {}},
        {TTimeSheetForm::Full, "A3", 1, 8, 96, {}},
        {TTimeSheetForm::Short, "A4", 2, 9, 100, {30}}, // the third of four blocks starts page 2
        // 20 employees: the short form's last block starts at row 98, the full form's at
        // 99 with "Разом:" at 103, which must not open a page of its own.
        {TTimeSheetForm::Short, "A4", 10, 9, 100, {30, 62, 94}},
        {TTimeSheetForm::Short, "A3", 10, 8, 140, {30, 62, 94}},
        {TTimeSheetForm::Full, "A4", 10, 9, 65, {51}},
        {TTimeSheetForm::Full, "A3", 10, 8, 96, {51}},
    };
    for (const Case& c : cases) {
        RestartExcel();
        auto sheet = MakeSheet(ManyEmployees(c.pairs));
        const TTimeSheetInput in = MakeInput(*sheet);
        const QString what = QStringLiteral("%1 %2 x%3")
                                 .arg(QLatin1String(c.form == TTimeSheetForm::Short ? "short" : "full"),
                                      QLatin1String(c.paper))
                                 .arg(2 * c.pairs);
        ASSERT_TRUE(Print(c.form, in, QLatin1String(c.paper))) << what.toStdString();
        EXPECT_EQ(PageEvents(), (QStringList{QStringLiteral("ResetAllPageBreaks"),
                                             QStringLiteral("PaperSize %1").arg(c.paperSize),
                                             QStringLiteral("Zoom %1").arg(c.zoom)}))
            << what.toStdString();
        EXPECT_EQ(S().PageBreaks, c.breaks) << what.toStdString();
        EXPECT_EQ(S().InsertedRows, 8 * c.pairs + 2) << what.toStdString();
    }
}

TEST_F(ExcelWriters, BlankLeavesDaysTotalsAndFillDateEmpty)
{
    auto sheet = MakeSheet(TwoEmployees());
    TTimeSheetInput in = MakeInput(*sheet);
    in.BlankForm = 1;
    ASSERT_TRUE(Print(TTimeSheetForm::Short, in, QStringLiteral("A4")));
    EXPECT_FALSE(S().WasWritten(7, 23));
    EXPECT_EQ(Date(7, 26), QDate(2024, 6, 1));
    EXPECT_EQ(Text(26, 4), QStringLiteral("Коваленко Ольга Іванівна"));
    for (int row = 22; row <= 32; ++row)
        for (int col = 5; col <= 30; ++col)
            EXPECT_FALSE(S().WasWritten(row, col)) << row << "," << col;
    EXPECT_FALSE(S().WasWritten(30, 1));
    EXPECT_EQ(Merges().size(), 2 * 24 + 2);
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
        RestartExcel();
        auto sheet = MakeSheet(TwoEmployees());
        TTimeSheetInput in = MakeInput(*sheet);
        in.PrintDepartments = c.departments;
        in.PrintPositions = c.positions;
        in.Year = 2023;
        in.Month = 2;
        in.DayTo = 28;
        in.Department.clear();
        ASSERT_TRUE(Print(TTimeSheetForm::Short, in, QStringLiteral("A4")));
        EXPECT_EQ(Text(24, 4), QString::fromUtf8(c.second));
        for (int col = 18; col <= 20; ++col)
            EXPECT_EQ(Text(17, col), QString()) << col;
        EXPECT_FALSE(S().WasWritten(4, 1));
        EXPECT_EQ(Date(7, 29), QDate(2023, 2, 28));
    }
}

TEST_F(ExcelWriters, ExcelThatDoesNotStartOrOpenEndsTheRunWithItsMessage)
{
    auto sheet = MakeSheet(TwoEmployees());
    const TTimeSheetInput in = MakeInput(*sheet);
    DialogScript dialogs;
    {
        excel.reset(); // as on this machine: no Excel
        EXPECT_FALSE(Print(TTimeSheetForm::Short, in, QStringLiteral("A4")));
        EXPECT_EQ(systemErrors,
                  QStringList{QStringLiteral("Помилка|Не вдалось запустити MS Excel. Дія скасована.")});
    }
    {
        RestartExcel();
        book = dir.filePath(QStringLiteral("missing/tqzfac.xls"));
        EXPECT_FALSE(Print(TTimeSheetForm::Full, in, QStringLiteral("A4")));
        ASSERT_EQ(systemErrors.size(), 2);
        EXPECT_EQ(systemErrors[1], QStringLiteral("Помилка|Не вдається знайти '%1'.").arg(book));
        EXPECT_EQ(S().Started, 1);
        EXPECT_TRUE(S().Quit); // the Excel that was started is quit
        EXPECT_TRUE(S().Written.isEmpty());
        EXPECT_TRUE(S().SavedAs.isEmpty());
    }
    EXPECT_EQ(saveAsked, 0);
    EXPECT_TRUE(dialogs.Calls.isEmpty()); // the system message box, not the program's dialog
}

// A workbook without the time-sheet's head (another workbook, or one whose day numbers are
// shifted) stops the run before anything is written, with the sentence of the Calc road
// naming the template; Excel is left closed and quit, and no save is offered.
TEST_F(ExcelWriters, AWorkbookThatIsNoTemplateStopsTheRunNamingIt)
{
    auto sheet = MakeSheet(TwoEmployees());
    TTimeSheetInput in = MakeInput(*sheet);
    in.TemplateName = QStringLiteral("/opt/tabel/templates/tqzfa4.xls");
    struct Case {
        const char* what;
        TTimeSheetForm form;
        QPair<int, int> cell; // changed in the head
        TOleVariant value;
    } cases[] = {
        {"an empty workbook", TTimeSheetForm::Short, {0, 0}, TOleVariant()},
        {"day 31 missing", TTimeSheetForm::Full, {17, 20}, TOleVariant()},
        {"days shifted", TTimeSheetForm::Short, {16, 5}, 2.0},
        {"no column numbers", TTimeSheetForm::Full, {22, 1}, QStringLiteral("Разом")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestartExcel();
        if (c.cell.first == 0)
            S().WorkbookCells.clear();
        else if (c.value.IsEmpty())
            S().WorkbookCells.remove(c.cell);
        else
            S().WorkbookCells[c.cell] = c.value;
        DialogScript dialogs;
        try {
            TExcelTimeSheetTarget target;
            WriteTimeSheet(target, c.form, in, book, QStringLiteral("A4"));
            ADD_FAILURE() << "the run went on";
        } catch (const ESheetOutputError& e) {
            EXPECT_EQ(e.Message, TemplateMismatchText(in.TemplateName));
            EXPECT_EQ(e.Message,
                      QStringLiteral("Файл /opt/tabel/templates/tqzfa4.xls не є шаблоном цього табеля: у "
                                     "ньому немає заголовка таблиці на своєму місці."));
        }
        EXPECT_TRUE(S().Written.isEmpty());
        EXPECT_EQ(S().InsertedRows, 0);
        EXPECT_EQ(saveAsked, 0);
        EXPECT_TRUE(S().SavedAs.isEmpty());
        EXPECT_TRUE(S().WorkbookClosed);
        EXPECT_TRUE(S().Quit);
        EXPECT_TRUE(S().ScreenUpdating);
    }
    EXPECT_TRUE(systemErrors.isEmpty());
}

// A sheet of an .xls workbook holds 65,536 rows, four for each employee: a time-sheet that
// would end past them stops before anything is started or written, with a sentence that
// says why; one that ends within them goes on (here to an Excel that does not start).
TEST_F(ExcelWriters, ATimeSheetPastTheRowsOfAnXlsSheetStopsSayingSo)
{
    // Numbers as a Ukrainian reads them, the thousands set apart by a no-break space.
    const auto uk = [](const char* number) { return QString::fromUtf8(number).replace(' ', QChar(0x00A0)); };
    struct Case {
        TTimeSheetForm form;
        int employees;
        const char* lastRow; // empty: it fits
    } cases[] = {
        {TTimeSheetForm::Short, 16376, ""},
        {TTimeSheetForm::Short, 16377, "65 539"},
        {TTimeSheetForm::Full, 16375, ""},
        {TTimeSheetForm::Full, 16376, "65 537"},
    };
    excel.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.employees);
        auto sheet = MakeSheet(fixture::ManyEmployees(c.employees));
        const TTimeSheetInput in = MakeInput(*sheet);
        systemErrors.clear();
        DialogScript dialogs;
        if (*c.lastRow == 0) {
            EXPECT_FALSE(Print(c.form, in, QStringLiteral("A4")));
            EXPECT_EQ(systemErrors,
                      QStringList{QStringLiteral("Помилка|Не вдалось запустити MS Excel. Дія скасована.")});
            continue;
        }
        const QByteArray employees = QByteArray::number(c.employees).insert(2, ' ');
        try {
            Print(c.form, in, QStringLiteral("A4"));
            ADD_FAILURE() << "the run went on";
        } catch (const ESheetOutputError& e) {
            EXPECT_EQ(e.Message,
                      QStringLiteral("Табель не вміститься на аркуш книги Excel 97–2003 (.xls): аркуш має "
                                     "не більше %1 рядків, а табелю їх потрібно %2 (працівників у "
                                     "табелі: %3). Табель не збережено.")
                          .arg(uk("65 536"), uk(c.lastRow), uk(employees.constData())));
        }
        EXPECT_TRUE(systemErrors.isEmpty()); // Excel was not even started
        EXPECT_EQ(saveAsked, 0);
    }
}

TEST_F(ExcelWriters, CancelledSaveClosesWithoutSaving)
{
    auto sheet = MakeSheet(TwoEmployees());
    const TTimeSheetInput in = MakeInput(*sheet);
    saveName.clear();
    ASSERT_TRUE(Print(TTimeSheetForm::Full, in, QStringLiteral("A4")));
    EXPECT_EQ(saveAsked, 1);
    EXPECT_TRUE(S().SavedAs.isEmpty());
    EXPECT_TRUE(S().Events.filter(QStringLiteral("SaveAs")).isEmpty());
    EXPECT_TRUE(S().ScreenUpdating);
    EXPECT_TRUE(S().WorkbookClosed);
    EXPECT_TRUE(S().Quit);
}

// Excel failing at the row insertion, at a merge, at a page break or at the save: the error
// ends the run, and Excel is left with screen updating on, the workbook closed unsaved and
// itself quit.
TEST_F(ExcelWriters, AnAutomationErrorHalfWayClosesTheWorkbookAndQuits)
{
    auto sheet = MakeSheet(TwoEmployees() + TwoEmployees()); // four: a page break above row 30
    const TTimeSheetInput in = MakeInput(*sheet);
    ASSERT_TRUE(Print(TTimeSheetForm::Short, in, QStringLiteral("A4")));
    const QStringList operations = S().Log;
    ASSERT_TRUE(QFile::remove(saveName));
    for (const char* step : {"Call Insert", "Set MergeCells", "Call Add", "Call SaveAs"}) {
        const int at = operations.indexOf(QLatin1String(step));
        ASSERT_GE(at, 0) << step;
        RestartExcel();
        S().FailOnOperation = at + 1;
        // The user reads one sentence that names the file; Excel's own text is not in it.
        try {
            Print(TTimeSheetForm::Short, in, QStringLiteral("A4"));
            ADD_FAILURE() << step;
        } catch (const ESheetOutputError& e) {
            EXPECT_TRUE(e.Message.startsWith(QStringLiteral("Не вдалось ")))
                << step << e.Message.toStdString();
            EXPECT_TRUE(e.Message.contains(QStringLiteral(".xls"))) << step << e.Message.toStdString();
        }
        EXPECT_EQ(S().Log.value(at), QLatin1String(step));
        EXPECT_TRUE(S().ScreenUpdating) << step;
        EXPECT_TRUE(S().WorkbookClosed) << step;
        EXPECT_TRUE(S().Quit) << step;
        EXPECT_TRUE(S().SavedAs.isEmpty()) << step;
        EXPECT_FALSE(QFile::exists(saveName)) << step;
        EXPECT_EQ(S().Events.mid(S().Events.size() - 2), (QStringList{"Close", "Quit"})) << step;
    }
    EXPECT_TRUE(systemErrors.isEmpty());
}

// What the writers take for a number of the grid, and its value: a count or an amount with
// a decimal point or comma; anything else stays a text.
TEST(GridNumbers, CountsAndAmountsAreNumbersAndOtherTextsAreNot)
{
    const struct {
        const char* text;
        bool number;
        double value;
    } cases[] = {
        {"8", true, 8},       {"0", true, 0},
        {" 7,5 ", true, 7.5}, {"15000.50", true, 15000.5},
        {"-2", true, -2},     {"007", true, 7},
        {"", false, 0},       {" ", false, 0},
        {"Р", false, 0},      {"ВВ", false, 0},
        {"8,", false, 0},     {",5", false, 0},
        {"-", false, 0},      {"1.2.3", false, 0},
        {"1,2,3", false, 0},  {"+3", false, 0},
        {"8 год", false, 0},  {"1e3", false, 0},
        {"--1", false, 0},    {"8\n", true, 8},
        {"\u0668", false, 0}, {"12345678901234", true, 12345678901234.0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        double value = -1;
        EXPECT_EQ(GridNumber(text, &value), c.number) << c.text;
        if (c.number)
            EXPECT_EQ(value, c.value) << c.text;
        else
            EXPECT_EQ(value, -1) << c.text;
    }
}

} // namespace
