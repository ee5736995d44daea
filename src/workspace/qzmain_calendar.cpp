// The calendar tab of the main window: how the month grid is drawn, the popups on its days
// and on the two side lists, and the commands that add and delete holidays and transfers.
#include "qzmain.h"
#include "ui_qzmain.h"

#include "InputDialogs.h"
#include "TKGrid.h"
#include "UnitCalendar.h"
#include "UnitDatabaseError.h"
#include "UnitFunction.h"
#include "UnitMyDialog.h"
#include "UnitSQLLite3.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace
{

const QColor kRed(Qt::red);

// The day's numbers as the tables store them: decimal texts without leading zeros.
QVariantList DayNumbers(const QDate& d)
{
    // The order is year, month, day; MenuItem1Click reads n[2], n[1], n[0] to reorder them. For
    // example, 8 March 2024 gives {"2024", "3", "8"}.
    return {QString::number(d.year()), QString::number(d.month()), QString::number(d.day())};
}

} // namespace

// The style hook picks each day cell's text colour, and the draw hook paints marks on the same
// cells. Right clicks on the three grids set up and open the popups. Every menu item and tool
// button ends in a command that writes the local tables and then rebuilds the month.
void TFormqzmain::ConnectCalendarTab()
{
    kgcal->SetStyleHook(
        [this](int col, int row, TKGridCellStyle& style) { kgcalCellStyle(col, row, style); });
    kgcal->SetDrawHook(
        [this](QPainter* p, const QRect& rect, int col, int row) { kgcalDrawCell(p, rect, col, row); });
    connect(kgcal, &TKGrid::CellMouseDown, this, &TFormqzmain::kgcalMouseDown);
    connect(kgHol, &TKGrid::CellMouseDown, this, &TFormqzmain::kgHolMouseDown);
    connect(kgCD, &TKGrid::CellMouseDown, this, &TFormqzmain::kgCDMouseDown);
    connect(ui->MenuItem1, &QAction::triggered, this, &TFormqzmain::MenuItem1Click);
    connect(ui->MenuItem2, &QAction::triggered, this, &TFormqzmain::MenuItem2Click);
    connect(ui->MenuItem4, &QAction::triggered, this, &TFormqzmain::MenuItem4Click);
    connect(ui->MenuItem5, &QAction::triggered, this, &TFormqzmain::MenuItem5Click);
    connect(ui->MenuItem6, &QAction::triggered, this, &TFormqzmain::MenuItem6Click);
    connect(ui->MenuItem7, &QAction::triggered, this, &TFormqzmain::MenuItem7Click);
    connect(ui->MenuItem8, &QAction::triggered, this, &TFormqzmain::MenuItem8Click);
    connect(ui->sbAdd4, &QToolButton::clicked, this, &TFormqzmain::sbAdd4Click);
    connect(ui->sbDel4, &QToolButton::clicked, this, &TFormqzmain::sbDel4Click);
    connect(ui->sbAdd5, &QToolButton::clicked, this, &TFormqzmain::sbAdd5Click);
    connect(ui->sbDel5, &QToolButton::clicked, this, &TFormqzmain::sbDel5Click);
    connect(ui->sbDel6, &QToolButton::clicked, this, &TFormqzmain::sbDel6Click);
    connect(ui->sbDel7, &QToolButton::clicked, this, &TFormqzmain::sbDel7Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TFormqzmain::Button2Click);
}

// ---- Drawing -------------------------------------------------------------------------

void TFormqzmain::kgcalCellStyle(int col, int row, TKGridCellStyle& style)
{
    // Row 0 is the header. Only its columns 6 and 7 turn red, and it never reaches
    // CalendarCellDay.
    if (row == 0) {
        if (col == 6 || col == 7)
            style.Text = kRed;
        return;
    }
    if (col < 1)
        return;
    const TTypDay* day = CalendarCellDay(col, row);
    if (!day)
        return;
    // An "X" day takes the palette's window colour as its text colour, so its number blends into a
    // window-coloured cell. V, H, CV and CH are red, CW is black, and any other kind keeps the
    // grid's colour.
    if (day->Kind == QLatin1String("X"))
        style.Text = QApplication::palette().color(QPalette::Window);
    else if (day->Kind == QLatin1String("V") || day->Kind == QLatin1String("H") ||
             day->Kind == QLatin1String("CV") || day->Kind == QLatin1String("CH"))
        style.Text = kRed;
    else if (day->Kind == QLatin1String("CW"))
        style.Text = QColor(Qt::black);
}

void TFormqzmain::kgcalDrawCell(QPainter* painter, const QRect& rect, int col, int row)
{
    if (row < 1 || col < 1)
        return;
    const TTypDay* day = CalendarCellDay(col, row);
    if (!day)
        return;
    const QString& kind = day->Kind;
    // A CH day gets both the red circle and the red dot. CV gets only the dot, and CW gets only
    // the black dot.
    const bool circle = kind == QLatin1String("H") || kind == QLatin1String("CH");
    const bool redDot = kind == QLatin1String("CV") || kind == QLatin1String("CH");
    const bool blackDot = kind == QLatin1String("CW");
    // Saving and restoring keeps this cell's pen, brush and antialiasing from leaking into the
    // grid's later painting.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (circle) {
        const int middle = rect.left() + rect.width() / 2;
        painter->setPen(QPen(kRed, 2));
        painter->setBrush(Qt::NoBrush);
        // The circle is 20 px wide, centred on the cell's middle and starting at its top. For
        // example, with left 100 and width 40, the middle is 120 and the circle spans 110..130.
        painter->drawEllipse(QRect(QPoint(middle - 10, rect.top()), QPoint(middle + 10, rect.top() + 20)));
    }
    if (redDot || blackDot) {
        const QColor c = redDot ? kRed : QColor(Qt::black);
        painter->setPen(c);
        painter->setBrush(c);
        // An 8 px dot sits in the cell's top-left corner, over the circle where both are drawn.
        painter->drawEllipse(QRect(rect.topLeft(), rect.topLeft() + QPoint(8, 8)));
    }
    painter->restore();
}

// ---- Popups --------------------------------------------------------------------------

QDate TFormqzmain::CalendarDayOfCell(int col, int row) const
{
    // The result is a null date for the header, column 0, a cell with no day, or an "X" day.
    if (col < 1 || row < 1)
        return QDate();
    const TTypDay* day = CalendarCellDay(col, row);
    if (!day || day->Kind == QLatin1String("X"))
        return QDate();
    // The cell's text is a day count from EditStarDay, so the date is first + number − 1. For
    // example, a first day of 2024-03-01 and a cell "8" give 2024-03-08. An unreadable start or
    // non-numeric text gives a null date.
    const QDate first = TryTextToDate(ui->EditStarDay->text());
    bool ok = false;
    const int number = kgcal->Cells(col, row).toInt(&ok);
    if (!first.isValid() || !ok)
        return QDate();
    return first.addDays(number - 1);
}

void TFormqzmain::kgcalMouseDown(Qt::MouseButton button, int col, int row)
{
    if (button != Qt::RightButton)
        return;
    const QDate date = CalendarDayOfCell(col, row);
    if (!date.isValid())
        return;
    // CalendarDayOfCell is valid only when CalendarCellDay gave a day, so this pointer is non-null
    // here.
    const QString kind = CalendarCellDay(col, row)->Kind;
    const QString text = DateToText(date);
    // EditEditDay carries the clicked date to the menu commands, which read it back through
    // CalendarEditDay.
    ui->EditEditDay->setText(text);

    // Empty or V days may gain a holiday or a transfer. H days may lose the holiday or gain a
    // transfer. CV and CW days may gain a holiday or lose their transfer. CH days may lose either
    // one.
    const bool plain = kind.isEmpty() || kind == QLatin1String("V");
    const bool holiday = kind == QLatin1String("H");
    const bool moved = kind == QLatin1String("CV") || kind == QLatin1String("CW");
    const bool movedHoliday = kind == QLatin1String("CH");
    ui->MenuItem1->setEnabled(plain || moved);
    ui->MenuItem2->setEnabled(holiday || movedHoliday);
    ui->MenuItem4->setEnabled(plain || holiday);
    ui->MenuItem5->setEnabled(plain || holiday);
    ui->MenuItem6->setEnabled(moved || movedHoliday);

    ui->MenuItem1->setText(QStringLiteral("Додати свято ") + text);
    ui->MenuItem2->setText(QStringLiteral("Видалити свято ") + text);
    ui->MenuItem4->setText(QStringLiteral("Перенести з ") + text + QStringLiteral(" на"));
    ui->MenuItem5->setText(QStringLiteral("Перенести на ") + text + QStringLiteral(" з"));
    PopupMenuCalend->popup(QCursor::pos());
}

bool TFormqzmain::SideListHasRows(const TKGrid* grid) const
{
    // A list with only its header, or with a first data row of height zero, counts as empty.
    return grid->RowCount() > 1 && grid->RowHeights(1) != 0;
}

void TFormqzmain::kgHolMouseDown(Qt::MouseButton button, int col, int row)
{
    if (button != Qt::RightButton || !SideListHasRows(kgHol) || row < 1 || col < 0)
        return; // the header row is no day: it opens no command
    // The caption names column 0 of the row, but the day handed to the command is the text of the
    // clicked column.
    ui->MenuItem7->setText(QStringLiteral("Видалити ") + kgHol->Cells(0, row));
    ui->EditEditDay->setText(kgHol->Cells(col, row));
    PopupMenuHoliday->popup(QCursor::pos());
}

void TFormqzmain::kgCDMouseDown(Qt::MouseButton button, int col, int row)
{
    if (button != Qt::RightButton || !SideListHasRows(kgCD) || row < 1 || col < 0)
        return;
    // The caption shows both dates of the transfer row, from columns 0 and 1.
    ui->MenuItem8->setText(QStringLiteral("Видалити (") + kgCD->Cells(0, row) + QStringLiteral(") - (") +
                           kgCD->Cells(1, row) + QStringLiteral(")"));
    ui->EditEditDay->setText(kgCD->Cells(col, row));
    PopupMenuCD->popup(QCursor::pos());
}

// ---- Commands ------------------------------------------------------------------------

QDate TFormqzmain::CalendarEditDay() const
{
    // Unreadable text gives an invalid date, and every command then returns without touching the
    // tables.
    return TryTextToDate(ui->EditEditDay->text());
}

void TFormqzmain::RebuildCalendar()
{
    // The grid is rebuilt from the month start in EditStarDay so it shows the stored changes.
    StepBuildMonthCalendar(TryTextToDate(ui->EditStarDay->text()));
}

bool TFormqzmain::RunCalendarStatement(const QString& sql, const QVariantList& values)
{
    // On failure the database's reason is shown and false is returned. The commands rebuild the
    // calendar either way.
    if (ExecLocalSql(SQLQuery1, sql, values))
        return true;
    MyMessageDlg(QStringLiteral("Помилка"),
                 QStringLiteral("Зміну календаря не збережено.\n") +
                     LocalDatabaseErrorText(LocalSqlLastError()),
                 mtError, mbOK, this);
    return false;
}

void TFormqzmain::MenuItem1Click()
{
    const QDate d = CalendarEditDay();
    if (!d.isValid())
        return;
    // This count keeps a second row for the same date out of holiday. Here the numbers are passed
    // as integers, while the insert below passes quoted texts.
    const int count = LocalCount(
        SQLQuery1,
        QStringLiteral("SELECT count(*) as nn from holiday WHERE iyear = ? AND imonth = ? AND iday = ?"),
        {d.year(), d.month(), d.day()});
    if (count != 0)
        return; // already a holiday: nothing to add
    const QVariantList n = DayNumbers(d);
    // The values follow the column list (day, month, year), each taken from DayNumbers and passed
    // through QuoteSqlText.
    RunCalendarStatement(
        QStringLiteral("INSERT INTO holiday (iday, imonth, iyear) VALUES (?, ?, ?)"),
        {QuoteSqlText(n[2].toString()), QuoteSqlText(n[1].toString()), QuoteSqlText(n[0].toString())});
    RebuildCalendar();
}

void TFormqzmain::MenuItem2Click()
{
    const QDate d = CalendarEditDay();
    if (!d.isValid())
        return;
    // Every holiday row of the date is removed, duplicates included.
    RunCalendarStatement(QStringLiteral("DELETE from holiday WHERE iyear = ? AND imonth = ? AND iday = ?"),
                         {d.year(), d.month(), d.day()});
    RebuildCalendar();
}

void TFormqzmain::TransferDay(bool fromDay)
{
    const QDate d = CalendarEditDay();
    if (!d.isValid())
        return;
    const QString text = DateToText(d);
    const QString title = fromDay ? QStringLiteral("З ") + text + QStringLiteral(" на")
                                  : QStringLiteral("На ") + text + QStringLiteral(" з");
    // The dialog opens on the edited day. A cancel or an invalid pick ends the command with
    // nothing stored.
    QDate chosen = d;
    if (!ExecuteCalendarDialog(title, QStringLiteral("Скасувати"), chosen, this) || !chosen.isValid())
        return;
    if (chosen == d || WorkOrHoliday(chosen) == WorkOrHoliday(d))
        return; // a transfer joins a working day and a day off, never two of a kind
    // With fromDay true, the edited day is the one moved out. For example, MenuItem4 on 9 March
    // with 11 March chosen stores out 9.3 and in 11.3, while MenuItem5 stores the reverse.
    const QDate out = fromDay ? d : chosen;
    const QDate in = fromDay ? chosen : d;
    RunCalendarStatement(
        QStringLiteral("INSERT INTO chday (outday, outmonth, outyear, inday, inmonth, inyear) VALUES (?, ?, "
                       "?, ?, ?, ?)"),
        {QuoteSqlText(QString::number(out.day())), QuoteSqlText(QString::number(out.month())),
         QuoteSqlText(QString::number(out.year())), QuoteSqlText(QString::number(in.day())),
         QuoteSqlText(QString::number(in.month())), QuoteSqlText(QString::number(in.year()))});
    RebuildCalendar();
}

void TFormqzmain::MenuItem4Click()
{
    TransferDay(true);
}

void TFormqzmain::MenuItem5Click()
{
    TransferDay(false);
}

void TFormqzmain::MenuItem6Click()
{
    const QDate d = CalendarEditDay();
    if (!d.isValid())
        return;
    // A transfer goes when the date is at either end of it, so one click removes both marks of the
    // pair.
    RunCalendarStatement(
        QStringLiteral("DELETE from chday WHERE (outyear = ? AND outmonth = ? AND outday = ?)"
                       " OR (inyear = ? AND inmonth = ? AND inday = ?)"),
        {d.year(), d.month(), d.day(), d.year(), d.month(), d.day()});
    RebuildCalendar();
}

void TFormqzmain::MenuItem7Click()
{
    // This uses the date that the holiday list's popup or sbDel6Click left in EditEditDay.
    MenuItem2Click();
}

void TFormqzmain::MenuItem8Click()
{
    // This uses the date that the transfer list's popup or sbDel7Click left in EditEditDay.
    MenuItem6Click();
}

bool TFormqzmain::TakeCurrentCalendarDay()
{
    // The grid's current cell stands in for the right-clicked one. A header, column 0 or an "X"
    // day gives false, and the tool button then does nothing.
    const QDate d = CalendarDayOfCell(kgcal->Col(), kgcal->Row());
    if (!d.isValid())
        return false;
    ui->EditEditDay->setText(DateToText(d));
    return true;
}

void TFormqzmain::sbAdd4Click()
{
    if (TakeCurrentCalendarDay())
        MenuItem1Click();
}

void TFormqzmain::sbDel4Click()
{
    if (TakeCurrentCalendarDay())
        MenuItem2Click();
}

void TFormqzmain::sbAdd5Click()
{
    // The add button always moves the current day out; only the popup offers the other direction.
    if (TakeCurrentCalendarDay())
        MenuItem4Click();
}

void TFormqzmain::sbDel5Click()
{
    if (TakeCurrentCalendarDay())
        MenuItem6Click();
}

void TFormqzmain::sbDel6Click()
{
    const int row = kgHol->Row();
    const int col = kgHol->Col();
    // These are the same checks as the holiday popup, applied to the list's current cell instead
    // of a clicked one.
    if (!SideListHasRows(kgHol) || row < 1 || col < 0)
        return;
    ui->EditEditDay->setText(kgHol->Cells(col, row));
    MenuItem2Click();
}

void TFormqzmain::sbDel7Click()
{
    const int row = kgCD->Row();
    const int col = kgCD->Col();
    if (!SideListHasRows(kgCD) || row < 1 || col < 0)
        return;
    ui->EditEditDay->setText(kgCD->Cells(col, row));
    MenuItem6Click();
}

// ---- Download from the publisher's server ---------------------------------------------

std::function<bool()> DownloadHolidaysRoutine;

void TFormqzmain::Button2Click()
{
    // An unset routine, or one that returns false, leaves the grid as it is; only a true result
    // rebuilds the month.
    if (DownloadHolidaysRoutine && DownloadHolidaysRoutine())
        RebuildCalendar();
}
