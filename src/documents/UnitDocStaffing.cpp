// Staffing table of the year.
#include "UnitDocStaffing.h"

#include "TabelErrors.h"
#include "UnitDocFillers.h"
#include "UnitFunction.h"
#include "UnitSQLLite3.h"
#include "UnitSaveWord.h"
#include "UnitSelCalc.h"
#include "UnitType.h"
#include "qzmain.h"

#include <QCalendarWidget>
#include <QCollator>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
// One answerer for the whole program, kept in a function-local static built on first use. While it
// is empty, Execute shows the real dialog.
std::function<bool(TCalendarDialog&)>& CalendarAnswerer()
{
    static std::function<bool(TCalendarDialog&)> answerer;
    return answerer;
}

// A salary rate as typed in the employee's card (comma or full stop); an empty or
// unreadable one is not known.
bool ReadRate(const QString& text, double& rate)
{
    // Blank rates, including the empty pieces that NULL rates become in the query, count as
    // unknown without a conversion attempt.
    if (text.trimmed().isEmpty())
        return false;
    // A text TextToFloat cannot read raises EConvertError; it is caught, so one unreadable card
    // leaves only its own rate unknown.
    try {
        rate = TextToFloat(text);
    } catch (const EConvertError&) {
        return false;
    }
    // Zero and negative rates are unknown too. `rate` has been written over even then, so callers
    // read it only when this returns true.
    return rate > 0;
}

// Rates arrive as one text joined by "|": "8000|9500||8000" skips the empty piece and gives Salary
// "8000,00–9500,00" (an en dash) and Fund "25500,00". Only known rates enter the fund; employees
// without one add nothing to it.
void SalaryOfGroup(const QString& rates, TTShtatRoz& row)
{
    double low = 0, high = 0, sum = 0;
    int known = 0;
    for (const QString& text : rates.split(QLatin1Char('|'))) {
        double rate = 0;
        if (!ReadRate(text, rate))
            continue;
        // The first known rate sets both bounds; later ones only widen them.
        low = known == 0 ? rate : qMin(low, rate);
        high = known == 0 ? rate : qMax(high, rate);
        sum += rate;
        ++known;
    }
    // With no known rate Salary and Fund stay empty, and FillShtatRoz leaves those cells as the
    // template has them.
    if (known == 0)
        return;
    row.Salary = low == high ? MoneyText(low) : MoneyText(low) + QChar(0x2013) + MoneyText(high);
    row.Fund = MoneyText(sum);
}

// The fund of a row as a number; an empty one counts nothing.
double FundOf(const TTShtatRoz& row)
{
    // A row with no fund adds 0 to the total.
    double fund = 0;
    return ReadRate(row.Fund, fund) ? fund : 0;
}
} // namespace

QString MoneyText(double value)
{
    // Two fixed decimals with the full stop swapped for a comma: 8000.5 gives "8000,50".
    return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Date starts as today. The cancel button gets CancelCaption here and again in each Execute, so a
// caption set after construction still shows.
TCalendarDialog::TCalendarDialog(QWidget* parent)
    : QDialog(parent), Date(Today()), CancelCaption(QStringLiteral("Скасувати"))
{
    auto* layout = new QVBoxLayout(this);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("Calendar"));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    layout->addWidget(m_calendar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("&ОК"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(CancelCaption, this);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a date in the calendar closes the dialog as OK, as the OK button does.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
}

bool TCalendarDialog::Execute()
{
    m_cancel->setText(CancelCaption);
    // An invalid Date opens the calendar on today.
    m_calendar->setSelectedDate(Date.isValid() ? Date : Today());
    // With an answerer set, Date is not read back from the calendar: it keeps what the answerer
    // left in it.
    if (CalendarAnswerer())
        return CalendarAnswerer()(*this);
    if (exec() != QDialog::Accepted)
        return false;
    Date = m_calendar->selectedDate();
    return true;
}

void TCalendarDialog::SetAnswerer(std::function<bool(TCalendarDialog&)> answerer)
{
    CalendarAnswerer() = std::move(answerer);
}

// Two dialogs are kept. The one for a null owner is made once and reused. The one for a window is
// held by QPointer, which becomes null once Qt deletes the dialog with its parent window; a
// different owner gets a new dialog, and the earlier one stays a child of its own window.
TCalendarDialog* CalendarDialog1(QWidget* owner)
{
    const auto made = [owner] {
        auto* dialog = new TCalendarDialog(owner);
        dialog->setObjectName(QStringLiteral("CalendarDialog1"));
        return dialog;
    };
    static TCalendarDialog* orphan = nullptr; // when there is no window
    if (!owner) {
        if (!orphan)
            orphan = made();
        return orphan;
    }
    static QPointer<TCalendarDialog> owned; // goes with its window
    if (!owned || owned->parentWidget() != owner)
        owned = made();
    return owned;
}

TShtatRoz StaffingRows(const QDate& date)
{
    const QString d = DateToIso(date);
    TSQLQuery q;
    // Each group is one department and position pair. NULL rates become empty pieces of "rates",
    // so the text has as many pieces as the group has employees (kol). The names come from
    // subqueries by id.
    OpenLocalSql(
        q,
        QStringLiteral("SELECT COUNT(*) AS kol, group_concat(COALESCE(e.stavka, ''), '|') AS rates, "
                       "(SELECT nazva FROM depart WHERE id = e.depart LIMIT 1) AS dep, "
                       "(SELECT nazva FROM posada WHERE id = e.posada LIMIT 1) AS pos "
                       "FROM employee e WHERE e.okpo = ? "
                       "AND (date(e.date_start) <= date(?) OR e.date_start = '--' OR e.date_start IS NULL) "
                       "AND (date(e.date_end) >= date(?) OR e.date_end = '--' OR e.date_end IS NULL) "
                       "GROUP BY e.depart, e.posada ORDER BY dep, pos"),
        {FirmConnect.OKPO, d, d});
    q.Open();
    TShtatRoz rows;
    // The row's fields are position, department and count; salary and fund start empty and
    // SalaryOfGroup sets them only when a rate is known.
    for (q.First(); !q.Eof(); q.Next()) {
        TTShtatRoz row{Utf8ToWide(q.FieldByName(QStringLiteral("pos")).AsString()),
                       Utf8ToWide(q.FieldByName(QStringLiteral("dep")).AsString()),
                       QString::number(q.FieldByName(QStringLiteral("kol")).AsInteger()),
                       {},
                       {}};
        SalaryOfGroup(q.FieldByName(QStringLiteral("rates")).AsString(), row);
        rows.append(row);
    }
    q.Close();
    // The database orders by code points, which puts "І", "Є" and "Ї" before "А"; the
    // table is read in the order of the Ukrainian alphabet.
    QCollator collator(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // stable_sort keeps the SQL order among rows whose names compare equal, such as names that
    // differ only in case.
    std::stable_sort(rows.begin(), rows.end(), [&collator](const TTShtatRoz& a, const TTShtatRoz& b) {
        const int byDepart = collator.compare(a.Depart, b.Depart);
        if (byDepart != 0)
            return byDepart < 0;
        return collator.compare(a.Posada, b.Posada) < 0;
    });
    return rows;
}

QDate StaffingDateShown(const QDate& today, int listYear)
{
    // Today 15.06.2024 and list year 2023 give 15.06.2023; today 29.02.2024 and list year 2023
    // give no valid date, so 01.01.2023.
    const QDate same(listYear, today.month(), today.day());
    return same.isValid() ? same : QDate(listYear, 1, 1);
}

void CreateShtatnyjrozklad(const TDocumentRequest& request)
{
    // The dialog is reused between runs, so its date, title and cancel caption are set again each
    // time.
    TCalendarDialog* dialog = CalendarDialog1(request.Owner);
    dialog->Date = StaffingDateShown(Today(), request.Year);
    dialog->setWindowTitle(QStringLiteral("Дата штатного розпису"));
    dialog->CancelCaption = QStringLiteral("Скасувати");
    // The date dialog cancelled: no staffing table; its row stays ticked and the run goes on
    // with the next one.
    if (!dialog->Execute() || !dialog->Date.isValid()) {
        MarkDocumentNotMade();
        return;
    }
    const QDate date = dialog->Date;
    // Lets pending events be handled, such as the repaint where the dialog stood, before the
    // document is filled.
    QCoreApplication::processEvents();

    const TShtatRoz rows = StaffingRows(date);
    // Only the Name of the director, HR head and accountant is used here, shortened through
    // SignatoryShortName.
    FillShtatRoz(request.Folder, DateToText(date), Utf8ToWide(request.DirectorPosition),
                 Utf8ToWide(SignatoryShortName(request.Director.Name, true)),
                 UnbrokenFirmName(Utf8ToWide(request.FirmName)), rows,
                 Utf8ToWide(SignatoryShortName(request.Hr.Name, true)),
                 Utf8ToWide(SignatoryShortName(request.Accountant.Name, true)));
}

void FillShtatRoz(const QString& folder, const QString& tableDate, const QString& directorPosition,
                  const QString& directorShortName, const QString& firmName, const TShtatRoz& rows,
                  const QString& hrShortName, const QString& accountantShortName)
{
    // The file takes its year from the display date: "15.06.2024" gives "Shtatnyj_rozklad_2024".
    const QString output = DocOutputPath(folder, QStringLiteral("Shtatnyj_rozklad_") + tableDate.mid(6, 4));
    FillTextDocument(QStringLiteral("ShtatRoz.rtf"), output, [&] {
        SetBookmarkTexts(OfficeKind, {{QStringLiteral("in_date"), tableDate},
                                      {QStringLiteral("FirmName"), firmName},
                                      {QStringLiteral("ZatvPIB"), directorShortName},
                                      {QStringLiteral("ZatvPos"), directorPosition},
                                      {QStringLiteral("KadrPIB"), hrShortName},
                                      {QStringLiteral("BuhPIB"), accountantShortName}});
        // The data row is the table's last; it is copied for every further row.
        int posts = 0;
        double fund = 0;
        bool fundKnown = false;
        // Data row i goes to row i + 4 of table 2, columns 1–4 being number, department, position
        // and count, 5 the salary and 6 the fund. With no rows the template's data row stays as it
        // is and no total is added.
        for (int i = 0; i < rows.size(); ++i) {
            const int row = i + 4;
            SetTableRowTexts(OfficeKind, 2, row,
                             {QString::number(i + 1), rows[i].Depart, rows[i].Posada, rows[i].Count});
            if (!rows[i].Salary.isEmpty())
                SetTableCellText(OfficeKind, 2, row, 5, rows[i].Salary);
            if (!rows[i].Fund.isEmpty()) {
                SetTableCellText(OfficeKind, 2, row, 6, rows[i].Fund);
                fund += FundOf(rows[i]);
                fundKnown = true;
            }
            posts += rows[i].Count.toInt();
            // A row is added only between data rows, so after the loop the table holds exactly
            // rows.size() of them.
            if (i + 1 < rows.size())
                AddTableRows(OfficeKind, 2, 1);
        }
        // The total closes the table: the posts and the fund of the whole staff.
        if (!rows.isEmpty()) {
            // With three groups the data rows are 4–6 and the added row is 3 + 4 = 7; it takes
            // "Разом" in column 2 and the posts in column 4.
            AddTableRows(OfficeKind, 2, 1);
            const int total = rows.size() + 4;
            SetTableCellText(OfficeKind, 2, total, 2, QStringLiteral("Разом"));
            SetTableCellText(OfficeKind, 2, total, 4, QString::number(posts));
            // The fund total is written only when some group had a fund; otherwise that cell stays
            // as the template has it.
            if (fundKnown)
                SetTableCellText(OfficeKind, 2, total, 6, MoneyText(fund));
        }
    });
}
