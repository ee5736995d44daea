/*
 * Runs a modal card for one employee of the current firm, backed by the local `employee` and
 * `neyav` tables. Each showing goes through FormShow: it resets every control, refills the
 * department and position boxes and, for a non-empty EmployeeGuid, loads the record and its
 * absences; `m_filling` keeps that filling from setting CardModified. In the absence grid, row 0
 * is the header and row 1 always exists, with height 0 while the list is empty; the hidden EVR and
 * EVC edits carry the cell that the next edit or delete command acts on. Saving runs the checks,
 * asks before replacing other records with the same tax and personnel numbers, then writes
 * everything in one transaction. The unit globals are shared by ShowEmployee, the stepping buttons
 * and the save.
 */
#include "UnitEmployee.h"
#include "ui_UnitEmployee.h"

#include "IniFile.h"
#include "InputDialogs.h"
#include "TKGrid.h"
#include "TabelErrors.h"
#include "UnitCodeDay.h"
#include "UnitDatabaseError.h"
#include "UnitFormUtils.h"
#include "UnitFunction.h"
#include "UnitMyDialog.h"
#include "UnitType.h"
#include "UnitWindowCentre.h"
#include "qzmain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>

#include <algorithm>

// The GUID the next FormShow loads; StepEmployee and a successful save update it as well.
QString EmployeeGuid;
// Filled by LoadDirectory together with cbDepat, so a box index maps straight to an id.
QStringList DepatIds;
QStringList PosadIds;
// Reset to false at the end of FormShow and after a store; AskLoseChanges questions the user only
// while it is true.
bool CardModified = false;
// The destructor clears this pointer when it points at the dying form, so ShowEmployee then does
// nothing.
TFormEmployee* FormEmployee = nullptr;

// Example: "  a\nb " comes back as the JoinedLines form of the text, with the blanks at both ends
// removed.
QString OneLineText(const QString& text)
{
    return JoinedLines(text).trimmed();
}

void KeepOneLine(QLineEdit* edit)
{
    // Rewrites the field whenever JoinedLines would change its text; the setText inside re-enters
    // the handler once, finds the text unchanged and returns.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& t) {
        const QString line = JoinedLines(t);
        if (line == t)
            return;
        // Moves the cursor back by the number of characters the join removed; if a 6-character
        // text becomes 5 with the cursor at 6, it lands at 5; std::max keeps it from going
        // negative.
        const int cursor = edit->cursorPosition() - int(t.size() - line.size());
        edit->setText(line);
        edit->setCursorPosition(std::max(0, cursor));
    });
}

namespace
{

const QString kWarning = QStringLiteral("Попередження");
const QString kLoseChanges = QStringLiteral("Внесені зміни буде втрачено. Продовжити?");

QWidget* DialogOwner(QWidget* fallback)
{
    // Messages are parented on the main window when one exists, otherwise on the widget passed in.
    return Formqzmain ? static_cast<QWidget*>(Formqzmain) : fallback;
}

QString FirstChar(const QString& s)
{
    // Gives an empty string for an empty name, so a missing name leaves only the dot in the
    // title's initials.
    return s.left(1);
}

// A numeric day code an absence may carry: "01".."30" (a single digit reads alike).
QString AbsenceCode(const QString& code)
{
    // Examples: "7" gives "07", " 12 " gives "12", "31", "0" or "ab" give an empty string, which
    // callers treat as a refused reason.
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 30)
        return QString();
    return PadLeft(QString::number(n), 2, QLatin1Char('0'));
}

} // namespace

// Hands SetUpControls to the base class as the step that builds the dialog's controls.
TFormEmployee::TFormEmployee(QWidget* parent) : TDeferredUiDialog(parent, [this] { SetUpControls(); }) {}

void TFormEmployee::SetUpControls()
{
    ui->setupUi(this);
    // These four edits hold values for the code (the loaded numbers and the chosen grid cell) and
    // are never shown to the user.
    for (QLineEdit* e : {ui->EOldID, ui->EOldTN, ui->EVR, ui->EVC})
        e->hide();
    // Four columns: start date, end date, hidden numeric reason code, reason text; one header row
    // and one data row to start with.
    TKGrid* g = ui->kgVac;
    g->SetColCount(4);
    g->SetRowCount(2);
    g->SetFixedRows(1);
    g->SetFixedCols(0);
    g->SetColWidths(0, 90);
    g->SetColWidths(1, 90);
    g->SetColWidths(2, 0); // the numeric code travels with the row but is never shown
    g->SetColWidths(3, 300);
    g->SetRowSelect(false);
    // A long absence reason wraps in its column and its row grows to show it whole.
    g->SetGrowRowsToText(true);

    // The right-click menu of the absence grid; the toolbar buttons lead to the same handlers.
    PopupMenuVac = new QMenu(this);
    PopupMenuVac->setObjectName(QStringLiteral("PopupMenuVac"));
    MenuItem1 = PopupMenuVac->addAction(QStringLiteral("Додати"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    MenuItem3 = PopupMenuVac->addAction(QStringLiteral("Змінити"));
    MenuItem3->setObjectName(QStringLiteral("MenuItem3"));
    MenuItem2 = PopupMenuVac->addAction(QStringLiteral("Видалити"));
    MenuItem2->setObjectName(QStringLiteral("MenuItem2"));

    connect(MenuItem1, &QAction::triggered, this, &TFormEmployee::MenuItem1Click);
    connect(MenuItem2, &QAction::triggered, this, &TFormEmployee::MenuItem2Click);
    connect(MenuItem3, &QAction::triggered, this, &TFormEmployee::MenuItem3Click);
    connect(ui->sbAdd1, &QToolButton::clicked, this, &TFormEmployee::MenuItem1Click);
    connect(ui->sbDel1, &QToolButton::clicked, this, &TFormEmployee::sbDel1Click);
    connect(ui->sbEdit1, &QToolButton::clicked, this, &TFormEmployee::sbEdit1Click);
    connect(ui->Button1, &QPushButton::clicked, this, &TFormEmployee::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TFormEmployee::Button2Click);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TFormEmployee::SpeedButton1Click);
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &TFormEmployee::SpeedButton2Click);
    connect(g, &TKGrid::CellMouseDown, this, &TFormEmployee::kgVacMouseDown);
    // Keyboard moves never land on the hidden code column.
    connect(g, &TKGrid::CellSelected, this, [g](int col, int row) {
        if (col == 2)
            g->SetCurrentCell(3, row);
    });

    // Every edit of a text field marks the card changed, except during FormShow, where `m_filling`
    // suppresses it.
    for (QLineEdit* e : {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5, ui->Edit6}) {
        KeepOneLine(e);
        connect(e, &QLineEdit::textChanged, this, &TFormEmployee::MarkModified);
    }
    // Runs on each text change, including the text set while a record loads.
    connect(ui->Edit1, &QLineEdit::textChanged, this, [this] { MarkRnokppEdit(ui->Edit1); });
    // A tax number typed in tells the sex; the user may still choose the other one.
    connect(ui->Edit1, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (CheckRnokpp(t))
            ui->ComboBox3->setCurrentIndex(SexFromRnokpp(t) == QLatin1String("1") ? 1 : 0);
    });
    for (QLineEdit* e : {ui->DateEdit1, ui->DateEdit2})
        connect(e, &QLineEdit::textChanged, this, [this, e](const QString& t) {
            // Date fields are cut to their first 10 characters; the setText re-enters this handler
            // with the shortened text.
            if (t.size() > 10)
                e->setText(t.left(10));
            MarkModified();
        });
    for (QComboBox* c : {ui->cbDepat, ui->cbPosad, ui->ComboBox3})
        connect(c, &QComboBox::currentIndexChanged, this, &TFormEmployee::MarkModified);
    const QList<QCheckBox*> boxes = {ui->CheckBox1, ui->CheckBox2, ui->CheckBox3, ui->CheckBox4,
                                     ui->CheckBox5, ui->CheckBox6, ui->CheckBox7};
    const QList<QDoubleSpinBox*> spins = {ui->FloatSpinEdit1, ui->FloatSpinEdit2, ui->FloatSpinEdit3,
                                          ui->FloatSpinEdit4, ui->FloatSpinEdit5, ui->FloatSpinEdit6,
                                          ui->FloatSpinEdit7};
    // Day numbers 1..7 index the box and spin lists as `day - 1`, the same mapping DayBox and
    // DaySpin use.
    for (int day = 1; day <= 7; ++day) {
        // Toggling a day enables or disables its hours and zeroes them when the day goes off.
        connect(boxes[day - 1], &QCheckBox::toggled, this, [this, day] {
            CheckBoxChange(day);
            MarkModified();
        });
        connect(spins[day - 1], &QDoubleSpinBox::valueChanged, this, &TFormEmployee::MarkModified);
    }
    connect(ui->CheckBox8, &QCheckBox::toggled, this, &TFormEmployee::MarkModified);
}

TFormEmployee::~TFormEmployee()
{
    if (FormEmployee == this)
        FormEmployee = nullptr;
}

void TFormEmployee::MarkModified()
{
    if (!m_filling)
        CardModified = true;
}

// `day` must be 1..7; any other value indexes outside the array.
static QCheckBox* DayBox(Ui::TFormEmployee* ui, int day)
{
    QCheckBox* boxes[] = {ui->CheckBox1, ui->CheckBox2, ui->CheckBox3, ui->CheckBox4,
                          ui->CheckBox5, ui->CheckBox6, ui->CheckBox7};
    return boxes[day - 1];
}

static QDoubleSpinBox* DaySpin(Ui::TFormEmployee* ui, int day)
{
    QDoubleSpinBox* spins[] = {ui->FloatSpinEdit1, ui->FloatSpinEdit2, ui->FloatSpinEdit3, ui->FloatSpinEdit4,
                               ui->FloatSpinEdit5, ui->FloatSpinEdit6, ui->FloatSpinEdit7};
    return spins[day - 1];
}

bool TFormEmployee::DayChecked(int day) const
{
    return DayBox(ui.get(), day)->isChecked();
}

QString TFormEmployee::HoursText(int day) const
{
    // Example: an unchecked day gives "0", and a checked day with 7.5 hours gives "7.5".
    if (!DayChecked(day))
        return QStringLiteral("0");
    return QString::number(DaySpin(ui.get(), day)->value());
}

void TFormEmployee::CheckBoxChange(int day)
{
    QDoubleSpinBox* spin = DaySpin(ui.get(), day);
    const bool on = DayChecked(day);
    // An unchecked day cannot be edited and always holds 0 hours.
    spin->setEnabled(on);
    if (!on)
        spin->setValue(0);
}

bool TFormEmployee::HasAbsences() const
{
    // Row 1 always exists, so the list is judged empty by its height alone: FormShow, LoadVacat
    // and deletion of the last entry all set that height to 0.
    return ui->kgVac->RowCount() > 1 && ui->kgVac->RowHeights(1) > 0;
}

void ShowEmployee(const QString& guid)
{
    // Without a created form, no card opens and EmployeeGuid keeps its old value.
    if (!FormEmployee)
        return;
    EmployeeGuid = guid;
    // exec is modal, so the function returns only after the card closes.
    FormEmployee->exec();
}

void TFormEmployee::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Fills the card before centring it, on every showing.
    FormShow();
    // The card keeps no place: it opens centred over the main window each time.
    CentreOverOwner(this);
}

void TFormEmployee::FormShow()
{
    // Stays true until the very end, so none of the programmatic changes below mark the card
    // changed.
    m_filling = true;
    ui->SpeedButton1->setEnabled(true);
    ui->SpeedButton2->setEnabled(true);
    // A new card has no neighbours to step to, and the status bar gets a fresh GUID, which
    // SaveCard later reads as the card's GUID.
    if (EmployeeGuid.isEmpty()) {
        ui->SpeedButton1->setEnabled(false);
        ui->SpeedButton2->setEnabled(false);
        ui->StatusBar1->showMessage(NewGuidText());
    }
    for (QLineEdit* e : {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5, ui->Edit6})
        e->clear();
    // Defaults: days 1-5 are checked with 8 hours; days 6-7 are unchecked, and the CheckBoxChange
    // loop below sets their 0.5 to 0.
    for (int day = 1; day <= 7; ++day) {
        DaySpin(ui.get(), day)->setValue(day <= 5 ? 8 : 0.5);
        DayBox(ui.get(), day)->setChecked(day <= 5);
    }
    ui->CheckBox8->setChecked(false);
    ui->DateEdit1->clear();
    ui->DateEdit2->clear();
    // Nothing of the employee shown before stays: a new card's sex comes from its tax number.
    ui->ComboBox3->setCurrentIndex(-1);
    ui->EVR->clear();
    ui->EVC->clear();
    m_lastSaveStored = false;

    TKGrid* g = ui->kgVac;
    // Back to the header plus one hidden empty row, whatever the previous employee had.
    g->SetRowCount(2);
    g->ClearRow(1);
    g->SetCells(0, 0, QStringLiteral("З"));
    g->SetCells(1, 0, QStringLiteral("По"));
    g->SetCells(2, 0, QString());
    g->SetCells(3, 0, QStringLiteral("Причина"));
    g->SetRowHeights(1, 0);

    // Directories are reloaded each time, so department and position ids match what is in the
    // database now.
    LoadDepat();
    LoadPosad();
    if (EmployeeGuid.isEmpty())
        setWindowTitle(QStringLiteral("Новий працівник"));
    else
        LoadEmployee();
    // Brings every spin's enabled state and value in line with its box after loading; any
    // unchecked day ends with 0 hours.
    for (int day = 1; day <= 7; ++day)
        CheckBoxChange(day);
    // Keeps the tax and personnel numbers as loaded; AgreeToReplace skips its search while the
    // card still holds these same numbers.
    ui->EOldID->setText(ui->Edit1->text());
    ui->EOldTN->setText(ui->Edit2->text());
    MarkRnokppEdit(ui->Edit1);
    m_filling = false;
    // Whatever the filling did, the card counts as unmodified when it opens.
    CardModified = false;
}

namespace
{

// Fills a list box with the names of a directory query ("id, nazva") and `ids` with their
// ids, index for index; nothing is chosen afterwards.
void LoadDirectory(TSQLQuery& q, const QString& sql, QComboBox* box, QStringList& ids)
{
    box->clear();
    ids.clear();
    OpenLocalSql(q, sql);
    q.Open();
    // The two lists are filled side by side, so index i of the box and `ids[i]` describe the same
    // row.
    for (q.First(); !q.Eof(); q.Next()) {
        ids << q.FieldByName(QStringLiteral("id")).AsString();
        box->addItem(StoredToDisplay(q.FieldByName(QStringLiteral("nazva")).AsString()));
    }
    q.Close();
    box->setCurrentIndex(-1);
}

} // namespace

void TFormEmployee::LoadDepat()
{
    LoadDirectory(SQLQuery1, QStringLiteral("SELECT id, nazva FROM depart"), ui->cbDepat, DepatIds);
}

void TFormEmployee::LoadPosad()
{
    LoadDirectory(SQLQuery1, QStringLiteral("SELECT id, nazva FROM posada"), ui->cbPosad, PosadIds);
}

namespace
{
// Chooses the entry of a directory box whose id is `id`; an empty id chooses nothing.
void ChooseById(QComboBox* box, const QStringList& ids, const QString& id)
{
    // An unknown id leaves the box as it is, which after LoadDirectory means nothing chosen; with
    // repeated ids the last match wins.
    if (id.isEmpty())
        return;
    for (int i = 0; i < ids.size(); ++i)
        if (ids[i] == id)
            box->setCurrentIndex(i);
}
} // namespace

void TFormEmployee::SetDepart(const QString& id)
{
    ChooseById(ui->cbDepat, DepatIds, id);
}

void TFormEmployee::SetPosad(const QString& id)
{
    ChooseById(ui->cbPosad, PosadIds, id);
}

void TFormEmployee::LoadEmployee()
{
    // Scoped to the current firm's OKPO as well as the GUID.
    OpenLocalSql(SQLQuery1, QStringLiteral("SELECT * FROM employee WHERE okpo = ? AND guid = ?"),
                 {FirmConnect.OKPO, EmployeeGuid});
    SQLQuery1.Open();
    SQLQuery1.First();
    // `f` gives a field as stored; `shown` gives it in the form used for display.
    auto f = [this](const char* name) { return SQLQuery1.FieldByName(QString::fromLatin1(name)).AsString(); };
    // The card edits what a person reads; the save stores it back in the stored form once.
    auto shown = [&f](const char* name) { return StoredToDisplay(f(name)); };
    const QString family = shown("family"), name = shown("name"), secName = shown("sec_name");
    // The title is the family name followed by the first letters of the name and the second name,
    // each letter followed by a dot.
    setWindowTitle(family + QLatin1Char(' ') + FirstChar(name) + QLatin1Char('.') + FirstChar(secName) +
                   QLatin1Char('.'));
    int sex = -1;
    try {
        sex = TextToInt(f("sex"));
    } catch (const EConvertError&) {
        sex = -1;
    }
    // A sex that was never stored is shown as not chosen, never as a guess.
    ui->ComboBox3->setCurrentIndex(sex == 1 ? 1 : sex == 0 && !f("sex").trimmed().isEmpty() ? 0 : -1);
    ui->Edit1->setText(shown("drfo"));
    ui->Edit2->setText(shown("tab_nom"));
    ui->Edit3->setText(family);
    ui->Edit4->setText(name);
    ui->Edit5->setText(secName);
    ui->Edit6->setText(shown("stavka"));
    ui->DateEdit1->setText(IsoToDotDateOrEmpty(f("date_start")));
    ui->DateEdit2->setText(IsoToDotDateOrEmpty(f("date_end")));
    // After First, Eof means no record matched, so the status bar falls back to the requested
    // GUID.
    if (!SQLQuery1.Eof())
        ui->StatusBar1->showMessage(f("guid"));
    else
        ui->StatusBar1->showMessage(EmployeeGuid);
    SetDepart(f("depart"));
    SetPosad(f("posada"));
    for (int day = 1; day <= 7; ++day) {
        const QString v = SQLQuery1.FieldByName(QStringLiteral("d%1").arg(day)).AsString();
        // An empty day field keeps the default set in FormShow.
        if (v.isEmpty())
            continue;
        double hours = 0;
        try {
            hours = TextToFloat(v);
        } catch (const EConvertError&) {
            hours = 0;
        }
        // A stored 0, or text that fails to convert, turns the day off; the 0.5 placed in its spin
        // is set back to 0 by FormShow's CheckBoxChange loop.
        if (hours == 0) {
            DayBox(ui.get(), day)->setChecked(false);
            DaySpin(ui.get(), day)->setValue(0.5);
        } else {
            DayBox(ui.get(), day)->setChecked(true);
            DaySpin(ui.get(), day)->setValue(hours);
        }
    }
    double part = 0;
    try {
        part = TextToFloat(f("nrch"));
    } catch (const EConvertError&) {
        part = 0;
    }
    // Part-time is on only when the stored value converts to exactly 1.
    ui->CheckBox8->setChecked(part == 1);
    SQLQuery1.Close();
    LoadVacat();
}

void TFormEmployee::LoadVacat()
{
    TKGrid* g = ui->kgVac;
    OpenLocalSql(
        SQLQuery1,
        QStringLiteral("SELECT date_start, date_end, type_neyav FROM neyav WHERE okpo = ? AND guid = ?"),
        {FirmConnect.OKPO, EmployeeGuid});
    SQLQuery1.Open();
    g->SetRowCount(2);
    g->ClearRow(1);
    // The row is shown while loading; if nothing is read, it is hidden again at the end.
    g->SetRowHeights(1, g->DefaultRowHeight());
    for (SQLQuery1.First(); !SQLQuery1.Eof(); SQLQuery1.Next()) {
        // Each record fills the current last row, and a new empty row is then appended for the
        // next one.
        const int r = g->RowCount() - 1;
        const QString code = SQLQuery1.FieldByName(QStringLiteral("type_neyav")).AsString();
        g->SetCells(0, r,
                    IsoToDotDateOrEmpty(SQLQuery1.FieldByName(QStringLiteral("date_start")).AsString()));
        g->SetCells(1, r, IsoToDotDateOrEmpty(SQLQuery1.FieldByName(QStringLiteral("date_end")).AsString()));
        g->SetCells(2, r, code);
        g->SetCells(3, r, CodeDayText(code));
        g->SetRowCount(g->RowCount() + 1);
    }
    SQLQuery1.Close();
    // Drops the trailing empty row. Example: three records take the count from 2 to 5, and it is
    // trimmed to 4, the header plus three rows; a single record goes 2 to 3 and back to 2.
    if (g->RowCount() > 2)
        g->SetRowCount(g->RowCount() - 1);
    // No records leave row 1 empty, so it is hidden and HasAbsences reports an empty list.
    if (g->Cells(0, 1).isEmpty() && g->Cells(3, 1).isEmpty())
        g->SetRowHeights(1, 0);
}

// ---- The absence list ------------------------------------------------------------------

void TFormEmployee::kgVacMouseDown(Qt::MouseButton button, int col, int row)
{
    if (button != Qt::RightButton)
        return;
    TKGrid* g = ui->kgVac;
    // Row 0 is the header, so edit and delete are offered only on data rows.
    const bool dataRow = row > 0;
    MenuItem3->setVisible(dataRow);
    MenuItem2->setVisible(dataRow);
    MenuItem2->setText(QStringLiteral("Видалити (") + g->Cells(0, row) + QStringLiteral(") - (") +
                       g->Cells(1, row) + QStringLiteral(")"));
    MenuItem3->setText(QStringLiteral("Змінити (") + g->Cells(col, row) + QStringLiteral(")"));
    // On the header or an empty list, the remembered cell is cleared; MenuItem3Click and
    // MenuItem2Click then fail to read a row (except the one-row delete case).
    if (HasAbsences() && dataRow) {
        ui->EVR->setText(QString::number(row));
        ui->EVC->setText(QString::number(col));
    } else {
        ui->EVR->clear();
        ui->EVC->clear();
    }
    PopupMenuVac->popup(QCursor::pos());
}

void TFormEmployee::MenuItem1Click()
{
    QDate from = Today();
    if (!ExecuteCalendarDialog(QStringLiteral("З "), QStringLiteral("Скасувати"), from, this))
        return;
    // The end date defaults to the day after the chosen start.
    QDate to = from.addDays(1);
    if (!ExecuteCalendarDialog(QStringLiteral("По "), QStringLiteral("Скасувати"), to, this))
        return;
    // The period is rejected before any reason is asked for.
    if (to < from) {
        MyMessageDlg(kWarning, QStringLiteral("Кінець періоду неявки раніше його початку."), mtWarning, mbOK,
                     DialogOwner(this));
        return;
    }
    // A missing code form or a cancelled choice adds nothing.
    if (!FormCodeDay || !FormCodeDay->SelectCodeDay())
        return;
    const QString code = AbsenceCode(FormCodeDay->CodeNV);
    if (code.isEmpty()) {
        MyMessageDlg(kWarning, QStringLiteral("Причиною неявки може бути лише код від 01 до 30."), mtWarning,
                     mbOK, DialogOwner(this));
        return;
    }
    TKGrid* g = ui->kgVac;
    // An empty list reuses the hidden row 1 instead of appending, and showing that row turns
    // HasAbsences true.
    if (HasAbsences())
        g->SetRowCount(g->RowCount() + 1);
    g->SetRowHeights(1, g->DefaultRowHeight());
    const int r = g->RowCount() - 1;
    g->SetCells(0, r, DateToText(from));
    g->SetCells(1, r, DateToText(to));
    g->SetCells(2, r, code);
    g->SetCells(3, r, FormCodeDay->NazvaNV);
    CardModified = true;
}

void TFormEmployee::MenuItem3Click()
{
    bool okRow = false, okCol = false;
    const int row = ui->EVR->text().toInt(&okRow);
    const int col = ui->EVC->text().toInt(&okCol);
    TKGrid* g = ui->kgVac;
    // The cell comes from EVR and EVC; empty text fails toInt, and so does a row outside the data
    // rows.
    if (!okRow || !okCol || row < 1 || row >= g->RowCount())
        return;
    // A click on the reason text or on the hidden code column edits both the code and the text
    // together.
    if (col == 3 || col == 2) {
        if (!FormCodeDay || !FormCodeDay->SelectCodeDay())
            return;
        const QString code = AbsenceCode(FormCodeDay->CodeNV);
        if (code.isEmpty()) {
            MyMessageDlg(kWarning, QStringLiteral("Причиною неявки може бути лише код від 01 до 30."),
                         mtWarning, mbOK, DialogOwner(this));
            return;
        }
        g->SetCells(2, row, code);
        g->SetCells(3, row, FormCodeDay->NazvaNV);
        CardModified = true;
        return;
    }
    if (col != 0 && col != 1)
        return;
    QDate d = Today();
    if (!ExecuteCalendarDialog(QStringLiteral("Нова дата"), QStringLiteral("Скасувати"), d, this))
        return;
    // The order check uses the new date in place of the end being edited; if the other cell does
    // not parse, the order is not checked.
    const QDate from = col == 0 ? d : TryTextToDate(g->Cells(0, row));
    const QDate to = col == 1 ? d : TryTextToDate(g->Cells(1, row));
    if (from.isValid() && to.isValid() && to < from) {
        MyMessageDlg(kWarning, QStringLiteral("Кінець періоду неявки раніше його початку."), mtWarning, mbOK,
                     DialogOwner(this));
        return;
    }
    g->SetCells(col, row, DateToText(d));
    CardModified = true;
}

void TFormEmployee::MenuItem2Click()
{
    TKGrid* g = ui->kgVac;
    // With a single data row, that row is emptied and hidden without reading EVR, which leaves the
    // list empty.
    if (g->RowCount() == 2) {
        g->ClearRow(1);
        g->SetRowHeights(1, 0);
        CardModified = true;
        return;
    }
    bool ok = false;
    const int row = ui->EVR->text().toInt(&ok);
    if (!ok || row < 1 || row >= g->RowCount())
        return;
    // Each row below moves up one, and the last row is dropped. Example: with rows 1-3, deleting
    // row 2 copies row 3 into row 2 and the count goes from 4 to 3.
    for (int r = row; r < g->RowCount() - 1; ++r)
        for (int c = 0; c < g->ColCount(); ++c)
            g->SetCells(c, r, g->Cells(c, r + 1));
    g->SetRowCount(g->RowCount() - 1);
    CardModified = true;
}

bool TFormEmployee::TakeCurrentAbsence()
{
    if (!HasAbsences())
        return false;
    // The toolbar buttons act on the grid's current cell, not on the cell last right-clicked.
    ui->EVR->setText(QString::number(ui->kgVac->Row()));
    ui->EVC->setText(QString::number(ui->kgVac->Col()));
    return true;
}

void TFormEmployee::sbDel1Click()
{
    if (TakeCurrentAbsence())
        MenuItem2Click();
}

void TFormEmployee::sbEdit1Click()
{
    if (TakeCurrentAbsence())
        MenuItem3Click();
}

// ---- Saving ----------------------------------------------------------------------------

void TFormEmployee::Button1Click()
{
    // The result is kept for LastSaveStored; a refused or failed save records false.
    m_lastSaveStored = SaveCard();
}

bool TFormEmployee::SaveCard()
{
    QWidget* owner = DialogOwner(this);
    if (!CheckCardDates(owner))
        return false;
    // Runs before the tax number is read, so the checks and the store both see the joined, trimmed
    // text.
    KeepFieldsOneLine();
    const QString drfo = ui->Edit1->text();
    if (!CheckTaxNumberAndSex(drfo, owner))
        return false;
    // Taken once, so the check and the store agree on whether any absences exist.
    const bool hasAbsences = HasAbsences();
    if (hasAbsences && !CheckAbsences(owner))
        return false;

    const QString okpo = FirmConnect.OKPO;
    // The GUID in the status bar is the card's identity: the stored one, or the fresh one FormShow
    // showed for a new card.
    const QString guid = ui->StatusBar1->currentMessage();
    const QString tabNom = ui->Edit2->text();
    QList<TReplacedRecord> replaced;
    if (!AgreeToReplace(okpo, drfo, tabNom, guid, owner, replaced))
        return false;
    if (!StoreCard(okpo, drfo, guid, tabNom, replaced, hasAbsences)) {
        MyMessageDlg(QStringLiteral("Помилка"),
                     QStringLiteral("Працівника не збережено, дані в базі залишилися без змін.\n") +
                         LocalDatabaseErrorText(LocalSqlLastError()),
                     mtError, mbOK, owner);
        return false;
    }
    // Runs only after a commit, so a failed save leaves the card's old numbers and GUID in place.
    TakeStoredCard(drfo, tabNom, guid);
    return true;
}

bool TFormEmployee::CheckCardDates(QWidget* owner)
{
    const struct {
        QLineEdit* edit;
        const char* message;
    } dates[] = {{ui->DateEdit1, "Помилка дати прийому на роботу!"},
                 {ui->DateEdit2, "Помилка дати звільнення!"}};
    for (const auto& d : dates) {
        // An empty date is allowed and stays empty.
        if (d.edit->text().isEmpty())
            continue;
        const QDate parsed = TryTextToDate(d.edit->text());
        if (!parsed.isValid()) {
            MyMessageDlg(QStringLiteral("Помилка"), QString::fromUtf8(d.message), mtError, mbOK, owner);
            return false;
        }
        // Rewrites a parsed date in DateToText form, so the field shows the form that is then
        // stored.
        d.edit->setText(DateToText(parsed));
    }
    // A date the month lists cannot reach, or a dismissal before the hiring, would make the
    // employee vanish from every time-sheet.
    const QDate hired = TryTextToDate(ui->DateEdit1->text());
    const QDate fired = TryTextToDate(ui->DateEdit2->text());
    const struct {
        QDate date;
        const char* what;
    } bounded[] = {{hired, "Дата прийому на роботу"}, {fired, "Дата звільнення"}};
    for (const auto& d : bounded) {
        // Only years 1900..2100 pass, for either date.
        if (d.date.isValid() && (d.date.year() < 1900 || d.date.year() > 2100)) {
            MyMessageDlg(kWarning,
                         QStringLiteral("%1 %2 не може бути раніше 1900 або пізніше 2100 року.")
                             .arg(QString::fromUtf8(d.what), DateToText(d.date)),
                         mtWarning, mbOK, owner);
            return false;
        }
    }
    if (hired.isValid() && fired.isValid() && fired < hired) {
        MyMessageDlg(kWarning,
                     QStringLiteral("Дата звільнення %1 раніше дати прийому на роботу %2.")
                         .arg(DateToText(fired), DateToText(hired)),
                     mtWarning, mbOK, owner);
        return false;
    }
    return true;
}

void TFormEmployee::KeepFieldsOneLine()
{
    // One-line fields hold one line, without blanks around it: a pasted line break would
    // be stored and printed.
    for (QLineEdit* e : {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5, ui->Edit6}) {
        const QString line = OneLineText(e->text());
        if (line != e->text())
            e->setText(line);
    }
}

bool TFormEmployee::CheckTaxNumberAndSex(const QString& drfo, QWidget* owner)
{
    // An empty tax number always refuses the save; an invalid one is stored only after the user
    // says yes.
    if (drfo.isEmpty()) {
        MyMessageDlg(QStringLiteral("Увага!"), QStringLiteral("Не заповнений РНОКПП."), mtWarning, mbOK,
                     owner);
        return false;
    }
    if (!CheckRnokpp(drfo) && MyMessageDlg(kWarning, QStringLiteral("Невірний РНОКПП. Зберегти?"),
                                           mtConfirmation, mbYes | mbNo, owner) != mrYes)
        return false;
    // The sheet and the documents need the sex: taken from a valid tax number when not
    // chosen, and never stored as a default.
    if (ui->ComboBox3->currentIndex() < 0 && CheckRnokpp(drfo))
        ui->ComboBox3->setCurrentIndex(SexFromRnokpp(drfo) == QLatin1String("1") ? 1 : 0);
    // Still no sex after that: the save stops and focus goes to the sex box.
    if (ui->ComboBox3->currentIndex() < 0) {
        MyMessageDlg(
            kWarning,
            QStringLiteral("Не вказано стать працівника, а РНОКПП її не визначає. Виберіть стать у полі "
                           "\"Стать\"."),
            mtWarning, mbOK, owner);
        ui->ComboBox3->setFocus();
        return false;
    }
    return true;
}

bool TFormEmployee::CheckAbsences(QWidget* owner)
{
    // Every absence must be a period with a reason of the table, its end not before its start.
    TKGrid* g = ui->kgVac;
    for (int r = 1; r < g->RowCount(); ++r) {
        const QString from = g->Cells(0, r), to = g->Cells(1, r);
        const QDate df = TryTextToDate(from), dt = TryTextToDate(to);
        // An entry fails if a non-empty date does not parse or its code is not 01..30; an empty
        // date cell is allowed.
        if ((!from.isEmpty() && !df.isValid()) || (!to.isEmpty() && !dt.isValid()) ||
            AbsenceCode(g->Cells(2, r)).isEmpty()) {
            MyMessageDlg(kWarning,
                         QStringLiteral("Неявку (%1) - (%2) не можна зберегти: невірна дата або причина.")
                             .arg(from, to),
                         mtWarning, mbOK, owner);
            return false;
        }
        if (df.isValid() && dt.isValid() && dt < df) {
            MyMessageDlg(
                kWarning,
                QStringLiteral("Кінець періоду неявки (%1) - (%2) раніше його початку.").arg(from, to),
                mtWarning, mbOK, owner);
            return false;
        }
    }
    return true;
}

bool TFormEmployee::AgreeToReplace(const QString& okpo, const QString& drfo, const QString& tabNom,
                                   const QString& guid, QWidget* owner, QList<TReplacedRecord>& replaced)
{
    // Every other record of the firm with this tax number and personnel number, whatever its
    // GUID (none, empty or another), is replaced only when the user agrees. Each goes by its
    // own row, its absences with it by its GUID when it has one: a record of an earlier
    // version without a GUID takes nobody else's rows along.
    if (drfo == ui->EOldID->text() && tabNom == ui->EOldTN->text())
        return true;
    // The card's own GUID is excluded, and records without a GUID are included by the IS NULL
    // test.
    OpenLocalSql(
        SQLQuery1,
        QStringLiteral("SELECT rowid AS rid, guid FROM employee WHERE okpo = ? AND drfo = ? AND tab_nom = ?"
                       " AND (guid IS NULL OR guid <> ?)"),
        {okpo, QuoteSqlText(drfo), QuoteSqlText(tabNom), guid});
    SQLQuery1.Open();
    for (SQLQuery1.First(); !SQLQuery1.Eof(); SQLQuery1.Next())
        replaced << TReplacedRecord{SQLQuery1.FieldByName(QStringLiteral("rid")).AsLargeInt(),
                                    SQLQuery1.FieldByName(QStringLiteral("guid")).AsString()};
    SQLQuery1.Close();
    // With no other records found, the save goes ahead without asking.
    return replaced.isEmpty() ||
           MyMessageDlg(kWarning,
                        QStringLiteral("Працівник з таким РНОКПП та табельним номером вже існує, дані будуть "
                                       "замінені?\r\nПродовжити?"),
                        mtConfirmation, mbYes | mbNo, owner) == mrYes;
}

QVariantList TFormEmployee::CardValues(const QString& okpo, const QString& drfo, const QString& guid,
                                       const QString& tabNom) const
{
    const int dep = ui->cbDepat->currentIndex();
    const int pos = ui->cbPosad->currentIndex();
    // No department or position chosen, or an index past the id list, stores an empty id.
    const QString depart = dep >= 0 && dep < DepatIds.size() ? DepatIds[dep] : QString();
    const QString posada = pos >= 0 && pos < PosadIds.size() ? PosadIds[pos] : QString();
    // Fourteen values followed by d1..d7 make the 21 placeholders of StoreCard's INSERT, in the
    // same column order.
    QVariantList values = {okpo,
                           QuoteSqlText(drfo),
                           QuoteSqlText(guid),
                           QuoteSqlText(ui->Edit3->text()),
                           QuoteSqlText(ui->Edit4->text()),
                           QuoteSqlText(ui->Edit5->text()),
                           BoolToDigit(ui->CheckBox8->isChecked()),
                           QString::number(ui->ComboBox3->currentIndex()),
                           QuoteSqlText(DotToIsoDateRaw(ui->DateEdit1->text())),
                           QuoteSqlText(DotToIsoDateRaw(ui->DateEdit2->text())),
                           QuoteSqlText(depart),
                           QuoteSqlText(posada),
                           QuoteSqlText(ui->Edit6->text()),
                           QuoteSqlText(tabNom)};
    for (int day = 1; day <= 7; ++day)
        values << HoursText(day);
    return values;
}

bool TFormEmployee::StoreCard(const QString& okpo, const QString& drfo, const QString& guid,
                              const QString& tabNom, const QList<TReplacedRecord>& replaced, bool hasAbsences)
{
    // One transaction: the card is stored whole or the database stays as it was.
    TLocalTransaction tr;
    // `ok` chains each step with &&, so after the first failure no further statement runs.
    bool ok = tr.Ok();
    // Each replaced record is deleted by its rowid; its absences are deleted after that, and only
    // when no row of the firm still carries its GUID.
    for (const TReplacedRecord& other : replaced) {
        ok = ok &&
             ExecLocalSql(SQLQuery1, QStringLiteral("DELETE FROM employee WHERE rowid = ?"), {other.RowId});
        // The absences belong to the GUID: they go once no row of the firm carries it.
        if (!other.Guid.isEmpty())
            ok = ok &&
                 ExecLocalSql(SQLQuery1,
                              QStringLiteral("DELETE FROM neyav WHERE okpo = ? AND guid = ? AND NOT EXISTS "
                                             "(SELECT 1 FROM employee WHERE okpo = ? AND guid = ?)"),
                              {okpo, other.Guid, okpo, other.Guid});
    }
    // Removes the card's own earlier row before inserting the new one.
    ok = ok && ExecLocalSql(SQLQuery1, QStringLiteral("DELETE FROM employee WHERE guid = ?"), {guid});
    ok = ok &&
         ExecLocalSql(
             SQLQuery1,
             QStringLiteral("INSERT INTO employee (okpo, drfo, guid, family, name, sec_name, nrch, sex, "
                            "date_start, date_end, depart, posada, stavka, tab_nom, d1, d2, d3, d4, d5, "
                            "d6, d7) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             CardValues(okpo, drfo, guid, tabNom));
    // The card's absences are rewritten from the grid; with an empty list they are simply removed.
    ok = ok && ExecLocalSql(SQLQuery1, QStringLiteral("DELETE FROM neyav WHERE guid = ?"), {guid});
    if (hasAbsences) {
        TKGrid* g = ui->kgVac;
        // The loop stops at the first failed insert.
        for (int r = 1; r < g->RowCount() && ok; ++r)
            ok = ExecLocalSql(
                SQLQuery1,
                QStringLiteral("INSERT INTO neyav (okpo, drfo, guid, date_start, date_end, type_neyav) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {okpo, QuoteSqlText(drfo), QuoteSqlText(guid), QuoteSqlText(DotToIsoDateRaw(g->Cells(0, r))),
                 QuoteSqlText(DotToIsoDateRaw(g->Cells(1, r))), QuoteSqlText(AbsenceCode(g->Cells(2, r)))});
    }
    // Commits only when every statement succeeded; a failed commit rolls back too.
    ok = ok && tr.Commit();
    if (!ok)
        tr.Rollback();
    return ok;
}

void TFormEmployee::TakeStoredCard(const QString& drfo, const QString& tabNom, const QString& guid)
{
    // After this, AgreeToReplace compares against the numbers just stored, and EmployeeGuid names
    // the stored card.
    CardModified = false;
    // The card now holds what it stored: a second save replaces nothing else.
    ui->EOldID->setText(drfo);
    ui->EOldTN->setText(tabNom);
    EmployeeGuid = guid;
}

// ---- Stepping and closing --------------------------------------------------------------

bool TFormEmployee::AskLoseChanges()
{
    // An unchanged card closes or steps without a question.
    if (!CardModified)
        return true;
    return MyMessageDlg(kWarning, kLoseChanges, mtConfirmation, mbYes | mbNo, DialogOwner(this)) == mrYes;
}

void TFormEmployee::StepEmployee(int delta)
{
    // Stepping needs the main window's personnel list.
    if (!AskLoseChanges() || !Formqzmain)
        return;
    QTableWidget* sgPer = Formqzmain->sgPer;
    const int last = sgPer->rowCount(); // the list's last row; row 0 is the header
    if (last < 1)
        return;
    // Wraps around. Example: with last = 10, stepping back from 1 gives 0 and goes to 10, and
    // stepping on from 10 gives 11 and goes to 1.
    int row = Formqzmain->PersonnelRow() + delta;
    if (row < 1)
        row = last;
    if (row > last)
        row = 1;
    // A record of an earlier version without a GUID gets it first; without one the card
    // would show a new employee in its place. When it cannot, the card stays where it is.
    const QString guid = Formqzmain->PersonnelRowGuid(row - 1, "відкрити");
    if (guid.isEmpty())
        return;
    // Moves the main list's selection before reloading, so the list and the card show the same
    // employee.
    Formqzmain->SetPersonnelRow(row);
    EmployeeGuid = guid;
    // Reloads in place: the dialog stays open and FormShow clears CardModified again.
    FormShow();
}

void TFormEmployee::SpeedButton1Click()
{
    StepEmployee(-1);
}

void TFormEmployee::SpeedButton2Click()
{
    StepEmployee(+1);
}

void TFormEmployee::Button2Click()
{
    close();
}

void TFormEmployee::closeEvent(QCloseEvent* event)
{
    // Refusing the question ignores the close event, and the card stays open with its edits.
    if (AskLoseChanges())
        event->accept();
    else
        event->ignore();
}

void TFormEmployee::reject()
{
    // Escape and other rejects go through the same question; a refusal keeps the dialog open.
    if (AskLoseChanges())
        QDialog::reject();
}
