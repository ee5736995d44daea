// The main window's personnel and staff tabs: adding, renaming and deleting departments
// and positions, opening and deleting employees, deleting those dismissed before a date,
// and the rules of the personnel list's ticks.
#include "UnitEmployee.h"
#include "qzmain.h"

#include "InputDialogs.h"
#include "UnitCalendarPersonnel.h"
#include "UnitEventHook.h"
#include "UnitFunction.h"
#include "UnitMyDialog.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"
#include "VerifyBase.h"
#include "ui_qzmain.h"

#include "TabelErrors.h"
#include "UnitColumnFit.h"
#include "UnitDatabaseError.h"

#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

namespace
{
// The texts of one staff list (departments or positions).
struct TStaffTexts {
    QString Table;
    QString AddCaption;
    QString Prompt;
    QString EditCaption;
    QString EditItem; // popup caption, the name follows after a blank
    QString DeleteItem;
    QString Item; // the accusative of the item named in a failure: "Відділ", "Посаду"
};

const TStaffTexts& StaffTexts(bool departments)
{
    static const TStaffTexts dep{QStringLiteral("depart"),
                                 QStringLiteral("Відділи"),
                                 QStringLiteral("Введіть назву відділу"),
                                 QStringLiteral("Редагування назви відділу"),
                                 QStringLiteral("Редагувати відділ"),
                                 QStringLiteral("Видалити відділ"),
                                 QStringLiteral("Відділ")};
    static const TStaffTexts pos{QStringLiteral("posada"),
                                 QStringLiteral("Посади"),
                                 QStringLiteral("Введіть назву посади"),
                                 QStringLiteral("Редагування назви посади"),
                                 QStringLiteral("Редагувати посаду"),
                                 QStringLiteral("Видалити посаду"),
                                 QStringLiteral("Посаду")};
    return departments ? dep : pos;
}

// "Відділ «Цех» не додано": the start of the sentence that reports a failed change.
QString StaffFailure(bool departments, const QString& name, const char* notDone)
{
    return StaffTexts(departments).Item + QStringLiteral(" «") + StoredToDisplay(name) +
           QStringLiteral("» ") + QString::fromUtf8(notDone);
}

// The employee the delete question names: surname, given name and patronymic as a person
// reads them, and the sex (1 a man, 0 a woman, -1 not known).
struct TNamedEmployee {
    QString Family;
    QString Name;
    QString Patronymic;
    int Sex = -1;
    QString Full() const
    {
        return (Family + QLatin1Char(' ') + Name + QLatin1Char(' ') + Patronymic).simplified();
    }
};

// The sex of a person as the card stored it; where it never was, as the patronymic or a
// valid tax number tells it.
int PersonSex(const QString& stored, const QString& patronymic, const QString& rnokpp)
{
    const QString s = stored.trimmed();
    if (s == QLatin1String("1"))
        return 1;
    if (s == QLatin1String("0"))
        return 0;
    const QString p = patronymic.trimmed().toLower();
    // -ович, -йович, and the old forms such as Ілліч, Кузьмич
    if (p.endsWith(QStringLiteral("ич")) || p.endsWith(QStringLiteral("іч")))
        return 1;
    if (p.endsWith(QStringLiteral("івна")) || p.endsWith(QStringLiteral("ївна")) ||
        p.endsWith(QStringLiteral("ична")))
        return 0;
    if (CheckRnokpp(rnokpp.trimmed()))
        return SexFromRnokpp(rnokpp.trimmed()) == QLatin1String("1") ? 1 : 0;
    return -1;
}

// The firm's employee of this GUID; an empty name when the record cannot be read.
TNamedEmployee NamedEmployee(const QString& guid)
{
    TNamedEmployee e;
    TSQLQuery q;
    try {
        OpenLocalSql(
            q,
            QStringLiteral("SELECT family, name, sec_name, sex, drfo FROM employee WHERE okpo = ? AND "
                           "guid = ? ORDER BY rowid LIMIT 1"),
            {FirmConnect.OKPO, guid});
        q.Open();
    } catch (const ETabelError&) {
        return e;
    }
    if (!q.Eof()) {
        const auto f = [&q](const char* name) { return q.FieldByName(QString::fromLatin1(name)).AsString(); };
        e.Family = StoredToDisplay(f("family")).simplified();
        e.Name = StoredToDisplay(f("name")).simplified();
        e.Patronymic = StoredToDisplay(f("sec_name")).simplified();
        e.Sex = PersonSex(f("sex"), e.Patronymic, f("drfo"));
    }
    q.Close();
    return e;
}

// "Видалити працівника Шевченка Тараса Григоровича? Його відсутності теж буде видалено." or
// "Видалити працівницю Щуку Олену Степанівну? Її відсутності …": the person in the
// accusative, after the noun of their sex.
QString DeleteEmployeeQuestion(const TNamedEmployee& e, const QString& shownName)
{
    const bool woman = e.Sex == 0;
    QString name = e.Full();
    if (name.isEmpty())
        name = shownName;
    else if (e.Sex >= 0 && NameAccusativeRoutine)
        name = NameAccusativeRoutine(e.Family, e.Name, e.Patronymic, e.Sex).simplified();
    return woman ? QStringLiteral("Видалити працівницю %1? Її відсутності теж буде видалено.").arg(name)
                 : QStringLiteral("Видалити працівника %1? Його відсутності теж буде видалено.").arg(name);
}

// "1 працівника", "3 працівників", "21 працівника": the count after a verb that governs the
// accusative of an animate noun.
QString EmployeesAccusative(int n)
{
    const bool one = n % 10 == 1 && n % 100 != 11;
    return QString::number(n) + (one ? QStringLiteral(" працівника") : QStringLiteral(" працівників"));
}

// A question before something is lost, with "Ні" as the button that Enter presses: a key
// pressed by habit must not delete a person. True only for "Так".
bool AskNoByDefault(const QString& question, QWidget* parent)
{
    return MyMessageDlg(QStringLiteral("Попередження"), question, mtConfirmation, mbYes | mbNo, parent,
                        mbNo) == mrYes;
}

// The accusative of "працівник" after a count: "1 працівника", "2 працівників", "21 працівника",
// with the participle that agrees with it.
QString DismissedAccusative(int n)
{
    const bool one = n % 10 == 1 && n % 100 != 11;
    return QString::number(n) +
           (one ? QStringLiteral(" працівника, звільненого") : QStringLiteral(" працівників, звільнених"));
}

} // namespace

// ---- The no-argument loaders, on this window -------------------------------------------

void LoadPersonnel()
{
    if (!Formqzmain)
        return;
    Ui::TFormqzmain* ui = Formqzmain->ui.get();
    const QDate month(ui->seYear->value(), ui->cbMonth->currentIndex() + 1, 1);
    LoadPersonnel(Formqzmain->sgPer, Formqzmain->SQLQuery1, month,
                  PersonnelOrderFromFlags(SortTabNomAsc, SortTabNomDesc, SortNameAsc, SortNameDesc),
                  ui->cbShowFired->isChecked());
    FitAutoColumns(Formqzmain->sgPer);
}

void LoadDepartments()
{
    if (!Formqzmain)
        return;
    LoadDepartments(Formqzmain->sgDep, Formqzmain->ui->ComboBoxDep, Formqzmain->SQLQuery1);
    FitAutoColumns(Formqzmain->sgDep);
}

void LoadPositions()
{
    if (!Formqzmain)
        return;
    LoadPositions(Formqzmain->sgPosada, Formqzmain->SQLQuery1);
    FitAutoColumns(Formqzmain->sgPosada);
}

bool NoEmployeeTicked()
{
    return !Formqzmain || NoEmployeeTicked(Formqzmain->sgPer);
}

// ---- Wiring ----------------------------------------------------------------------------

void TFormqzmain::ConnectPersonnelTabs()
{
    ui->EditArowPers->setRange(0, 1000000);

    connect(ui->MenuItem13, &QAction::triggered, this, &TFormqzmain::MenuItem13Click);
    connect(ui->MenuItem15, &QAction::triggered, this, &TFormqzmain::MenuItem15Click);
    connect(ui->MenuItem16, &QAction::triggered, this, &TFormqzmain::MenuItem16Click);
    connect(ui->MenuItem17, &QAction::triggered, this, &TFormqzmain::MenuItem17Click);
    connect(ui->MenuItem19, &QAction::triggered, this, &TFormqzmain::MenuItem19Click);
    connect(ui->MenuItem20, &QAction::triggered, this, &TFormqzmain::MenuItem20Click);
    connect(ui->MenuItem21, &QAction::triggered, this, &TFormqzmain::MenuItem21Click);
    connect(ui->MenuItem23, &QAction::triggered, this, &TFormqzmain::MenuItem23Click);
    connect(ui->MenuItem24, &QAction::triggered, this, &TFormqzmain::MenuItem24Click);
    connect(ui->sbAdd1, &QToolButton::clicked, this, &TFormqzmain::sbAdd1Click);
    connect(ui->sbAdd2, &QToolButton::clicked, this, &TFormqzmain::sbAdd2Click);
    connect(ui->sbAdd3, &QToolButton::clicked, this, &TFormqzmain::sbAdd3Click);
    connect(ui->sbEdit1, &QToolButton::clicked, this, &TFormqzmain::sbEdit1Click);
    connect(ui->sbEdit2, &QToolButton::clicked, this, &TFormqzmain::sbEdit2Click);
    connect(ui->sbEdit3, &QToolButton::clicked, this, &TFormqzmain::sbEdit3Click);
    connect(ui->sbDel1, &QToolButton::clicked, this, &TFormqzmain::sbDel1Click);
    connect(ui->sbDel2, &QToolButton::clicked, this, &TFormqzmain::sbDel2Click);
    connect(ui->sbDel3, &QToolButton::clicked, this, &TFormqzmain::sbDel3Click);
    connect(ui->sbClearEmpl, &QToolButton::clicked, this, &TFormqzmain::sbClearEmplClick);

    // Right clicks: on a row through the viewport, on the header row as "no row".
    for (QTableWidget* grid : {sgDep, sgPosada, sgPer}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        grid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    connect(sgDep, &QWidget::customContextMenuRequested, this, &TFormqzmain::sgDepMouseDown);
    connect(sgPosada, &QWidget::customContextMenuRequested, this, &TFormqzmain::sgPosadaMouseDown);
    connect(sgPer, &QWidget::customContextMenuRequested, this, &TFormqzmain::sgPerMouseDown);
    connect(sgDep->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { StaffPopup(true, -1, sgDep->horizontalHeader()->mapToGlobal(p)); });
    connect(sgPosada->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { StaffPopup(false, -1, sgPosada->horizontalHeader()->mapToGlobal(p)); });
    connect(sgPer->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PersonnelPopup(-1, sgPer->horizontalHeader()->mapToGlobal(p)); });

    connect(sgPer, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { sgPerSelectCell(row, col); });
    connect(sgPer, &QTableWidget::cellClicked, this, [this](int, int) { sgPerClick(); });
    // Loads set the ticks with the grid's signals blocked, so this sees the user's changes.
    connect(sgPer, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != PerTick)
            return;
        const bool boxTicked = item->checkState() == Qt::Checked;
        if (boxTicked != (item->text() == QLatin1String("1")))
            sgPerCheckboxToggled(item->row());
    });

    sgDep->viewport()->installEventFilter(new TEventHook(this, QEvent::Paint, [this] { sgDepDrawCell(); }));
    sgPosada->viewport()->installEventFilter(
        new TEventHook(this, QEvent::Paint, [this] { sgPosadaDrawCell(); }));
    sgPer->viewport()->installEventFilter(new TEventHook(this, QEvent::Paint, [this] { sgPerDrawCell(); }));
    // The tick column is narrower than a header section may be by default.
    sgPer->horizontalHeader()->setMinimumSectionSize(20);
    sgPer->horizontalHeader()->setSectionResizeMode(PerTick, QHeaderView::Fixed);
    sgPerDrawCell();
}

// ---- Departments and positions ---------------------------------------------------------

namespace
{
// Runs a changing statement of the staff lists on the main window's query; a failure is
// told as `failure` with the database's reason.
void RunStaffStatement(const QString& sql, const QVariantList& values, const QString& failure,
                       QWidget* parent)
{
    TSQLQuery& q = Formqzmain->SQLQuery1;
    q.Close();
    if (!ExecLocalSql(q, sql, values))
        MyMessageDlg(QStringLiteral("Помилка"),
                     failure + QStringLiteral(".\n") + LocalDatabaseErrorText(LocalSqlLastError()), mtError,
                     mbOK, parent);
    q.Close();
}

void AddStaffItem(bool departments, QWidget* parent)
{
    const TStaffTexts& t = StaffTexts(departments);
    // A name is one line without blanks around it: a pasted line break or a trailing blank
    // would be printed in every document.
    const QString text = OneLineText(InputBox(t.AddCaption, t.Prompt, QString(), parent));
    if (text.isEmpty())
        return;
    RunStaffStatement(QStringLiteral("INSERT INTO ") + t.Table +
                          QStringLiteral(" (okpo, id, nazva) VALUES (?, ?, ?)"),
                      {FirmConnect.OKPO, NewGuidText(), QuoteSqlText(text)},
                      StaffFailure(departments, text, "не додано"), parent);
}

void EditStaffItem(bool departments, const QString& id, const QString& storedName, QWidget* parent)
{
    if (id.isEmpty())
        return;
    const TStaffTexts& t = StaffTexts(departments);
    const QString current = StoredToDisplay(storedName);
    const QString text = OneLineText(InputBox(t.EditCaption, t.Prompt, current, parent));
    if (text == current)
        return;
    RunStaffStatement(QStringLiteral("UPDATE ") + t.Table + QStringLiteral(" SET nazva = ? WHERE id = ?"),
                      {QuoteSqlText(text), id}, StaffFailure(departments, current, "не перейменовано"),
                      parent);
}

void DeleteStaffItem(bool departments, const QString& id, const QString& name, QWidget* parent)
{
    if (id.isEmpty())
        return;
    TSQLQuery& q = Formqzmain->SQLQuery1;
    q.Close();
    // Employees of the item would lose it from their cards and every printout at one click.
    OpenLocalSql(q,
                 QStringLiteral("SELECT count(*) AS n FROM employee WHERE ") +
                     (departments ? QStringLiteral("depart") : QStringLiteral("posada")) +
                     QStringLiteral(" = ?"),
                 {id});
    q.Open();
    const int employees = q.FieldByName(QStringLiteral("n")).AsInteger();
    q.Close();
    if (employees > 0) {
        const QString shown = StoredToDisplay(name);
        const QString question =
            departments
                ? QStringLiteral(
                      "Видалити відділ «%1»? До нього віднесено %2: у їхніх картках відділ не буде "
                      "вказано.")
                      .arg(shown, EmployeesAccusative(employees))
                : QStringLiteral("Видалити посаду «%1»? На неї призначено %2: у їхніх картках посаду не буде "
                                 "вказано.")
                      .arg(shown, EmployeesAccusative(employees));
        if (!AskNoByDefault(question, parent))
            return;
    }
    RunStaffStatement(QStringLiteral("DELETE from ") + StaffTexts(departments).Table +
                          QStringLiteral(" WHERE id = ?"),
                      {id}, StaffFailure(departments, name, "не видалено"), parent);
}
} // namespace

void TFormqzmain::ActOnHeldStaffItem(bool departments, void (*act)(bool departments, const QString& id,
                                                                   const QString& name, QWidget* parent))
{
    const QLineEdit* id = departments ? ui->EditGuidDep : ui->EditGuidPosada;
    const QLineEdit* name = departments ? ui->EditNazvaDep : ui->EditNazvaPosada;
    if (id->text().isEmpty())
        return;
    act(departments, id->text(), name->text(), this);
    if (departments)
        LoadDepartments();
    else
        LoadPositions();
}

void TFormqzmain::MenuItem13Click()
{
    AddStaffItem(true, this);
    LoadDepartments();
}

void TFormqzmain::MenuItem15Click()
{
    ActOnHeldStaffItem(true, EditStaffItem);
}

void TFormqzmain::MenuItem16Click()
{
    ActOnHeldStaffItem(true, DeleteStaffItem);
}

void TFormqzmain::MenuItem17Click()
{
    AddStaffItem(false, this);
    LoadPositions();
}

void TFormqzmain::MenuItem19Click()
{
    ActOnHeldStaffItem(false, EditStaffItem);
}

void TFormqzmain::MenuItem20Click()
{
    ActOnHeldStaffItem(false, DeleteStaffItem);
}

void TFormqzmain::sbAdd1Click()
{
    MenuItem13Click();
}

void TFormqzmain::sbAdd2Click()
{
    MenuItem17Click();
}

bool TFormqzmain::TakeCurrentStaffRow(bool departments)
{
    QTableWidget* grid = departments ? sgDep : sgPosada;
    const int row = grid->currentRow();
    if (row < 0)
        return false;
    (departments ? ui->EditGuidDep : ui->EditGuidPosada)->setText(CellText(grid, 1, row));
    (departments ? ui->EditNazvaDep : ui->EditNazvaPosada)->setText(CellText(grid, 0, row));
    return true;
}

void TFormqzmain::sbEdit1Click()
{
    if (TakeCurrentStaffRow(true))
        MenuItem15Click();
}

void TFormqzmain::sbEdit2Click()
{
    if (TakeCurrentStaffRow(false))
        MenuItem19Click();
}

void TFormqzmain::sbDel1Click()
{
    if (TakeCurrentStaffRow(true))
        MenuItem16Click();
}

void TFormqzmain::sbDel2Click()
{
    if (TakeCurrentStaffRow(false))
        MenuItem20Click();
}

void TFormqzmain::StaffPopup(bool departments, int tableRow, const QPoint& globalPos)
{
    const TStaffTexts& t = StaffTexts(departments);
    QTableWidget* grid = departments ? sgDep : sgPosada;
    QAction* edit = departments ? ui->MenuItem15 : ui->MenuItem19;
    QAction* del = departments ? ui->MenuItem16 : ui->MenuItem20;
    QAction* add = departments ? ui->MenuItem13 : ui->MenuItem17;
    QLineEdit* heldId = departments ? ui->EditGuidDep : ui->EditGuidPosada;
    QLineEdit* heldName = departments ? ui->EditNazvaDep : ui->EditNazvaPosada;
    const bool onRow = tableRow >= 0 && tableRow < grid->rowCount();
    edit->setEnabled(onRow);
    del->setEnabled(onRow);
    add->setEnabled(true);
    if (onRow) {
        const QString name = CellText(grid, 0, tableRow);
        edit->setText(t.EditItem + QLatin1Char(' ') + name);
        del->setText(t.DeleteItem + QLatin1Char(' ') + name);
        heldId->setText(CellText(grid, 1, tableRow));
        heldName->setText(name);
    } else {
        heldId->clear();
        heldName->clear();
    }
    (departments ? PopupMenuDepart : PopupMenuPosada)->popup(globalPos);
}

void TFormqzmain::sgDepMouseDown(const QPoint& pos)
{
    StaffPopup(true, sgDep->indexAt(pos).row(), sgDep->viewport()->mapToGlobal(pos));
}

void TFormqzmain::sgPosadaMouseDown(const QPoint& pos)
{
    StaffPopup(false, sgPosada->indexAt(pos).row(), sgPosada->viewport()->mapToGlobal(pos));
}

void TFormqzmain::sgDepDrawCell()
{
    if (!sgDep->isColumnHidden(1))
        sgDep->setColumnHidden(1, true);
}

void TFormqzmain::sgPosadaDrawCell()
{
    if (!sgPosada->isColumnHidden(1))
        sgPosada->setColumnHidden(1, true);
}

// ---- Employees -------------------------------------------------------------------------

void TFormqzmain::MenuItem21Click()
{
    ShowEmployee(QString());
    LoadPersonnel();
}

void TFormqzmain::sbAdd3Click()
{
    MenuItem21Click();
}

QString TFormqzmain::HeldEmployeeGuid(const char* refused)
{
    if (!ui->EditPers->text().isEmpty())
        return ui->EditPers->text();
    // A row without a GUID names no stored employee: without one the card would open as a
    // new one and a deletion would match every employee of the firm that has none.
    const int row = ui->EditArowPers->value() - 1;
    if (row < 0 || row >= sgPer->rowCount())
        return QString();
    const QString guid = PersonnelRowGuid(row, refused);
    ui->EditPers->setText(guid);
    return guid;
}

QString TFormqzmain::PersonnelRowGuid(int row, const char* refused)
{
    QString guid = CellText(sgPer, PerGuid, row);
    if (!guid.isEmpty())
        return guid;
    // A record of an earlier version: the start-up pass could not give it one; the file may
    // be free now.
    const TGuidPass pass = GiveMissingGuids(LocalDatabasePath());
    TakeGivenGuids();
    guid = CellText(sgPer, PerGuid, row);
    if (guid.isEmpty()) {
        const QString reason = pass.TechnicalError.isEmpty()
                                   ? QString()
                                   : QStringLiteral("\n") + LocalDatabaseErrorText(pass.TechnicalError);
        MyMessageDlg(
            QStringLiteral("Помилка"),
            QStringLiteral(
                "Працівника %1 не можна %2: його запис, збережений попередньою версією програми, не "
                "має ідентифікатора, а надати його не вдалося.")
                    .arg(StoredToDisplay(CellText(sgPer, PerName, row)), QString::fromUtf8(refused)) +
                reason,
            mtError, mbOK, this);
    }
    return guid;
}

void TFormqzmain::TakeGivenGuids(const QHash<qlonglong, QString>& given)
{
    QHash<qlonglong, int> waiting; // rowid -> list row without a GUID
    QList<QPair<int, QString>> found;
    for (int r = 0; r < sgPer->rowCount(); ++r) {
        const QTableWidgetItem* item = sgPer->item(r, PerGuid);
        if (item && !item->text().isEmpty())
            continue;
        const qlonglong rowId = PersonnelRowId(sgPer, r);
        if (rowId <= 0)
            continue;
        const auto it = given.constFind(rowId);
        if (it != given.constEnd() && !it.value().isEmpty())
            found.append({r, it.value()});
        else
            waiting.insert(rowId, r);
    }
    if (!waiting.isEmpty()) {
        TSQLQuery q;
        try {
            OpenLocalSql(
                q, QStringLiteral("SELECT rowid AS rid, guid FROM employee WHERE okpo = ? AND guid <> ''"),
                {FirmConnect.OKPO});
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) {
                const auto it = waiting.constFind(q.FieldByName(QStringLiteral("rid")).AsLargeInt());
                if (it != waiting.constEnd())
                    found.append({it.value(), q.FieldByName(QStringLiteral("guid")).AsString()});
            }
            q.Close();
        } catch (const ETabelError& e) {
            std::fprintf(stderr, "tabel: the GUIDs given are not shown: %s\n", qUtf8Printable(e.Message));
        }
    }
    if (found.isEmpty())
        return;
    // Thousands of cells are written with the model quiet, and the view told once.
    QAbstractItemModel* model = sgPer->model();
    {
        const QSignalBlocker block(sgPer);
        const QSignalBlocker quiet(model);
        for (const auto& f : std::as_const(found))
            SetCellText(sgPer, PerGuid, f.first, f.second);
    }
    emit model->dataChanged(model->index(0, PerGuid), model->index(sgPer->rowCount() - 1, PerGuid));
}

void TFormqzmain::MenuItem23Click()
{
    const QString guid = HeldEmployeeGuid("змінити");
    if (guid.isEmpty())
        return;
    ShowEmployee(guid);
    LoadPersonnel();
}

void TFormqzmain::MenuItem24Click()
{
    const QString guid = HeldEmployeeGuid("видалити");
    if (guid.isEmpty())
        return;
    TSQLQuery& q = SQLQuery1;
    q.Close();
    // A person and their absences go at one click otherwise, with no way back.
    const QString shown = ui->EditArowPers->value() > 0
                              ? StoredToDisplay(CellText(sgPer, PerName, ui->EditArowPers->value() - 1))
                              : QString();
    if (!AskNoByDefault(DeleteEmployeeQuestion(NamedEmployee(guid), shown), this))
        return;
    // The employee and every absence of theirs go together or not at all: an absence left
    // behind would belong to nobody.
    bool ok = false;
    {
        TLocalTransaction tr;
        ok = tr.Ok() &&
             ExecLocalSql(q, QStringLiteral("DELETE from employee WHERE okpo = ? AND guid = ?"),
                          {FirmConnect.OKPO, guid}) &&
             ExecLocalSql(q, QStringLiteral("DELETE from neyav WHERE okpo = ? AND guid = ?"),
                          {FirmConnect.OKPO, guid});
        ok = ok && tr.Commit();
    }
    q.Close();
    if (!ok) {
        const int row = [this, &guid] {
            for (int r = 0; r < sgPer->rowCount(); ++r)
                if (CellText(sgPer, PerGuid, r) == guid)
                    return r;
            return -1;
        }();
        const QString name = row >= 0 ? StoredToDisplay(CellText(sgPer, PerName, row)) : QString();
        const QString what = name.isEmpty() ? QStringLiteral("Працівника не видалено")
                                            : QStringLiteral("Працівника %1 не видалено").arg(name);
        MyMessageDlg(QStringLiteral("Помилка"),
                     what + QStringLiteral(".\n") + LocalDatabaseErrorText(LocalSqlLastError()), mtError,
                     mbOK, this);
    }
    LoadPersonnel();
}

void TFormqzmain::RunOnCurrentPersonnelRow(void (TFormqzmain::*command)())
{
    const int row = sgPer->currentRow();
    if (row < 0)
        return;
    ui->EditPers->setText(CellText(sgPer, PerGuid, row));
    ui->EditArowPers->setValue(row + 1);
    (this->*command)();
}

void TFormqzmain::sbEdit3Click()
{
    RunOnCurrentPersonnelRow(&TFormqzmain::MenuItem23Click);
}

void TFormqzmain::sbDel3Click()
{
    RunOnCurrentPersonnelRow(&TFormqzmain::MenuItem24Click);
}

void TFormqzmain::PersonnelPopup(int tableRow, const QPoint& globalPos)
{
    const bool onRow = tableRow >= 0 && tableRow < sgPer->rowCount();
    const QString guid = onRow ? CellText(sgPer, PerGuid, tableRow) : QString();
    // A row without a GUID gets one when a command asks for it, or the command says why not.
    ui->MenuItem23->setEnabled(onRow);
    ui->MenuItem24->setEnabled(onRow);
    ui->MenuItem21->setEnabled(true);
    if (onRow) {
        const QString name = CellText(sgPer, PerName, tableRow);
        ui->MenuItem23->setText(QStringLiteral("Редагувати працівника ") + name);
        ui->MenuItem24->setText(QStringLiteral("Видалити працівника ") + name);
    }
    ui->EditPers->setText(guid);
    ui->EditArowPers->setValue(onRow ? tableRow + 1 : 0);
    PopupMenuEmpl->popup(globalPos);
}

void TFormqzmain::sgPerMouseDown(const QPoint& pos)
{
    PersonnelPopup(sgPer->indexAt(pos).row(), sgPer->viewport()->mapToGlobal(pos));
}

void TFormqzmain::sbClearEmplClick()
{
    QDate before = Today();
    if (!ExecuteCalendarDialog(QStringLiteral("Видалити звільн. до"), QStringLiteral("Скасувати"), before,
                               this))
        return;
    TSQLQuery& q = SQLQuery1;
    q.Close();
    // date() of "--" or "" is NULL, so employees without a dismissal date never match.
    OpenLocalSql(
        q,
        QStringLiteral("SELECT rowid AS rid, guid FROM employee WHERE okpo = ? AND date(date_end) < date(?)"),
        {FirmConnect.OKPO, DateToIso(before)});
    q.Open();
    QList<QPair<qlonglong, QString>> dismissed;
    for (q.First(); !q.Eof(); q.Next())
        dismissed.append({q.FieldByName(QStringLiteral("rid")).AsLargeInt(),
                          q.FieldByName(QStringLiteral("guid")).AsString()});
    q.Close();
    if (dismissed.isEmpty()) {
        MyMessageDlg(QStringLiteral("Інформація"),
                     QStringLiteral("Немає працівників, звільнених до %1.").arg(DateToText(before)),
                     mtInformation, mbOK, this);
        return;
    }
    if (!AskNoByDefault(QStringLiteral("Видалити %1 до %2?")
                            .arg(DismissedAccusative(dismissed.size()), DateToText(before)),
                        this))
        return;
    // Each row goes by its own identity; the absences of a GUID go once no row of the firm
    // carries it any more (a person's other, still employed row keeps them). All or nothing.
    bool ok = false;
    {
        TLocalTransaction tr;
        ok = tr.Ok();
        for (const auto& d : dismissed) {
            ok = ok && ExecLocalSql(q, QStringLiteral("DELETE from employee WHERE rowid = ?"), {d.first});
            if (!d.second.isEmpty())
                ok = ok && ExecLocalSql(
                               q,
                               QStringLiteral("DELETE from neyav WHERE okpo = ? AND guid = ? AND NOT EXISTS "
                                              "(SELECT 1 FROM employee WHERE okpo = ? AND guid = ?)"),
                               {FirmConnect.OKPO, d.second, FirmConnect.OKPO, d.second});
        }
        ok = ok && tr.Commit();
    }
    q.Close();
    if (!ok)
        MyMessageDlg(QStringLiteral("Помилка"),
                     QStringLiteral("Працівників, звільнених до %1, не видалено.\n").arg(DateToText(before)) +
                         LocalDatabaseErrorText(LocalSqlLastError()),
                     mtError, mbOK, this);
    LoadPersonnel();
}

// ---- Rules of the personnel list -------------------------------------------------------

void TFormqzmain::sgPerSelectCell(int row, int col)
{
    Q_UNUSED(row);
    // Only the tick may be changed in place.
    sgPer->setEditTriggers(col == PerTick ? QAbstractItemView::AllEditTriggers
                                          : QAbstractItemView::NoEditTriggers);
}

void TFormqzmain::sgPerCheckboxToggled(int row)
{
    QTableWidgetItem* item = sgPer->item(row, PerTick);
    if (!item)
        return;
    bool ticked = item->checkState() == Qt::Checked;
    const QDate month(ui->seYear->value(), ui->cbMonth->currentIndex() + 1, 1);
    // An employee dismissed before the month is not part of its time-sheet.
    if (DisplayDateBeforeMonth(CellText(sgPer, PerEnd, row), month))
        ticked = false;
    const QSignalBlocker block(sgPer);
    SetTickCell(sgPer, row, ticked);
    sgPer->viewport()->update();
}

void TFormqzmain::sgPerDrawCell()
{
    if (sgPer->columnWidth(PerTick) != 20)
        sgPer->setColumnWidth(PerTick, 20);
}

void TFormqzmain::sgPerClick() {}
