// The main window around the month's time-sheet: month and year choice with the guard of a
// shown sheet, "Заповнити", the day range, the drawing, hints and editing of the time-sheet
// and totals grids, the correction of a day's code, and the free totals column.
#include "qzmain_timesheet.h"
#include "qzmain.h"
#include "ui_qzmain.h"

#include "UnitColumnFit.h"
#include "UnitDatabaseError.h"

#include "TKGrid.h"
#include "TabelErrors.h"
#include "UnitApplication.h"
#include "UnitCalendar.h"
#include "UnitCalendarFill.h"
#include "UnitCalendarPersonnel.h"
#include "UnitCodeDay.h"
#include "UnitEventHook.h"
#include "UnitFunction.h"
#include "UnitGridLayout.h"
#include "UnitLang.h"
#include "UnitMyDialog.h"
#include "VerifyBase.h"

#include <QEvent>
#include <QLineEdit>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolTip>

namespace
{
const QString SheetLossCaption = QStringLiteral("Попередження");
const QString SheetLossText = QStringLiteral("Дані табеля буде втрачено. Продовжити?");

// Day number of a header cell's text, 0 when it is none.
int HeaderDay(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 31 ? n : 0;
}
} // namespace

// ---- Which cells may be corrected ------------------------------------------------------

bool Kg1HoursCellEditable(const TKGridStore& kg1, int col, int row)
{
    if (row < 2 || col < 4 || col > 19 || row % 2 == 0)
        return false; // header rows, names and numbers, code rows
    if (col == 19 && row % 4 == 3)
        return false; // column 19 of days 1-15 belongs to no day
    if (col >= 17 && row % 4 == 1 && kg1.Cells(col, 1) == QLatin1String("X"))
        return false; // a day the month does not have
    return true;
}

bool Kg1CodeCellCorrectable(const TKGridStore& kg1, int col, int row)
{
    if (row < 2 || col < 4 || col > 19 || row % 2 != 0)
        return false;
    if (col == 19 && row % 4 == 2)
        return false;
    if (col >= 17 && row % 4 == 0 && kg1.Cells(col, 1) == QLatin1String("X"))
        return false;
    return true;
}

QString NormalizedFreeColCode(const QString& text)
{
    QString code = text.trimmed();
    if (code.isEmpty())
        return code;
    bool ok = false;
    const int v = code.toInt(&ok);
    if (!ok || v < 1 || v > 31)
        return QString();
    if (code.size() == 1)
        code.prepend(QLatin1Char('0'));
    return code;
}

QString KolDayText(const QString& startText, const QString& endText, int daysInMonth)
{
    const auto read = [](const QString& t) {
        try {
            return TextToFloat(t);
        } catch (const EConvertError&) {
            return 0.0;
        }
    };
    const double start = read(startText);
    const double end = read(endText);
    QString result;
    if (start < 1 && end > 0)
        result = endText;
    if (start < 1 && end < 1)
        result.clear();
    if (start > 0 && end < 1)
        result = HoursText(daysInMonth - start + 1);
    if (start > 0 && end > 0)
        result = QString::number(int(end) - int(start) + 1);
    return result;
}

// ---- Wiring ----------------------------------------------------------------------------

void TFormqzmain::ConnectTimeSheetTabs()
{
    ui->cbMonth->setInsertPolicy(QComboBox::NoInsert);
    connect(ui->cbMonth, &TDropDownComboBox::GetItems, this, &TFormqzmain::cbMonthGetItems);
    connect(ui->cbMonth, &QComboBox::activated, this, [this](int) { cbMonthChange(); });
    // Typed text that names no month would stay in the box while the sheet is of another.
    if (QLineEdit* typed = ui->cbMonth->lineEdit())
        connect(typed, &QLineEdit::editingFinished, this, &TFormqzmain::cbMonthTypingDone);
    ui->seYear->installEventFilter(new TEventHook(this, QEvent::FocusIn, [this] { seYearEnter(); }));
    connect(ui->seYear, &QSpinBox::valueChanged, this, [this](int) { seYearChange(); });
    connect(ui->Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(ui->SpinEdit1, &QSpinBox::valueChanged, this, [this](int) { SpinEdit1Change(); });
    connect(ui->SpinEdit2, &QSpinBox::valueChanged, this, [this](int) { SpinEdit2Change(); });
    connect(ui->KodVilKol, &QLineEdit::editingFinished, this, &TFormqzmain::KodVilKolEditingDone);
    connect(ui->NazVilKol, &QLineEdit::editingFinished, this, &TFormqzmain::NazVilKolEditingDone);

    kg1->SetCurrentCellColor(QColor(166, 202, 240));
    kg1->SetEditing(true);
    kg1->SetEditHook([this](int col, int row) { return Kg1HoursCellEditable(*kg1, col, row); });
    kg1->SetStyleHook([this](int col, int row, TKGridCellStyle& style) { kg1DrawCell(col, row, style); });
    kg1->SetHintHook([this](int col, int row) { return kg1Hint(col, row); });
    connect(kg1, &TKGrid::CellSelected, this, &TFormqzmain::kg1SelectCell);
    connect(kg1, &TKGrid::CellMouseDown, this, &TFormqzmain::kg1MouseDown);
    connect(kg1, &TKGrid::EditorDestroyed, this, &TFormqzmain::kg1EditorDestroy);
    connect(kg1, &TKGrid::CellMouseMove, this, &TFormqzmain::kg1MouseMove);

    kg2->SetStyleHook([this](int col, int row, TKGridCellStyle& style) { kg2DrawCell(col, row, style); });
    kg2->SetHintHook([this](int col, int row) { return kg2Hint(col, row); });
    connect(kg2, &TKGrid::CellMouseMove, this, &TFormqzmain::kg2MouseMove);

    // The box is still empty here; the first showing fills it and remembers what it shows.
    RememberShownMonth();
}

// ---- Month and year ----------------------------------------------------------------------

bool TFormqzmain::ConfirmSheetLoss()
{
    if (!SheetShown())
        return true;
    if (MyMessageDlg(SheetLossCaption, SheetLossText, mtConfirmation, mbYes | mbNo, this) != mrYes)
        return false;
    ResetSheetGrids();
    return true;
}

void TFormqzmain::RememberShownMonth()
{
    PrevMonthIndex = ui->cbMonth->currentIndex();
    PrevMonthText = ui->cbMonth->currentText();
    PrevYear = ui->seYear->value();
}

void TFormqzmain::ApplyShownMonth()
{
    // What the window shows from now on; later choices are compared with it.
    RememberShownMonth();
    StepBuildMonthCalendar(QDate(ui->seYear->value(), ui->cbMonth->currentIndex() + 1, 1));
    StepLoadPersonnel();
}

void TFormqzmain::cbMonthGetItems()
{
    PrevMonthText = ui->cbMonth->currentText();
    PrevMonthIndex = ui->cbMonth->currentIndex();
}

void TFormqzmain::cbMonthChange()
{
    const QSignalBlocker block(ui->cbMonth);
    if (ui->cbMonth->currentIndex() < 0) {
        // A typed text that names no month: the month shown stays.
        ui->cbMonth->setCurrentIndex(PrevMonthIndex);
        ui->cbMonth->setEditText(PrevMonthText);
        return;
    }
    if (ui->cbMonth->currentText() == PrevMonthText && ui->cbMonth->currentIndex() == PrevMonthIndex)
        return;
    if (!ConfirmSheetLoss()) {
        ui->cbMonth->setCurrentIndex(PrevMonthIndex);
        ui->cbMonth->setEditText(PrevMonthText);
        return;
    }
    ApplyShownMonth();
}

void TFormqzmain::cbMonthTypingDone()
{
    QComboBox* box = ui->cbMonth;
    if (!box->isEditable() || box->currentIndex() < 0)
        return;
    const QString typed = box->currentText().trimmed();
    if (typed == box->itemText(box->currentIndex()))
        return;
    const int named = box->findText(typed, Qt::MatchFixedString); // a month's name, any case
    if (named >= 0 && named != box->currentIndex()) {
        // Chosen by its name as from the list: the usual question before a sheet is lost.
        PrevMonthIndex = box->currentIndex();
        PrevMonthText = box->itemText(PrevMonthIndex);
        {
            const QSignalBlocker block(box);
            box->setCurrentIndex(named);
        }
        cbMonthChange();
        return;
    }
    // Anything else goes back to the month shown.
    const QSignalBlocker block(box);
    box->setEditText(box->itemText(box->currentIndex()));
}

void TFormqzmain::seYearEnter()
{
    PrevYear = ui->seYear->value();
}

void TFormqzmain::seYearChange()
{
    if (!isVisible() || !FirstShowingDone() || ui->seYear->value() == PrevYear)
        return;
    if (!ConfirmSheetLoss()) {
        const QSignalBlocker block(ui->seYear);
        ui->seYear->setValue(PrevYear);
        return;
    }
    ApplyShownMonth();
}

// ---- The fill ------------------------------------------------------------------------------

void TFormqzmain::Button1Click()
{
    cbMonthTypingDone();
    FinishPersonnelLoad();
    if (SheetShown() &&
        MyMessageDlg(SheetLossCaption, SheetLossText, mtConfirmation, mbYes | mbNo, this) != mrYes)
        return;
    sgESV->setRowCount(0);
    if (NoEmployeeTicked(sgPer))
        MyMessageDlg(QStringLiteral("Табель не створено"),
                     QStringLiteral("Не відмічено жодного працівника (розділ \"Персонал\")."), mtInformation,
                     mbOK, this);
    else
        FillTimeSheet();
}

QString TFormqzmain::FreeColLetter() const
{
    bool known = false;
    const QString code = ui->KodVilKol->text().trimmed();
    if (code.isEmpty())
        return QString();
    const QString letter = CodeDayLetter(code, &known);
    return known ? letter : QString();
}

void TFormqzmain::FillTimeSheet()
{
    TTimeSheetRequest rq;
    rq.Year = ui->seYear->value();
    rq.Month = ui->cbMonth->currentIndex() + 1;
    rq.DayFrom = ui->SpinEdit1->value();
    rq.DayTo = ui->SpinEdit2->value();
    rq.Days = CalendarFillDays();
    rq.FreeLetter = FreeColLetter();
    const bool allDeparts = ui->ComboBoxDep->currentIndex() <= 0;
    const QString depart = ui->ComboBoxDep->currentText();
    if (!allDeparts)
        rq.Department = depart;
    QList<int> rows;
    bool guidless = false;
    for (int row = 0; row < sgPer->rowCount(); ++row) {
        if (CellText(sgPer, PerTick, row) != QLatin1String("1"))
            continue;
        if (!allDeparts && CellText(sgPer, PerDepart, row) != depart)
            continue;
        rows << row;
        guidless = guidless || CellText(sgPer, PerGuid, row).isEmpty();
    }
    // Records of an earlier version without a GUID are told apart by it: they get one now
    // when the file can be written (the start-up pass could not), else they stay out of
    // the sheet, each named, rather than all sharing one block.
    QStringList leftOut;
    QString guidReason;
    if (guidless) {
        const TGuidPass pass = GiveMissingGuids(LocalDatabasePath());
        TakeGivenGuids();
        if (!pass.TechnicalError.isEmpty())
            guidReason =
                QStringLiteral(" (") + LocalDatabaseErrorText(pass.TechnicalError) + QLatin1Char(')');
    }
    for (int row : rows) {
        const QString guid = CellText(sgPer, PerGuid, row);
        if (guid.isEmpty()) {
            leftOut << StoredToDisplay(CellText(sgPer, PerName, row)) +
                           QStringLiteral(
                               ": запис, збережений попередньою версією програми, не має ідентифікатора, а "
                               "надати його не вдалося") +
                           guidReason;
            continue;
        }
        rq.Employees.push_back({CellText(sgPer, PerDrfo, row), guid});
    }
    QStringList skipped;
    try {
        QStringList outside;
        skipped = ::FillTimeSheet(rq, *kg1, *kg2, &outside);
        leftOut += outside;
    } catch (const std::exception& e) {
        // The grids are back in the no-sheet state: nothing half-filled can be printed.
        // The database's and the library's English texts become a sentence of our own.
        sgESV->setRowCount(0);
        MyMessageDlg(QStringLiteral("Помилка"), ApplicationErrorText(e), mtError, mbOK, this);
        return;
    }
    FitAutoColumns(kg1);
    FitAutoColumns(kg2);
    kg1->Repaint();
    kg2->Repaint();
    if (!skipped.isEmpty() || !leftOut.isEmpty())
        MyMessageDlg(QStringLiteral("Попередження"), SkippedFillText(leftOut, skipped), mtWarning, mbOK,
                     this);
}

void TFormqzmain::SpinEdit1Change()
{
    ui->SpinEdit2->setMinimum(ui->SpinEdit1->value());
}

void TFormqzmain::SpinEdit2Change()
{
    ui->SpinEdit1->setMaximum(ui->SpinEdit2->value());
}

QString TFormqzmain::KolDay(const QString& startText, const QString& endText) const
{
    const QDate first = TryTextToDate(ui->EditStarDay->text());
    return KolDayText(startText, endText, first.isValid() ? first.daysInMonth() : 31);
}

// ---- Drawing and hints -------------------------------------------------------------------

void TFormqzmain::kg1DrawCell(int col, int row, TKGridCellStyle& style)
{
    if (row > 1) {
        style.Bold = false;
        if (col > 3) {
            if (row % 2 == 1) {
                // The hours under an absence code are marked in yellow, which the bookkeeper
                // proofreads the sheet by: a yellow cell with dark amber figures, readable.
                // A day before hiring or after dismissal ("-") is no absence: plain, in grey.
                const QString& code = kg1->CellText(col, row - 1);
                const bool outside =
                    code == QLatin1String("-") || kg1->CellText(col, row) == QLatin1String("-");
                const bool work = outside || ShowsHours(code) || kg1->Cells(col, row).isEmpty();
                style.Background = work ? QColor(Qt::white) : AbsenceHoursBackground;
                style.Text = outside ? OutsideEmploymentText : work ? QColor(Qt::black) : AbsenceHoursText;
            } else {
                style.Background = QToolTip::palette().color(QPalette::ToolTipBase);
            }
        }
        if (kg1->Cells(Kg1ColEsvFlag, row) == QLatin1String("1"))
            style.Text = QColor(255, 0, 0);
    } else {
        style.Bold = true;
        const int day = HeaderDay(kg1->Cells(col, row));
        if (day > 0)
            style.Text = MonthDayMarks[day] == QLatin1String("V") ? QColor(255, 0, 0) : QColor(Qt::black);
    }
    if ((row - 1) % 4 == 0 || col == 0 || col == 2 || col == 3 || (col == 1 && row == 0))
        style.BottomLine = 2;
}

void TFormqzmain::kg2DrawCell(int col, int row, TKGridCellStyle& style)
{
    Q_UNUSED(col);
    if (row >= 4)
        style.Text =
            kg2->Cells(Kg2ColEsvFlag, row) == QLatin1String("1") ? QColor(255, 0, 0) : QColor(Qt::black);
}

QString TFormqzmain::kg1Hint(int col, int row) const
{
    Q_UNUSED(col);
    if (EsvUnavailable || EsvCompareOff)
        return QStringLiteral("Дані ЄСВ не використовуються.");
    if (row < 2 || kg1->Cells(Kg1ColDrfo, row).isEmpty())
        return QString();
    return kg1->Cells(Kg1ColEsvFlag, row) != QLatin1String("1")
               ? QStringLiteral("Розбіжностей з ЄСВ не встановлено.")
               : kg1->Cells(Kg1ColEsvText, row);
}

QString TFormqzmain::kg2Hint(int col, int row) const
{
    Q_UNUSED(col);
    if (row < 4)
        return QString();
    return kg2->Cells(Kg2ColEsvFlag, row) != QLatin1String("1")
               ? QStringLiteral("Розбіжностей з ЄСВ не встановлено.")
               : kg2->Cells(Kg2ColEsvText, row);
}

void TFormqzmain::kg1MouseMove(int col, int row)
{
    if (col != HintCol || row != HintRow) {
        HintCol = col;
        HintRow = row;
        QToolTip::hideText(); // the hint of the new cell is shown anew
    }
}

void TFormqzmain::kg2MouseMove(int col, int row)
{
    kg1MouseMove(col, row);
}

// ---- Corrections ---------------------------------------------------------------------------

void TFormqzmain::kg1SelectCell(int col, int row)
{
    kg1->SetEditing(Kg1HoursCellEditable(*kg1, col, row));
}

void TFormqzmain::kg1EditorDestroy(int col, int row)
{
    Q_UNUSED(col);
    if (row < 2 || !SheetShown())
        return;
    CountEmployeeTotals(*kg1, *kg2, row, FreeColLetter());
    SumTotalsRow(*kg2);
}

void TFormqzmain::kg1MouseDown(Qt::MouseButton button, int col, int row)
{
    if (button != Qt::RightButton)
        return;
    kg1->SelectRange(col, row, col, row);
    if (!Kg1CodeCellCorrectable(*kg1, col, row) || !SheetShown() || !FormCodeDay)
        return;
    if (!FormCodeDay->SelectCodeDay())
        return;
    kg1->SetCells(col, row, FormCodeDay->LeterNV);
    CountEmployeeTotals(*kg1, *kg2, row, FreeColLetter());
    SumTotalsRow(*kg2);
    // The hours cell under the code takes its colour from the code: it is drawn anew now,
    // not when something else next makes it repaint.
    kg1->Repaint();
    kg2->Repaint();
}

// ---- The free totals column ------------------------------------------------------------------

void TFormqzmain::KodVilKolEditingDone()
{
    TakeFreeColumnCode(true);
}

void TFormqzmain::TakeFreeColumnCode(bool fitColumns)
{
    const QString code = NormalizedFreeColCode(ui->KodVilKol->text());
    if (code != ui->KodVilKol->text()) {
        const QSignalBlocker block(ui->KodVilKol);
        ui->KodVilKol->setText(code);
    }
    QString caption;
    if (!code.isEmpty())
        caption = !ui->NazVilKol->text().isEmpty() ? ui->NazVilKol->text() : CodeDayDescription(code);
    ui->NazVilKol->setEnabled(!code.isEmpty());
    if (code.isEmpty()) {
        const QSignalBlocker block(ui->NazVilKol);
        ui->NazVilKol->clear();
        caption.clear();
    }
    kg2->SetCells(Kg2ColFreeCode, 1, caption);
    // The caption is read whole in its column.
    if (fitColumns)
        FitAutoColumns(kg2);
    // Every change of the code counts the whole sheet again, also when the code was cleared,
    // so no figure of an earlier code stays in the sheet or reaches a printout.
    if (SheetShown())
        RecountAllTotals(*kg1, *kg2, FreeColLetter());
}

void TFormqzmain::NazVilKolEditingDone()
{
    const QString code = ui->KodVilKol->text();
    QString caption = ui->NazVilKol->text();
    if (caption.isEmpty() && !code.isEmpty())
        caption = CodeDayDescription(code);
    kg2->SetCells(Kg2ColFreeCode, 1, caption);
    FitAutoColumns(kg2);
}

QString FreeColumnCaption(const QString& codeText, const QString& name)
{
    const QString code = NormalizedFreeColCode(codeText);
    if (code.isEmpty())
        return QString();
    return !name.isEmpty() ? name : CodeDayDescription(code);
}
