// The ESV tab, the ticking of its persons and the comparison with the time-sheet.
#include "UnitEsvTab.h"

#include "TKGrid.h"
#include "UnitCalendarFill.h"
#include "UnitCalendarPersonnel.h"
#include "UnitDayCodes.h"
#include "UnitEsvImport.h"
#include "UnitFunction.h"
#include "UnitGetMedoc.h"
#include "UnitGridLayout.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"

#include <QSignalBlocker>
#include <QTableWidget>

namespace
{
// Ends each mismatch line that CompareEsvTotals appends, so several findings for one employee
// stack as separate lines in the same cell.
const QString CrLf = QStringLiteral("\r\n");

// A number of a report field or of a grid cell; what is no number counts as 0.
double Number(const QString& text)
{
    return HoursValue(text);
}

// The field goes through EsvText first, so an unassigned field is empty text and counts as 0.
double FieldNumber(const TZapis& row, int place)
{
    return Number(EsvText(row[place]));
}

// Compared as text against the plain decimal form, so month 3 matches only a field that reads "3".
bool InMonth(const TZapis& row, int month, int year)
{
    return EsvText(row[EsvField::Month]) == QString::number(month) &&
           EsvText(row[EsvField::Year]) == QString::number(year);
}

// Accrual rows count by Zo, and any set category other than 26 or 38 qualifies. Failing that, the
// employment category ZoT5 decides, where any set value other than 3 qualifies. An unassigned
// field reads as 0 and never qualifies. For example, Zo empty with ZoT5 "1" is insured, while Zo
// 26 with ZoT5 empty is not.
bool Insured(const TZapis& row)
{
    const double zo = FieldNumber(row, EsvField::Zo);
    if (zo != 0 && zo != 26 && zo != 38)
        return true;
    const double zoT5 = FieldNumber(row, EsvField::ZoT5);
    return zoT5 != 0 && zoT5 != 3;
}

// Adds to what the cell already holds (empty counts as 0) and writes the sum back through
// HoursText, so several report rows of one person in the month accumulate into one figure.
void AddToCell(QTableWidget* grid, int col, int tableRow, double value)
{
    SetCellText(grid, col, tableRow, HoursText(Number(CellText(grid, col, tableRow)) + value));
}

// Keeps the "1"/"0" text that CompareEsvTotals reads in step with the check box. The flags leave
// out editing, so the text cannot be typed over.
void SetVacationCell(QTableWidget* sgESV, int tableRow, bool vacation)
{
    SetCellText(sgESV, EsvVacation, tableRow, vacation ? QStringLiteral("1") : QStringLiteral("0"));
    if (QTableWidgetItem* item = sgESV->item(tableRow, EsvVacation)) {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(vacation ? Qt::Checked : Qt::Unchecked);
    }
}

QString FirstLetter(const QString& text)
{
    return text.left(1);
}

// The code cells of an employee block: days 1-15 in its first row, 16-31 in its third.
template <typename F> void ForEachCodeCell(const TKGridStore& kg1, int r, F f)
{
    // The first row has 15 cells for days 1-15 and the third row has 16 cells for days 16-31.
    for (int col = 4; col <= 18; ++col)
        f(kg1.Cells(col, r));
    for (int col = 4; col <= 19; ++col)
        f(kg1.Cells(col, r + 2));
}

// Writes the same text into the four grid rows r..r+3 that make up one employee block in kg1.
void SetBlock(TKGridStore& kg1, int col, int r, const QString& text)
{
    for (int i = 0; i < 4; ++i)
        kg1.SetCells(col, r + i, text);
}

} // namespace

void FillEsvTab(QTableWidget* sgESV, const TZapis_List& rows, int month, int year, const TEsvKolDay& kolDay)
{
    // Cell-change signals stay off for the whole rebuild, so handlers never see the half-filled
    // table.
    const QSignalBlocker block(sgESV);
    // Only rows of the shown month whose category passes Insured pick the persons; the later pass
    // sums every row of the month for a picked tax number.
    QStringList persons;
    for (const TZapis& row : rows)
        if (InMonth(row, month, year) && Insured(row))
            persons << EsvText(row[EsvField::Drfo]);
    // Sorting before removeDuplicates gives one row per tax number in ascending text order.
    persons.sort();
    persons.removeDuplicates();

    // Dropping to zero rows first discards every old item, so no value from an earlier month
    // survives in the rebuilt rows.
    sgESV->setRowCount(0);
    sgESV->setRowCount(persons.size());
    for (int t = 0; t < persons.size(); ++t) {
        SetCellText(sgESV, EsvDrfo, t, persons[t]);
        SetVacationCell(sgESV, t, false);
    }

    for (int t = 0; t < sgESV->rowCount(); ++t) {
        const QString drfo = CellText(sgESV, EsvDrfo, t);
        for (const TZapis& row : rows) {
            if (!InMonth(row, month, year) || EsvText(row[EsvField::Drfo]) != drfo)
                continue;
            // Each matching row rewrites the name as the surname plus initials, so the last row of
            // the person wins. An empty given name leaves just the dot.
            SetCellText(sgESV, EsvName, t,
                        EsvText(row[EsvField::Family]) + QLatin1Char(' ') +
                            FirstLetter(EsvText(row[EsvField::Name])) + QLatin1Char('.') +
                            FirstLetter(EsvText(row[EsvField::SecName])) + QLatin1Char('.'));
            const QString start = EsvText(row[EsvField::StartDay]);
            const QString end = EsvText(row[EsvField::EndDay]);
            const QString zoT5 = EsvText(row[EsvField::ZoT5]).trimmed();
            // An employment row of category 1 or 2 with a start or end day overwrites the days
            // cell with the KolDay count, which is empty without kolDay. This drops what earlier
            // rows of the person added. The adds below then continue from that value, since such
            // rows leave the accrual day counts unassigned.
            if ((!start.trimmed().isEmpty() || !end.trimmed().isEmpty()) &&
                (zoT5 == QLatin1String("1") || zoT5 == QLatin1String("2")))
                SetCellText(sgESV, EsvDays, t, kolDay ? kolDay(start, end) : QString());
            AddToCell(sgESV, EsvDays, t, FieldNumber(row, EsvField::DaysEmployed));
            AddToCell(sgESV, EsvSick, t, FieldNumber(row, EsvField::DaysSick));
            AddToCell(sgESV, EsvUnpaid, t, FieldNumber(row, EsvField::DaysUnpaid));
            AddToCell(sgESV, EsvMaternity, t, FieldNumber(row, EsvField::DaysMaternity));
            // Once a row of the month sets the mark, no later row clears it.
            if (EsvText(row[EsvField::PayType]).trimmed() == QLatin1String("10"))
                SetVacationCell(sgESV, t, true);
        }
    }
}

void FillEsvTab()
{
    TFormqzmain* w = Formqzmain;
    if (!w)
        return;
    // KolDay is called on the window captured here, with the same month the rows were filtered by.
    FillEsvTab(w->sgESV, EsvRows, w->ShownMonth(), w->ShownYear(),
               [w](const QString& s, const QString& e) { return w->KolDay(s, e); });
}

void TickEsvEmployees(QTableWidget* sgPer, const QTableWidget* sgESV, int month, int year)
{
    // The signals stay blocked while ticks are cleared and set, so tick handlers do not run once
    // per cell.
    const QSignalBlocker block(sgPer);
    for (int p = 0; p < sgPer->rowCount(); ++p)
        SetTickCell(sgPer, p, false);
    // Every sgPer row carrying the tax number is ticked, not just the first. A number with no
    // sgPer row ticks nothing.
    const auto tick = [sgPer](const QString& drfo) {
        for (int p = 0; p < sgPer->rowCount(); ++p)
            if (CellText(sgPer, PerDrfo, p) == drfo)
                SetTickCell(sgPer, p, true);
    };
    for (int t = 0; t < sgESV->rowCount(); ++t)
        tick(CellText(sgESV, EsvDrfo, t));

    const QDate first(year, month, 1);
    const QString firstDay = DateToIso(first);
    // Both bounds are passed as ISO text so that SQLite date() can compare them with the stored
    // dates.
    const QString lastDay = DateToIso(LastDayOfMonth(first));
    TSQLQuery q;
    for (const QString& code : DayCodeNumbers(DcChildCare)) {
        q.Close();
        // A leave counts when it overlaps the month. A missing, empty or "--" start or end counts
        // as open. The start must fall before the last day and the end on or after the first day,
        // so a leave ending on the first day counts but one starting on the last day does not. The
        // parameters fill the placeholders in order: firm, code, last day, first day.
        OpenLocalSql(q,
                     QStringLiteral("SELECT drfo FROM neyav WHERE okpo = ? AND type_neyav = ? "
                                    "AND (date_start IS NULL OR date_start = '' OR date_start = '--' "
                                    "OR date(date_start) < date(?)) "
                                    "AND (date_end IS NULL OR date_end = '' OR date_end = '--' "
                                    "OR date(date_end) >= date(?))"),
                     {FirmConnect.OKPO, code, lastDay, firstDay});
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            tick(q.FieldByName(QStringLiteral("drfo")).AsString());
        q.Close();
    }
}

void TickEsvEmployees()
{
    TFormqzmain* w = Formqzmain;
    if (!w)
        return;
    TickEsvEmployees(w->sgPer, w->sgESV, w->ShownMonth(), w->ShownYear());
}

void CompareEsvTotals(TKGridStore& kg1, TKGridStore& kg2, const QTableWidget* sgESV, const QString& drfo,
                      int r, int R)
{
    if (EsvUnavailable || EsvCompareOff)
        return;
    // The first sgESV row with the tax number is taken. esv stays -1 when the report does not name
    // the person.
    int esv = -1;
    for (int t = 0; t < sgESV->rowCount() && esv < 0; ++t)
        if (CellText(sgESV, EsvDrfo, t) == drfo)
            esv = t;

    // Earlier flags, texts and leave marks are cleared in both grids first, so a recheck never
    // keeps a finding that no longer holds.
    for (const int col : {Kg1ColEsvFlag, Kg1ColEsvText, Kg1ColLeaveMark})
        SetBlock(kg1, col, r, QString());
    for (const int col : {Kg2ColEsvFlag, Kg2ColEsvText, Kg2ColLeaveMark})
        kg2.SetCells(col, R, QString());

    // Sets the flag and appends the text as a new line to all four rows of the kg1 block and to
    // the kg2 row.
    const auto mismatch = [&](const QString& text) {
        SetBlock(kg1, Kg1ColEsvFlag, r, QStringLiteral("1"));
        kg2.SetCells(Kg2ColEsvFlag, R, QStringLiteral("1"));
        for (int i = 0; i < 4; ++i)
            kg1.SetCells(Kg1ColEsvText, r + i, kg1.Cells(Kg1ColEsvText, r + i) + text + CrLf);
        kg2.SetCells(Kg2ColEsvText, R, kg2.Cells(Kg2ColEsvText, R) + text + CrLf);
    };
    const auto figures = [&](const QString& what, const QString& sheet, const QString& report) {
        mismatch(what + QStringLiteral(": табель - ") + sheet + QStringLiteral(", ЄСВ - ") + report);
    };
    const auto total = [&](int col) { return Number(kg2.Cells(col, R)); };

    // For a person the report does not name, the block is flagged only when it holds some code
    // that is not a child-care leave. A block that is empty or holds only child-care leave is left
    // unflagged.
    if (esv < 0) {
        ForEachCodeCell(kg1, r, [&](const QString& code) {
            if (!code.isEmpty() && !IsChildCareLeave(code)) {
                SetBlock(kg1, Kg1ColEsvFlag, r, QStringLiteral("1"));
                kg2.SetCells(Kg2ColEsvFlag, R, QStringLiteral("1"));
            }
        });
        if (kg1.Cells(Kg1ColEsvFlag, r) == QLatin1String("1")) {
            const QString text = QStringLiteral("Не включено до звіту ЄСВ") + CrLf;
            SetBlock(kg1, Kg1ColEsvText, r, text);
            kg2.SetCells(Kg2ColEsvText, R, text);
        }
        return;
    }

    bool leave = false;
    ForEachCodeCell(kg1, r, [&](const QString& code) { leave = leave || IsChildCareLeave(code); });
    if (leave) {
        SetBlock(kg1, Kg1ColLeaveMark, r, QStringLiteral("1"));
        kg2.SetCells(Kg2ColLeaveMark, R, QStringLiteral("1"));
    }
    const QString vacation = CellText(sgESV, EsvVacation, esv);
    // A sheet vacation is assumed when either kg2 column 10 or 11 holds anything.
    const bool sheetVacation = !kg2.Cells(10, R).isEmpty() || !kg2.Cells(11, R).isEmpty();
    if (vacation == QLatin1String("1") && !sheetVacation)
        mismatch(QStringLiteral("У табелі не відображено відпустку"));
    // A block carrying the child-care leave mark is never blamed for a vacation the report lacks.
    if (vacation == QLatin1String("0") && kg1.Cells(Kg1ColLeaveMark, r) != QLatin1String("1") &&
        sheetVacation)
        mismatch(QStringLiteral("У ЄСВ не відображено відпустку"));

    // Both sides pass through HoursText (the sgESV cell through AddToCell), so equal numbers
    // produce equal texts. The four sheet columns are summed before formatting.
    const QString days = HoursText(total(3) + total(9) + total(Kg2ColDaysVP) + total(Kg2ColDaysVV));
    if (CellText(sgESV, EsvDays, esv) != days)
        figures(QStringLiteral("Днів перебування у трудових відносинах"), days,
                CellText(sgESV, EsvDays, esv));
    const QString sick = HoursText(total(19));
    if (CellText(sgESV, EsvSick, esv) != sick)
        figures(QStringLiteral("Днів непрацездатності"), sick, CellText(sgESV, EsvSick, esv));
    const QString unpaid = HoursText(total(12) + total(13));
    if (CellText(sgESV, EsvUnpaid, esv) != unpaid)
        figures(QStringLiteral("Днів без збереження ЗП"), unpaid, CellText(sgESV, EsvUnpaid, esv));
    // Only a sheet figure below the report figure is a mismatch; more maternity days on the sheet
    // go unreported.
    const double maternity = total(Kg2ColDaysVP);
    if (maternity < Number(CellText(sgESV, EsvMaternity, esv)))
        figures(QStringLiteral("Вагітність та пологи"), HoursText(maternity),
                CellText(sgESV, EsvMaternity, esv));
}

void CompareEsvTotals(const QString& drfo, int r, int R)
{
    TFormqzmain* w = Formqzmain;
    // The flags are checked here as well, so with no comparison the grid is not repainted.
    if (!w || EsvUnavailable || EsvCompareOff)
        return;
    CompareEsvTotals(*w->kg1, *w->kg2, w->sgESV, drfo, r, R);
    w->kg1->Repaint();
}

void InstallEsvRoutines()
{
    // Once installed, the main window runs the comparison through this hook and the load through
    // RunEsvLoad.
    SetEsvCompareHook([](const QString& drfo, int r, int R) { CompareEsvTotals(drfo, r, R); });
    EsvLoadRoutine = [](const QDate& period) { RunEsvLoad(period); };
}
