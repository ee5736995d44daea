// Staffing table of the year.
#include "UnitDocStaffing.h"

#include "UnitDocFillers.h"
#include "UnitFunction.h"
#include "UnitSQLLite3.h"
#include "UnitSaveWord.h"
#include "UnitSelCalc.h"
#include "UnitSelectDoc.h"
#include "UnitType.h"
#include "qzmain.h"
#include "ui_UnitSelectDoc.h"

#include <QCalendarWidget>
#include <QCollator>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
std::function<bool(TCalendarDialog&)>& CalendarAnswerer()
{
    static std::function<bool(TCalendarDialog&)> answerer;
    return answerer;
}

// The folder and a file name in it, whether or not the folder text ends with a separator.
QString InFolder(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}
} // namespace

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
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
}

bool TCalendarDialog::Execute()
{
    m_cancel->setText(CancelCaption);
    m_calendar->setSelectedDate(Date.isValid() ? Date : Today());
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

TCalendarDialog* CalendarDialog1()
{
    static TCalendarDialog* orphan = nullptr; // when there is no documents window
    if (FormSelectDoc) {
        if (auto* dialog = FormSelectDoc->findChild<TCalendarDialog*>(QStringLiteral("CalendarDialog1")))
            return dialog;
        auto* dialog = new TCalendarDialog(FormSelectDoc);
        dialog->setObjectName(QStringLiteral("CalendarDialog1"));
        return dialog;
    }
    if (!orphan) {
        orphan = new TCalendarDialog;
        orphan->setObjectName(QStringLiteral("CalendarDialog1"));
    }
    return orphan;
}

TShtatRoz StaffingRows(const QDate& date)
{
    const QString d = DateToIso(date);
    TSQLQuery q;
    OpenLocalSql(
        q,
        QStringLiteral("SELECT COUNT(*) AS kol, "
                       "(SELECT nazva FROM depart WHERE id = e.depart LIMIT 1) AS dep, "
                       "(SELECT nazva FROM posada WHERE id = e.posada LIMIT 1) AS pos "
                       "FROM employee e WHERE e.okpo = ? "
                       "AND (date(e.date_start) <= date(?) OR e.date_start = '--' OR e.date_start IS NULL) "
                       "AND (date(e.date_end) >= date(?) OR e.date_end = '--' OR e.date_end IS NULL) "
                       "GROUP BY e.depart, e.posada ORDER BY dep, pos"),
        {FirmConnect.OKPO, d, d});
    q.Open();
    TShtatRoz rows;
    for (q.First(); !q.Eof(); q.Next())
        rows.append({Utf8ToWide(q.FieldByName(QStringLiteral("pos")).AsString()),
                     Utf8ToWide(q.FieldByName(QStringLiteral("dep")).AsString()),
                     QString::number(q.FieldByName(QStringLiteral("kol")).AsInteger())});
    q.Close();
    // The database orders by code points, which puts "І", "Є" and "Ї" before "А"; the
    // table is read in the order of the Ukrainian alphabet.
    QCollator collator(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(rows.begin(), rows.end(), [&collator](const TTShtatRoz& a, const TTShtatRoz& b) {
        const int byDepart = collator.compare(a.Depart, b.Depart);
        if (byDepart != 0)
            return byDepart < 0;
        return collator.compare(a.Posada, b.Posada) < 0;
    });
    return rows;
}

void CreateShtatnyjrozklad()
{
    TCalendarDialog* dialog = CalendarDialog1();
    dialog->Date = Today();
    dialog->setWindowTitle(QStringLiteral("Дата штатного розпису"));
    dialog->CancelCaption = QStringLiteral("Скасувати");
    // The date dialog cancelled: no staffing table; the run goes on with the next row.
    if (!dialog->Execute() || !dialog->Date.isValid())
        return;
    const QDate date = dialog->Date;
    QCoreApplication::processEvents();

    const TShtatRoz rows = StaffingRows(date);
    const auto& ui = FormSelectDoc->ui;
    FillShtatRoz(ui->Edit1->text(), DateToText(date), Utf8ToWide(ui->ComboBox1->currentText()),
                 Utf8ToWide(SurnameThenInitials(ui->ComboBox2->currentText())), Utf8ToWide(FirmName), rows);
}

void FillShtatRoz(const QString& folder, const QString& tableDate, const QString& directorPosition,
                  const QString& directorShortName, const QString& firmName, const TShtatRoz& rows)
{
    const QString output = InFolder(folder, QStringLiteral("Shtatnyj_rozklad_") + tableDate.mid(6, 4));
    FillTextDocument(QStringLiteral("ShtatRoz.rtf"), output, [&] {
        SetBookmarkText(OfficeKind, QStringLiteral("in_date"), tableDate);
        SetBookmarkText(OfficeKind, QStringLiteral("FirmName"), firmName);
        SetBookmarkText(OfficeKind, QStringLiteral("ZatvPIB"), directorShortName);
        SetBookmarkText(OfficeKind, QStringLiteral("ZatvPos"), directorPosition);
        // The data row is the table's last; it is copied for every further row.
        for (int i = 0; i < rows.size(); ++i) {
            const int row = i + 4;
            SetTableCellText(OfficeKind, 2, row, 1, QString::number(i + 1));
            SetTableCellText(OfficeKind, 2, row, 2, rows[i].Depart);
            SetTableCellText(OfficeKind, 2, row, 3, rows[i].Posada);
            SetTableCellText(OfficeKind, 2, row, 4, rows[i].Count);
            if (i + 1 < rows.size())
                AddTableRows(OfficeKind, 2, 1);
        }
    });
}
