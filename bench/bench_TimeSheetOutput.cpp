// Time of writing the short-form time-sheet through the program's LibreOffice for 100 to
// 5,000 employees (long department and position names in half of the blocks), beside the
// time the same session needs to open the template and store an .xls holding the same cell
// values written in one bulk range call.
// Usage: bench_timesheet_output [rounds]
// Prints, per size, "printout/bulk N: R" (R the ratio of the medians, with min/median/max of
// both), and "printout ms/employee N: U" (the printout's median over the employees).
#include "TKGrid.h"
#include "UnitSaveSG.h"
#include "UnitSaveSGCalc.h"
#include "UnitSaveSGTimeSheet.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace
{

// Returns the number's text for positive values and an empty string otherwise, so an employee with
// no worked days gets blank total cells rather than "0".
QString Num(double v)
{
    return v > 0 ? QString::number(v) : QString();
}

// Indexed by k % 3 in MakeGrids, so these names cycle over the odd-numbered employees.
const QString kLongDepartments[] = {
    QStringLiteral("Виробничий цех № 2 (складання металоконструкцій)"),
    QStringLiteral("Відділ матеріально-технічного постачання та збуту"),
    QStringLiteral("Ремонтно-механічна дільниця"),
};
// Indexed by k % 5, so the cycles of department and position names line up differently from one
// employee to the next.
const QString kLongPositions[] = {
    QStringLiteral("Інженер-технолог I категорії з підготовки виробництва"),
    QStringLiteral("Оператор верстатів з програмним керуванням"),
    QStringLiteral("Прибиральниця службових приміщень"),
    QStringLiteral("Слюсар-ремонтник 4 розряду"),
    QStringLiteral("Начальник відділу матеріально-технічного постачання"),
};

// A June 2024 sheet of n employees working every weekday, every fifth on vacation 10-14.
void MakeGrids(int n, TKGridStore& kg1, TKGridStore& kg2)
{
    kg1.SetColCount(50);
    kg2.SetColCount(50);
    // Two header rows plus four rows per employee. For n = 100 that gives 402 rows.
    kg1.SetRowCount(2 + 4 * n);
    // Four header rows, two rows per employee, and two more rows after them. The total label goes
    // in the first of those two, row 4 + 2n.
    kg2.SetRowCount(4 + 2 * n + 2);
    // Day headers 16 to 31 fill columns 4 to 19 of row 1, since the second half of the month
    // starts at column 4.
    for (int d = 16; d <= 31; ++d)
        kg1.SetCells(d - 12, 1, QString::number(d));
    for (int k = 0; k < n; ++k) {
        // r is the employee's first row in kg1, and R is the employee's row in kg2. For example, k
        // = 3 gives r = 14 and R = 10.
        const int r = 2 + 4 * k, R = 4 + 2 * k;
        kg1.SetCells(0, r, QString::number(k + 1));
        kg1.SetCells(1, r, QStringLiteral("Прізвище%1").arg(k));
        kg1.SetCells(1, r + 1, QStringLiteral("Ім'я По-батькові"));
        if (k % 2) { // a long department and position, which need more than their two rows
            kg1.SetCells(1, r + 2, kLongDepartments[k % 3]);
            kg1.SetCells(1, r + 3, kLongPositions[k % 5]);
        } else {
            kg1.SetCells(1, r + 2, QStringLiteral("Відділ %1").arg(k % 7));
            kg1.SetCells(1, r + 3, QStringLiteral("Посада %1").arg(k % 11));
        }
        kg1.SetCells(2, r, QString::number(100 + k));
        kg1.SetCells(3, r, k % 2 ? QStringLiteral("Ж") : QStringLiteral("Ч"));
        int days = 0;
        for (int d = 1; d <= 30; ++d) {
            const QDate date(2024, 6, d);
            // dayOfWeek returns 6 and 7 for Saturday and Sunday, so those days get the day-off
            // code.
            QString code = date.dayOfWeek() >= 6 ? QStringLiteral("ВВ") : QStringLiteral("Р");
            // The vacation code replaces the weekday or weekend code for days 10 to 14, and only
            // for employees whose k is divisible by 5.
            if (k % 5 == 0 && d >= 10 && d <= 14)
                code = QStringLiteral("В");
            // Only the working-day code adds to the day count, so vacation and weekend days are
            // left out of it.
            days += code == QStringLiteral("Р");
            // Days 1 to 15 go to columns 4 to 18 of rows r and r+1. Days 16 to 30 go to columns 4
            // to 18 of rows r+2 and r+3. For example, d = 20 lands in column 8, row r+2.
            const int col = d <= 15 ? d + 3 : d - 12, row = d <= 15 ? r : r + 2;
            kg1.SetCells(col, row, code);
            // The hours row under each code holds 0 for a day off and 8 otherwise, vacation days
            // included.
            kg1.SetCells(col, row + 1,
                         code == QStringLiteral("ВВ") ? QStringLiteral("0") : QStringLiteral("8"));
        }
        kg2.SetCells(3, R, Num(days));
        kg2.SetCells(4, R, Num(days * 8));
        kg2.SetCells(22, R, QStringLiteral("15000"));
    }
    kg2.SetCells(1, 4 + 2 * n, QStringLiteral("Разом:"));
}

// Keeps every text the writer puts into the sheet, for the bulk baseline.
class Collector : public TTimeSheetTarget
{
  public:
    // Keyed by (row, column). A later write to the same cell replaces the earlier one.
    QMap<QPair<int, int>, TOleVariant> cells;
    bool IsExcel() const override { return false; }
    // Returns true so that the writer goes on to fill the cells.
    bool Open(const QString&) override { return true; }
    void SetText(int row, int col, const QString& text) override { cells[{row, col}] = text; }
    void SetDate(int, int, const QDate&) override {}
    void SetNumber(int row, int col, double value) override { cells[{row, col}] = value; }
    void InsertRows(int, int) override {}
    void Merge(int, int, int, int, int, int) override {}
    void Border(int, int, int, int) override {}
    void HorizontalRange(int, int, int, int) override {}
    void SetPage(const TSheetPageLayout&) override {}
    void SaveAndClose() override {}
    void Abandon() override {}
};

// All three values are in milliseconds.
struct Figures {
    double Min, Median, Max;
};
Figures Spread(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    // The middle element is at index size / 2, so for an even count it is the upper of the two
    // middle values. For example, with 4 rounds it is index 2. The vector is never empty here,
    // because there is at least one round.
    return {v.first(), v[v.size() / 2], v.last()};
}

// One printout and one bulk write of the same values, each from a fresh working copy.
struct Round {
    double Printout, Bulk;
};
Round RunOnce(int n, const TTimeSheetInput& in, const TUnoDataArray& block, const QString& tpl,
              const QString& work)
{
    const QString paper = QStringLiteral("A4");
    // Both writes start from a fresh copy of the template. The copying happens before the timer
    // starts or restarts, so it is left out of both figures.
    QFile::remove(work);
    QFile::copy(tpl, work);
    QElapsedTimer t;
    t.start();
    {
        TCalcTimeSheetTarget target;
        WriteTimeSheet(target, TTimeSheetForm::Short, in, work, paper);
    }
    // Converts nanoseconds to milliseconds.
    const double w = t.nsecsElapsed() / 1e6;
    QFile::remove(work);
    QFile::copy(tpl, work);
    t.restart();
    {
        TCalcTimeSheetTarget target;
        target.Open(work);
        target.SetBlock(1, 1, block);
        target.SaveAndClose();
    }
    Q_UNUSED(n);
    return {w, t.nsecsElapsed() / 1e6};
}

} // namespace

int main(int argc, char** argv)
{
    // The platform has to be set before QApplication is constructed, or it has no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A non-numeric or zero argument reads as 0 with atoi and is raised to 1 round.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const QString tpl = QStringLiteral(TABEL_SOURCE_DIR "/templates/tqzfa4.xls");
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("tqzfa4c.xls"));
    const QString out = dir.filePath(QStringLiteral("out.xls"));
    // Every save dialog is answered with the out path and accepted, so nothing waits for a user.
    SetSaveDialogAnswerer([out](TSaveDialog& d) {
        d.FileName = out;
        return true;
    });
    if (!CalcSessionAvailable()) {
        std::fprintf(stderr, "LibreOffice could not be started\n");
        return 1;
    }
    bool warm = false;
    for (int n : {100, 500, 1000, 5000}) {
        // MakeGrids resizes both grids, so the row counts given here are only the starting sizes.
        TKGridStore kg1(50, 2), kg2(50, 4);
        MakeGrids(n, kg1, kg2);
        TTimeSheetInput in;
        in.Kg1 = &kg1;
        in.Kg2 = &kg2;
        in.Year = 2024;
        in.Month = 6;
        in.DayTo = 30;
        in.FirmName = QStringLiteral("ТОВ \"Світанок\"");
        in.FillDateText = QStringLiteral("01.07.2024");
        Collector collect;
        // An untimed pass of the writer into the Collector records every value the printout
        // writes.
        WriteTimeSheet(collect, TTimeSheetForm::Short, in, work, QStringLiteral("A4"));
        int lastRow = 0;
        for (auto it = collect.cells.cbegin(); it != collect.cells.cend(); ++it)
            lastRow = std::max(lastRow, it.key().first);
        // The collected rows and columns are 1-based, which is why 1 is subtracted from each when
        // the block is filled.
        TUnoDataArray block(lastRow, 30);
        for (auto it = collect.cells.cbegin(); it != collect.cells.cend(); ++it) {
            if (it.value().GetKind() == TOleVariant::String)
                block.SetText(it.key().first - 1, it.key().second - 1, it.value().ToString());
            else
                block.SetNumber(it.key().first - 1, it.key().second - 1, it.value().ToDouble());
        }

        // Only the first size, 100, gets a warm-up round, and its times are discarded.
        if (!warm) { // the first round warms the session up
            RunOnce(n, in, block, tpl, work);
            warm = true;
        }
        QVector<double> writer, baseline;
        for (int i = 0; i < runs; ++i) {
            const Round r = RunOnce(n, in, block, tpl, work);
            writer << r.Printout;
            baseline << r.Bulk;
        }
        const Figures w = Spread(writer), b = Spread(baseline);
        // The ratio line is printed for 100, 1,000 and 5,000 employees. The 500 size prints only
        // the per-employee line.
        if (n != 500)
            std::printf("printout/bulk %d: %.2f (printout %.0f/%.0f/%.0f ms, bulk %.0f/%.0f/%.0f ms, "
                        "min/median/max of %d)\n",
                        n, w.Median / b.Median, w.Min, w.Median, w.Max, b.Min, b.Median, b.Max, runs);
        if (n == 500 || n == 5000)
            std::printf("printout ms/employee %d: %.3f (min/median/max %.3f/%.3f/%.3f)\n", n, w.Median / n,
                        w.Min / n, w.Median / n, w.Max / n);
        std::fflush(stdout);
    }
    // Clears the answerer before the program exits.
    SetSaveDialogAnswerer(nullptr);
    return 0;
}
